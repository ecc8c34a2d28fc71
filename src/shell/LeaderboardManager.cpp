/*
 * Empty bodies let callers link and run with no service behind them.
 */
#include "shell/LeaderboardManager.h"

namespace Velmora::Game {

void LeaderboardManager::AuthenticateToGameCenter() {}

void LeaderboardManager::ReportScore(std::int64_t, std::string_view) {}

void LeaderboardManager::ShowLeaderboard() {}

} // namespace Velmora::Game
