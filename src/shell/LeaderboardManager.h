#pragma once

#include <cstdint>
#include <string_view>

namespace Velmora::Game {

// The entry point of an online leaderboard service. The game ships without one, so these calls
// reach nothing; they are where a service would plug in.
class LeaderboardManager {
public:
    static void AuthenticateToGameCenter();
    static void ReportScore(std::int64_t score, std::string_view leaderboardID);
    static void ShowLeaderboard();
};

} // namespace Velmora::Game
