// The report's audio section during a run: the music at the menu's stored volume, and a source heard
// only through its one-shots (a coin's chime) listed with them.

#include "app/RunReport.h"
#include "game/GameManager.h"
#include "platform/core/Engine.h"
#include "platform/data/Preferences.h"
#include "platform/data/SceneManager.h"

#include "scenes/ShippedScene.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

using namespace Velmora;

TEST(RunReportAudio, ListsThePlayingMusicAndTheOneShotsOfARun) {
    Testing::BeginShippedScene(3);
    // Stored before the scene loads, so that the music can start at it; the same 0.5 is expected
    // back as the volume below.
    Platform::Preferences::SetFloat("Musicsave", 0.5f);
    // Declared outside the block because the engine and the report are destroyed at its end,
    // before EndShippedScene; the checks then work on this parsed copy.
    nlohmann::json audio;
    {
        Platform::Engine engine;
        App::RunReport report;
        ASSERT_TRUE(Platform::SceneManager::LoadSceneNow("RunScene"));
        engine.Step(1.0f / 60);
        Game::GameManager* game = Game::GameManager::instance;
        ASSERT_TRUE(game);
        game->StartGame(false);
        game->CoinCollected(1, true);
        engine.Step(1.0f / 60);
        // The last two arguments fit the run above: two Steps of 1/60 s each, so 2 and 2.0 / 60.
        audio = nlohmann::json::parse(report.ToJson(3, 2, 2.0 / 60))["audio"];
    }
    Testing::EndShippedScene();
    const nlohmann::json* music = nullptr;
    const nlohmann::json* sounds = nullptr;
    // The pointers reach into audio, which must stay alive and unchanged while they are used; one
    // left null means no source matched.
    for (const nlohmann::json& s : audio["sources"]) {
        if (s["clip"] == "music") music = &s;
        if (s["object"] == "Run Sounds") sounds = &s;
    }
    ASSERT_TRUE(music) << audio.dump();
    EXPECT_EQ((*music)["playing"], true);
    EXPECT_EQ((*music)["loop"], true);
    EXPECT_FLOAT_EQ((*music)["volume"].get<float>(), 0.5f);
    EXPECT_EQ((*music)["oneShots"], nlohmann::json::array());
    ASSERT_TRUE(sounds) << audio.dump();
    // A one-shot is listed without its source counting as playing.
    EXPECT_EQ((*sounds)["playing"], false);
    EXPECT_EQ((*sounds)["oneShots"], nlohmann::json::array({"coin"}));
}

} // namespace
