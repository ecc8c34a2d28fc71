/*
 * Checks that the results view picks the right number for each button: the race score for sharing
 * and posting, the best score for showing the leaderboard. A Manager_Game is scored first and left
 * in the scene, the view is created next to it, and buttons bound by method name are pressed. The
 * score and subject left on the view show which path ran.
 */
#include "shell/ShellFixture.h"

#include "platform/widgets/Button.h"
#include "platform/widgets/Text.h"
#include "shell/LeaderboardManager.h"
#include "shell/LeaderboardView.h"
#include "shell/Manager_Game.h"

using namespace Velmora::Platform;
using namespace Velmora::Tests;
using namespace Velmora::Game;

namespace {

struct Results : ShellTest {
    LeaderboardView* view = nullptr;
    Button* share = nullptr;
    Button* post = nullptr;
    Button* show = nullptr;
    void MakeView() {
        view = GameObject::Create("Results")->AddComponent<LeaderboardView>();
        share = Bind(GameObject::Create("Share")->AddComponent<Button>(), *view, "LeaderboardView.face");
        post = Bind(GameObject::Create("Post")->AddComponent<Button>(), *view, "LeaderboardView.OnPostScore");
        show = Bind(GameObject::Create("Show")->AddComponent<Button>(), *view,
                    "LeaderboardView.OnShowLeaderboard");
    }
    // The frame lets the manager start before it is scored. Each pass is worth 10 points, so 25
    // passes make 250.
    void RaceScoring(int passes) {
        auto* manager = GameObject::Create("Manager")->AddComponent<Manager_Game>();
        Frame();
        for (int i = 0; i < passes; ++i) manager->AddOnePoint();
    }
};

TEST_F(Results, ShareTextCarriesTheRaceScoreAndGoesToTheClipboard) {
    RaceScoring(25);
    MakeView();
    auto* label = GameObject::Create("Label", &share->transform())->AddComponent<Text>();
    label->text = "SHARE";
    view->shareLabel = label;
    // Buttons and view get a frame to start before the press; the press itself takes effect at
    // once.
    Frame();
    share->Press();
    EXPECT_EQ(label->text, LeaderboardView::CopiedText) << "the button says the text was copied";
    EXPECT_EQ(view->score, 250);
    EXPECT_EQ(view->subject, "My new highscore 250! Try to beat it! ");
    EXPECT_EQ(Application::clipboardText(), view->subject);
}

TEST_F(Results, PostTakesTheRaceScoreAndShowTakesTheBestScore) {
    // 4100 is far from the 30 points of three passes, so the view cannot take one score for the
    // other unnoticed.
    SaveManager::bestScore = 4100;
    RaceScoring(3);
    MakeView();
    Frame();
    post->Press();
    EXPECT_EQ(view->score, 30);
    show->Press();
    EXPECT_EQ(view->score, 4100);
    EXPECT_TRUE(view->subject.empty()) << "only the share button prepares a text";
    // The service behind these is not there; calling them must be harmless.
    LeaderboardManager::AuthenticateToGameCenter();
    LeaderboardManager::ReportScore(view->score, view->leaderBoardID);
    LeaderboardManager::ShowLeaderboard();
    view->OnLogin("player");
    EXPECT_EQ(view->score, 4100);
}

TEST_F(Results, WithoutARaceTheShareTextSaysZero) {
    MakeView();
    Frame();
    // No manager exists here, so the view has no race to read and must fall back to 0.
    view->face();
    EXPECT_EQ(view->subject, "My new highscore 0! Try to beat it! ");
}

} // namespace
