/*
 * Checks the popup that PassPopup shows for a scored pass: it appears with "+10", drifts and
 * fades, then hides, and it stays hidden for the start bonus and for points tried after the crash.
 * Build must run first in a test, since it creates the manager, the label and the popup that links
 * to it.
 */
#include "race/PassPopup.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/data/Preferences.h"
#include "platform/widgets/Text.h"
#include "platform/widgets/UiRect.h"
#include "shell/Manager_Game.h"
#include "shell/SaveManager.h"

#include <gtest/gtest.h>

using namespace Velmora::Platform;
using namespace Velmora::Game;

namespace {

struct Popup : ::testing::Test {
    Engine engine;
    Manager_Game* manager = nullptr;
    Text* label = nullptr;
    void Build(int multi) {
        Preferences::OpenInMemory();
        Preferences::DeleteAll();
        // Stored before the manager exists, because the start bonus depends on it: a value of 1
        // gives 500 points.
        Preferences::SetInt("multi", multi);
        SaveManager::bestScore = 0;
        manager = GameObject::Create("Manager_Game")->AddComponent<Manager_Game>();
        GameObject* hud = GameObject::Create("ScoreCount");
        GameObject* pass = GameObject::Create("Pass", &hud->transform());
        pass->AddComponent<UiRect>();
        label = pass->AddComponent<Text>();
        hud->AddComponent<PassPopup>()->label = label;
        engine.Step(0.02f);
        engine.Step(0.02f);
    }
    void Run(float seconds) {
        for (float t = 0; t < seconds - 1e-4f; t += 0.02f) engine.Step(0.02f);
    }
};

TEST_F(Popup, EachPassShowsPlusTenThatRisesAndGoes) {
    Build(1);
    EXPECT_EQ(manager->score, 500);
    EXPECT_FALSE(label->gameObject().activeSelf()) << "the start bonus is no pass";
    float y = label->GetComponent<UiRect>()->anchoredPosition.y;
    manager->AddOnePoint();
    Run(0.2f);
    EXPECT_TRUE(label->gameObject().activeSelf());
    EXPECT_EQ(label->text, "+10");
    // Y grows downwards here, so a smaller value is higher on the screen.
    EXPECT_LT(label->GetComponent<UiRect>()->anchoredPosition.y, y) << "drifting up";
    EXPECT_LT(label->color.a, 1);
    // Together with the first 0.2 s this makes 0.8 s, by which time the popup has hidden itself.
    Run(0.6f);
    EXPECT_FALSE(label->gameObject().activeSelf());
    // After the crash the score stands still, and so does the popup.
    manager->Die();
    manager->AddOnePoint();
    Run(0.2f);
    EXPECT_FALSE(label->gameObject().activeSelf());
}

} // namespace
