#include "shell/LeaderboardView.h"

#include "platform/services/Application.h"
#include "platform/widgets/UiActions.h"
#include "shell/Manager_Game.h"
#include "shell/SaveManager.h"

namespace Velmora::Game {

using namespace Platform;

VELMORA_REGISTER_COMPONENT(LeaderboardView)
VELMORA_UI_ACTION(LeaderboardView, face)
VELMORA_UI_ACTION(LeaderboardView, OnPostScore)
VELMORA_UI_ACTION(LeaderboardView, OnShowLeaderboard)

namespace {
int RaceScore() {
    return Manager_Game::instance ? Manager_Game::instance->score : 0;
}
} // namespace

std::string LeaderboardView::ShareText(int score) {
    return "My new highscore " + std::to_string(score) + "! Try to beat it! ";
}

// With no share sheet on the desktop, the text goes to the clipboard for the player to paste.
void LeaderboardView::face() {
    score = RaceScore();
    subject = ShareText(score);
    Application::SetClipboardText(subject);
    if (shareLabel) shareLabel->text = CopiedText;
}

void LeaderboardView::OnPostScore() {
    score = RaceScore();
}

void LeaderboardView::OnShowLeaderboard() {
    score = SaveManager::GetBestScore();
}

void LeaderboardView::OnLogin(std::string) {}

} // namespace Velmora::Game
