/*
 * Runs a coins component for one frame and reads the label it writes to. With a DataManager in
 * place the label shows the primary coin total; without one its text is left alone.
 */
#include "game/DataManager.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/data/Preferences.h"
#include "platform/widgets/Text.h"
#include "shell/coins.h"

#include <gtest/gtest.h>

using namespace Velmora::Platform;
using namespace Velmora::Game;

namespace {

// The stats label of the run mode shows the run's stored primary coins, never the race's total.
TEST(RunCoinsLabel, ShowsTheRunModesPrimaryCoinsEachFrame) {
    Preferences::OpenInMemory();
    Preferences::DeleteAll();
    Preferences::SetInt("Coins", 120);
    // Both other amounts would show if they were mixed in: adding the secondary coins gives 127,
    // and reading "coin" gives 99999.
    Preferences::SetInt("SecondaryCoins", 7);
    Preferences::SetInt("coin", 99999);
    Engine engine;
    auto* data = GameObject::Create("DataManager")->AddComponent<DataManager>();
    auto* label = GameObject::Create("stats")->AddComponent<Text>();
    GameObject::Create("coins")->AddComponent<coins>()->statsCoinsText = label;
    engine.Step(0.02f);
    EXPECT_EQ(label->text, std::to_string(data->GetTotalCoins(true)));
    EXPECT_EQ(label->text, "120");
}

TEST(RunCoinsLabel, StaysQuietWithoutTheProgressStore) {
    Engine engine;
    auto* label = GameObject::Create("stats")->AddComponent<Text>();
    // The dash survives the frame only if nothing is written to the label, not even a 0.
    label->text = "-";
    GameObject::Create("coins")->AddComponent<coins>()->statsCoinsText = label;
    engine.Step(0.02f);
    EXPECT_EQ(label->text, "-");
}

} // namespace
