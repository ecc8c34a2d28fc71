#pragma once

#include "platform/core/Behaviour.h"
#include "platform/widgets/Text.h"

#include <string>

namespace Velmora::Game {

// The race results' share and leaderboard buttons (bound in scene data): what they would send.
class LeaderboardView : public Platform::Behaviour {
    VELMORA_COMPONENT(LeaderboardView)
public:
    std::string leaderBoardID = "velmora.race.best";
    int score = 0;
    std::string subject;
    Platform::Ref<Platform::Text> best;
    // The share button's label: says the text was copied once it is.
    Platform::Ref<Platform::Text> shareLabel;

    static void Describe(Platform::TypeBuilder& t) {
        Behaviour::Describe(t);
        t.Field("leaderBoardID", &LeaderboardView::leaderBoardID).Field("best", &LeaderboardView::best);
        t.Field("shareLabel", &LeaderboardView::shareLabel);
    }

    static constexpr const char* CopiedText = "COPIED!";

    static std::string ShareText(int score);

    void face();
    void OnPostScore();
    void OnShowLeaderboard();
    void OnLogin(std::string id);
};

} // namespace Velmora::Game
