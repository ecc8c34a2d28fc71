/*
 * Presses a race start button between two engine steps and follows the scene load it asks for: the
 * stored "multi" value is cleared during the press itself, while the active scene changes only in
 * the step after it.
 */
#include "shell/RaceStartButton.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/data/Preferences.h"
#include "platform/data/SceneManager.h"
#include "platform/widgets/Button.h"

#include <gtest/gtest.h>

using namespace Velmora::Platform;
using namespace Velmora::Game;

namespace {

TEST(RaceStartButton, AClickLoadsTheCarsRaceWithoutTheBonus) {
    Preferences::OpenInMemory();
    Preferences::DeleteAll();
    // Set to 1 first, so the 0 read later must come from the press.
    Preferences::SetInt("multi", 1);
    Engine engine;
    ASSERT_TRUE(SceneManager::LoadSceneNow("Dravikmenu"));
    auto* go = GameObject::Create("Race");
    auto* button = go->AddComponent<Button>();
    go->AddComponent<RaceStartButton>()->scene = "Dravik3";
    engine.Step(0.02f);
    EXPECT_TRUE(button->Press());
    EXPECT_EQ(Preferences::GetInt("multi"), 0);
    EXPECT_EQ(SceneManager::ActiveSceneName(), "Dravikmenu") << "the load waits for the end of the frame";
    engine.Step(0.02f);
    EXPECT_EQ(SceneManager::ActiveSceneName(), "Dravik3");
}

} // namespace
