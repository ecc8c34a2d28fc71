/*
 * Checks how the music source follows a run: the volume it gets at loading, and its playback
 * across start, pause, resume and game over. A last test covers the sound of an upgrade. The tests
 * act on the game or data object and then read the audio source.
 */
#include "RunFixture.h"

namespace Velmora::Testing {
namespace {

class AudioManagerTest : public RunFixture {};

TEST_F(AudioManagerTest, TheMusicLoopsOnTheCamerasFirstSourceAtAClampedVolume) {
    // 1.5 is cut to 1 and -0.2 raised to 0, while 0.7 and the boundary 0 pass unchanged.
    for (auto [set, played] : {std::pair{1.5f, 1.0f}, {-0.2f, 0.0f}, {0.7f, 0.7f}, {0.0f, 0.0f}}) {
        SCOPED_TRACE(set);
        Fresh();
        RunSetup s;
        s.musicVolume = set;
        Load(s);
        ASSERT_EQ(audio->backgroundAudio.Get(), music);
        EXPECT_FLOAT_EQ(music->volume, played);
        EXPECT_TRUE(music->loop);
        ASSERT_NE(music->clip.Get(), nullptr);
        EXPECT_EQ(music->clip.Get()->name(), "run loop");
        // It waits for the first run.
        EXPECT_FALSE(music->isPlaying());
    }
}

TEST_F(AudioManagerTest, TheMusicFollowsTheRun) {
    Load();
    // Lowered first, so the check for 1 below shows that starting a run restores the listener
    // volume.
    AudioListener::SetVolume(0.3f);
    game->StartGame(false);
    EXPECT_TRUE(music->isPlaying());
    EXPECT_FLOAT_EQ(AudioListener::volume(), 1);
    Step(10);
    float at = music->time();
    game->PauseGame(true);
    EXPECT_FALSE(music->isPlaying());
    EXPECT_TRUE(music->isPaused());
    Step(10);
    game->PauseGame(false);
    EXPECT_TRUE(music->isPlaying());
    // Resumed where it was paused, not from the start.
    EXPECT_NEAR(music->time(), at, 1e-4f);
    InFrame([this] { game->GameOver(GameOverType::Pit, true); });
    EXPECT_FALSE(music->isPlaying());
    game->StartGame(false);
    EXPECT_TRUE(music->isPlaying());
}

TEST_F(AudioManagerTest, ACameraWithoutASourceIsReportedAndTheRunStillGoes) {
    Build();
    // Destroyed between Build and the first Step, so start-up already finds no camera source.
    engine->DestroyImmediate(&music->gameObject());
    LogCapture log;
    Step();
    EXPECT_TRUE(log.Contains("no main camera"));
    game->StartGame(false);
    game->PauseGame(true);
    game->PauseGame(false);
    EXPECT_TRUE(game->IsGameActive());
}

TEST_F(AudioManagerTest, BuyingAnUpgradePlaysTheBuySound) {
    Load();
    EXPECT_FALSE(buySound->isPlaying());
    data->UpgradePowerUp(PowerUpTypes::DoubleCoin);
    EXPECT_TRUE(buySound->isPlaying());
}

} // namespace
} // namespace Velmora::Testing
