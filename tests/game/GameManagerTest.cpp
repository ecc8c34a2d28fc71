/*
 * Drives the game object through whole runs: start-up, start, pause, game over, revive, restart
 * and menu, and then the store. Calls to the input, HUD, player, generator and chaser land in one
 * shared journal, so a test can check both which of them were told and in what order; it clears
 * the journal just before the step it measures. Step and StepSeconds move time on, and InFrame
 * runs a lambda inside a frame, which a game over that waits for the end of its frame needs. Table
 * tests call Fresh for each case, so stored values and scene state do not carry over.
 */
#include "RunFixture.h"

#include <tuple>

namespace Velmora::Testing {
namespace {

using Strings = std::vector<std::string>;

class GameManagerTest : public RunFixture {};

TEST_F(GameManagerTest, StartUpSpawnsTheSelectedCharacterAndChaserAndRaisesPlayerSpawnOnce) {
    struct Case {
        int stored; // -1: no key
        const char* spawned;
    };
    for (Case c : {Case{-1, "Runner0"}, Case{0, "Runner0"}, Case{1, "Runner1"}}) {
        SCOPED_TRACE(c.stored);
        Fresh();
        // For -1 no key is written, which tests the default apart from a stored 0. Both lead to
        // Runner0.
        if (c.stored >= 0) Preferences::SetInt("SelectedCharacter", c.stored);
        Build();
        int spawns = 0;
        // Added between Build and the first Step, because the event is raised during start-up. A
        // handler added after Load would miss it.
        game->OnPlayerSpawn.Add([&] { ++spawns; });
        game->runInBackground = true;
        // Start-up has to bring this back to 1, as checked below, so that a slowed time scale does
        // not carry over into the new scene.
        engine->timeScale = 0.25f;
        Step();
        ASSERT_NE(game->GetCharacter(), nullptr);
        EXPECT_EQ(game->GetCharacter()->name, c.spawned);
        EXPECT_EQ(game->GetActiveCharacter(), std::max(c.stored, 0));
        EXPECT_EQ(spawns, 1);
        ASSERT_NE(Player(), nullptr);
        EXPECT_EQ(&Player()->gameObject(), game->GetCharacter());
        // The character in the scene must be an instance; running with the template itself would
        // change what later spawns are copied from.
        EXPECT_FALSE(Player()->gameObject().IsTemplate());
        ASSERT_NE(game->GetChaseController(), nullptr);
        EXPECT_EQ(game->GetChaseController()->gameObject().transform().position(), (Vector3{0, 0, -5}));
        EXPECT_TRUE(engine->runInBackground);
        EXPECT_EQ(engine->timeScale, 1.0f);

        // The selected character is already in the scene, so a second call must not raise the
        // spawn event again.
        game->SpawnCharacter();
        Step();
        EXPECT_EQ(spawns, 1);
        EXPECT_EQ(engine->ActiveScene().Find(c.spawned) != nullptr, true);
        EXPECT_FALSE(game->IsGameActive());
        EXPECT_FALSE(game->IsGamePaused());
    }
}

TEST_F(GameManagerTest, WithoutAChaseTemplateEveryChaseStepIsSkipped) {
    RunSetup s;
    // GetChaseController then returns null, so starting and ending a run have to leave out the
    // chaser's steps instead of calling through it.
    s.chase = false;
    Load(s);
    EXPECT_EQ(game->GetChaseController(), nullptr);
    game->StartGame(false);
    EndRun();
    EXPECT_EQ(CountOf("chase."), 0);
    // No secondary coins are stored or collected, so a revive cannot be paid and the end panel
    // follows.
    EXPECT_EQ(gui->GetGUIState(), GUIState::EndGame);
}

TEST_F(GameManagerTest, StartGameRunsItsStepsInOrderAndRaisesOnStartGame) {
    Load();
    // Slowed on purpose, to show that starting a run sets the time scale back to 1.
    engine->timeScale = 0.5f;
    Journal().clear();
    LogCapture log;
    game->StartGame(false);
    EXPECT_TRUE(game->IsGameActive());
    EXPECT_EQ(engine->timeScale, 1.0f);
    EXPECT_TRUE(log.Contains("Went in here."));
    // The order is fixed: input, HUD, player, generator, chaser. A revive and a restart finish
    // with the same five steps, so a change here shows up in their tests too.
    EXPECT_EQ(Journal(), (Strings{"input.StartGame", "gui.InGame", "player.StartGame", "generator.StartGame",
                                  "chase.StartGame"}));
    EXPECT_TRUE(input->enabled());
}

TEST_F(GameManagerTest, GameOverWithFrameWaitEndsThePlayerAtOnceAndTheRestAtTheEndOfTheFrame) {
    Load();
    game->StartGame(false);
    Step();
    Journal().clear();
    Strings atCall;
    InFrame([&] {
        game->GameOver(GameOverType::Pit, true);
        // Copied while still inside the frame, right after GameOver returns. This separates what
        // happens at the call from what waits for the end of the frame.
        atCall = Journal();
        EXPECT_FALSE(game->IsGameActive());
    });
    EXPECT_EQ(atCall, (Strings{"player.GameOver(Pit)"}));
    // The player is told a second time here because the full game over tells it too, between input
    // and chaser. The run counts as inactive from the call on, before those two hear of it.
    EXPECT_EQ(Journal(), (Strings{"player.GameOver(Pit)", "input.GameOver", "player.GameOver(Pit)",
                                  "chase.GameOver(Pit)"}));
    EXPECT_FALSE(input->enabled());

    Journal().clear();
    // The panel is due 2 s after the game over: nothing is written by 1.9 s and the panel is up by
    // 2.1 s. It is the end panel, as there are no coins for a revive.
    StepSeconds(1.9f);
    EXPECT_TRUE(Journal().empty());
    StepSeconds(0.2f);
    EXPECT_EQ(Journal(), (Strings{"gui.EndGame"}));
}

TEST_F(GameManagerTest, GameOverOutsideARun) {
    Load();
    Journal().clear();
    // With no run active, a game over that waits for the frame is dropped completely: nobody is
    // told and no routine is left waiting.
    game->GameOver(GameOverType::Wall, true);
    Step(3);
    EXPECT_TRUE(Journal().empty());
    EXPECT_FALSE(game->IsRoutineRunning(GameManager::WaitForFrameGameOverRoutine));

    // Without the wait the full game over runs anyway: restart and the menu rely on it.
    game->GameOver(GameOverType::Quit, false);
    EXPECT_EQ(Journal(), (Strings{"input.GameOver", "player.GameOver(Quit)", "chase.GameOver(Quit)"}));
    EXPECT_FALSE(input->enabled());
    // Past the 2 s wait, so a panel scheduled by the call above would be up by now. The menu has
    // to stay.
    StepSeconds(3);
    EXPECT_EQ(gui->GetGUIState(), GUIState::MainMenu);
}

TEST_F(GameManagerTest, ASecondDeathInTheSameFrameIsIgnored) {
    Load();
    game->StartGame(false);
    Journal().clear();
    // The first call makes the run inactive at once, so the second finds no run and is dropped.
    // Without that, the player would also be told of the wall and a second panel could follow.
    InFrame([&] {
        game->GameOver(GameOverType::Pit, true);
        game->GameOver(GameOverType::Wall, true);
    });
    StepSeconds(2.1f);
    EXPECT_EQ(CountOf("player.GameOver"), 2); // at once, then in the full game over
    EXPECT_EQ(CountOf("player.GameOver(Wall)"), 0);
    EXPECT_EQ(CountOf("gui.EndGame"), 1);
}

TEST_F(GameManagerTest, RevivePanelFollowsOnlyWhenRevivesAreAllowedAndCoinsSuffice) {
    struct Case {
        bool allow;
        int stored, run, cost;
        GUIState panel;
    };
    // Stored and run coins count together: 3 + 2 meets a cost of 5, 3 + 1 does not, and either
    // part may be 0. A cost of 0 needs no coins at all. The first case has plenty of coins, so the
    // switch alone keeps the revive panel away.
    const Case cases[] = {
        {false, 50, 50, 5, GUIState::EndGame}, {true, 3, 2, 5, GUIState::Revive},
        {true, 5, 0, 5, GUIState::Revive},     {true, 0, 5, 5, GUIState::Revive},
        {true, 3, 1, 5, GUIState::EndGame},    {true, 0, 0, 0, GUIState::Revive},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.allow << " " << c.stored << "+" << c.run << " vs " << c.cost);
        Fresh();
        Preferences::SetInt("SecondaryCoins", c.stored);
        RunSetup s;
        s.allowRevives = c.allow;
        s.reviveCost = c.cost;
        Load(s);
        game->StartGame(false);
        game->CoinCollected(c.run, false);
        EndRun();
        EXPECT_EQ(gui->GetGUIState(), c.panel);
    }
}

TEST_F(GameManagerTest, LosingFocusOrPausingTheApplicationPausesARunningRunOnly) {
    enum class State { Menu, Running, Paused };
    struct Case {
        State state;
        bool focusEvent;
        // The two events use it in opposite senses: focus false and pause true both mean that the
        // application is being left.
        bool flag;
        Strings pauses; // OnPauseGame values raised by the report
        bool pausedAfter;
    };
    // A running run is paused when the application is left. If focus is reported back while it
    // runs, OnPauseGame is raised with false and it keeps running. A paused run and the menu raise
    // nothing for the reports tried here, so a report can neither resume a paused run nor pause
    // where there is no run.
    const Case cases[] = {
        {State::Running, true, false, {"true"}, true},  {State::Running, false, true, {"true"}, true},
        {State::Running, true, true, {"false"}, false}, {State::Paused, true, false, {}, true},
        {State::Paused, true, true, {}, true},          {State::Paused, false, false, {}, true},
        {State::Menu, true, false, {}, false},          {State::Menu, false, true, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.state) << " focus " << c.focusEvent << " flag " << c.flag);
        Fresh();
        Load();
        if (c.state != State::Menu) game->StartGame(false);
        if (c.state == State::Paused) game->PauseGame(true);
        Step();
        Strings raised;
        game->OnPauseGame.Add([&](bool p) { raised.push_back(p ? "true" : "false"); });
        if (c.focusEvent)
            engine->PostApplicationFocus(c.flag);
        else
            engine->PostApplicationPause(c.flag);
        // The event is only posted above; this step gives the engine the frame in which to deliver
        // it.
        Step();
        EXPECT_EQ(raised, c.pauses);
        EXPECT_EQ(game->IsGamePaused(), c.pausedAfter);
        if (c.state != State::Menu) {
            EXPECT_EQ(gui->GetGUIState(), c.pausedAfter ? GUIState::Pause : GUIState::InGame);
        }
        // Input is off just for the paused runs. In the menu of a freshly loaded scene it is still
        // on.
        EXPECT_EQ(input->enabled(), c.state == State::Menu || !c.pausedAfter);
    }
}

TEST_F(GameManagerTest, RegainingFocusLeavesThePausedRunPausedUntilTheResumeButton) {
    Load();
    game->StartGame(false);
    engine->PostApplicationFocus(false);
    Step();
    ASSERT_TRUE(game->IsGamePaused());
    // Both signs of coming back arrive together, and neither may set the player running again
    // unprepared. The explicit PauseGame(false) below does.
    engine->PostApplicationFocus(true);
    engine->PostApplicationPause(false);
    Step();
    EXPECT_TRUE(game->IsGamePaused());
    game->PauseGame(false);
    EXPECT_FALSE(game->IsGamePaused());
    EXPECT_EQ(gui->GetGUIState(), GUIState::InGame);
    EXPECT_TRUE(input->enabled());
}

TEST_F(GameManagerTest, TryReviveWithoutEnoughCoinsDoesNothing) {
    Load();
    game->StartGame(false);
    EndRun();
    Journal().clear();
    // No secondary coins are stored, so the cost cannot be met. The ten frames would show any step
    // of a revive that had started anyway.
    game->TryRevive();
    Step(10);
    EXPECT_TRUE(Journal().empty());
    EXPECT_FALSE(game->IsGameActive());
}

TEST_F(GameManagerTest, ReviveWhenEveryRayMissesPreparesFiveTimesAndKeepsThePosition) {
    Preferences::SetInt("SecondaryCoins", 20);
    Load();
    game->StartGame(false);
    // Away from the origin, so that a player moved back to the start would be noticed.
    Player()->transform().SetPosition({1, 2, 30});
    EndRun();
    ASSERT_EQ(gui->GetGUIState(), GUIState::Revive);
    Journal().clear();
    game->TryRevive();
    // This much happens at the call: a first preparation with false and the reset of the player.
    // The attempts with true follow one per frame, and the camera is off until they are over.
    EXPECT_EQ(Journal(), (Strings{"generator.PrepareForRevive(false)", "player.ResetValues(true)"}));
    EXPECT_FALSE(camera->enabled());
    Step(4);
    EXPECT_EQ(CountOf("generator.PrepareForRevive(true)"), 4);
    EXPECT_FALSE(game->IsGameActive());
    // The fifth miss is the last one allowed. The run starts in that same frame, with the player
    // left where the run ended.
    Step();
    EXPECT_EQ(CountOf("generator.PrepareForRevive(true)"), 5);
    EXPECT_TRUE(game->IsGameActive());
    EXPECT_TRUE(camera->enabled());
    EXPECT_EQ(Player()->transform().position(), (Vector3{1, 2, 30}));
    // Only the end of the journal is compared, as the preparations come before it. Taking end() -
    // 6 needs at least six entries, which the chaser's reset and the five start steps supply.
    const Strings tail(Journal().end() - 6, Journal().end());
    EXPECT_EQ(tail, (Strings{"chase.Reset(true)", "input.StartGame", "gui.InGame", "player.StartGame",
                             "generator.StartGame", "chase.StartGame"}));
    // 20 - 5 = 15: the price is paid once, however many attempts the revive takes.
    EXPECT_EQ(data->GetTotalCoins(false), 15);
}

TEST_F(GameManagerTest, ReviveTurnsThePlayerOnlyWhenTheTrackRunsAnotherWay) {
    for (bool turned : {false, true}) {
        SCOPED_TRACE(turned);
        Fresh();
        Preferences::SetInt("SecondaryCoins", 5);
        Load();
        // Turns the track while the player still faces the old way, so that the revive finds a
        // difference to correct.
        if (turned) generator->SetMoveDirection(Vector3::Right());
        game->StartGame(false);
        EndRun();
        game->TryRevive();
        StepSeconds(0.2f);
        // The forward vector is updated once when the directions differ and not at all when they
        // agree. Either way the player and the chaser must end up facing along the track.
        EXPECT_EQ(CountOf("player.UpdateForwardVector"), turned ? 1 : 0);
        EXPECT_TRUE(Vector3::Approximately(Player()->transform().forward(), generator->GetMoveDirection()));
        EXPECT_TRUE(Vector3::Approximately(game->GetChaseController()->transform().forward(),
                                           generator->GetMoveDirection()));
    }
}

TEST_F(GameManagerTest, ASecondReviveTapDoesNotPayAgain) {
    Preferences::SetInt("SecondaryCoins", 20);
    Load();
    game->StartGame(false);
    EndRun();
    game->TryRevive();
    // This tap comes in the same frame, and the one after Step while the five attempts are still
    // going on. If either paid again, fewer than 15 of the 20 coins would be left.
    game->TryRevive();
    Step();
    game->TryRevive();
    StepSeconds(0.2f);
    EXPECT_EQ(data->GetTotalCoins(false), 15);
    EXPECT_EQ(CountOf("generator.PrepareForRevive(false)"), 1);
    EXPECT_TRUE(game->IsGameActive());
}

TEST_F(GameManagerTest, BackToMainMenuFromPauseEndsTheRunFromTheEndPanelOnlyShowsTheMenu) {
    Load();
    game->StartGame(false);
    game->PauseGame(true);
    Strings raised;
    game->OnPauseGame.Add([&](bool p) { raised.push_back(p ? "true" : "false"); });
    Journal().clear();
    // Leaving a paused run takes three stages: the pause is lifted, which raises false once; the
    // full game over runs with Quit; then the chaser goes back and the menu is shown.
    game->BackToMainMenu(false);
    EXPECT_EQ(raised, (Strings{"false"}));
    EXPECT_EQ(Journal(), (Strings{"input.GameOver", "player.GameOver(Quit)", "chase.GameOver(Quit)",
                                  "chase.Reset(false)", "gui.MainMenu"}));
    EXPECT_FALSE(game->IsGamePaused());
    EXPECT_FALSE(game->IsGameActive());
    EXPECT_FALSE(input->enabled());

    game->StartGame(false);
    EndRun();
    ASSERT_EQ(gui->GetGUIState(), GUIState::EndGame);
    Journal().clear();
    raised.clear();
    // Added after the run ended, as a mark to see when the numbers are cleared. Going to the menu
    // keeps them; the next start resets the player and the score before its usual steps.
    data->AddToScore(30);
    game->BackToMainMenu(false);
    // The chaser goes back to where it waits before a run.
    EXPECT_EQ(Journal(), (Strings{"chase.Reset(false)", "gui.MainMenu"}));
    EXPECT_TRUE(raised.empty());
    EXPECT_EQ(data->GetScore(), 30) << "the ended run's numbers stay until the next start";
    // The next start from the menu begins at nothing.
    Journal().clear();
    game->StartGame(false);
    EXPECT_EQ(Journal().front(), "player.ResetValues(false)");
    EXPECT_EQ(data->GetScore(), 0);
    EXPECT_EQ(gui->GetInGameScore(), 0);
}

TEST_F(GameManagerTest, BackToMainMenuWithRestartStartsAFreshRunBehindTheMenu) {
    Load();
    game->StartGame(false);
    data->AddToScore(40);
    game->CoinCollected(3, true);
    EndRun();
    Journal().clear();
    game->BackToMainMenu(true);
    // The ended run is ended again as Quit, then everything is reset and the five start steps run.
    // The menu has to come last, because gui.InGame would otherwise cover it. chase.Reset(false)
    // is absent here: the chaser starts a run instead of going back to wait.
    EXPECT_EQ(Journal(),
              (Strings{"input.GameOver", "player.GameOver(Quit)", "chase.GameOver(Quit)",
                       "player.ResetValues(false)", "input.StartGame", "gui.InGame", "player.StartGame",
                       "generator.StartGame", "chase.StartGame", "gui.MainMenu"}));
    EXPECT_TRUE(game->IsGameActive());
    EXPECT_EQ(data->GetScore(), 0);
    EXPECT_EQ(data->GetLevelCoins(true), 0);
    EXPECT_EQ(gui->GetInGameScore(), 0);
}

TEST_F(GameManagerTest, CoinValueIsTwoOnlyWhileDoubleCoinRuns) {
    Load();
    // Called without arguments, CoinCollected gives the value of one coin.
    EXPECT_EQ(game->CoinCollected(), 1);
    for (PowerUpTypes t : {PowerUpTypes::DoubleCoin, PowerUpTypes::CoinMagnet, PowerUpTypes::Invincibility,
                           PowerUpTypes::SpeedIncrease}) {
        game->ActivatePowerUp(t, true);
        EXPECT_EQ(game->CoinCollected(), t == PowerUpTypes::DoubleCoin ? 2 : 1) << int(t);
    }
    game->ActivatePowerUp(PowerUpTypes::DoubleCoin, true);
    game->ActivatePowerUp(PowerUpTypes::DoubleCoin, false);
    // DoubleCoin is already off by now, so switching off once more must leave the value at 1.
    powerUps->DeactivatePowerUp();
    EXPECT_EQ(game->CoinCollected(), 1);
}

TEST_F(GameManagerTest, ActivatingAPowerUpEndsTheRunningOneAndFillsTheHudIconOverItsLength) {
    Preferences::SetInt("PowerUp1", 2);
    Load();
    auto* material = gui->gameObject().AddComponent<Material>();
    // Assigned so that the test can read the fill level back from the material.
    gui->inGameActivePowerUpCutoffMaterial = material;
    game->ActivatePowerUp(PowerUpTypes::DoubleCoin, true);
    game->ActivatePowerUp(PowerUpTypes::CoinMagnet, true);
    EXPECT_EQ(powerUps->GetActivePowerUp(), PowerUpTypes::CoinMagnet);
    EXPECT_TRUE(gui->IsPowerUpActive());
    // Level 2 of the magnet lasts 16 s; the icon fills in 0.8 of that.
    StepSeconds(6.4f);
    // The fill takes 0.8 x 16 = 12.8 s, and 6.4 s is half of that, hence 0.5.
    EXPECT_NEAR(material->GetFloat("_Cutoff"), 0.5f, 0.01f);
    game->ActivatePowerUp(PowerUpTypes::CoinMagnet, false);
    EXPECT_FALSE(gui->IsPowerUpActive());
    StepSeconds(1);
    EXPECT_NEAR(material->GetFloat("_Cutoff"), 0.5f, 0.01f) << "the fill stops with the power-up";
    EXPECT_EQ(CountOf("player.ActivatePowerUp(true)"), 2);
    // The double coins picked first were switched off when the magnet replaced them.
    EXPECT_EQ(CountOf("player.ActivatePowerUp(false)"), 2);
}

TEST_F(GameManagerTest, CollectedCoinsGoToTheRunCountAndHitsLeaveTheRunAlone) {
    Load();
    game->StartGame(false);
    game->CoinCollected(2, true);
    game->CoinCollected(1, false);
    std::vector<Vector3> hits;
    game->OnObstacleCollision.Add([&](InfiniteObjects::ObstacleObject*, Vector3 p) { hits.push_back(p); });
    // The handler above ignores the obstacle, so null will do. A reported hit by itself does not
    // end the run; that takes a separate GameOver call.
    game->ObstacleCollision(nullptr, {0, 0, 10});
    Step();
    EXPECT_EQ(hits, (std::vector<Vector3>{{0, 0, 10}}));
    EXPECT_EQ(data->GetLevelCoins(true), 2);
    EXPECT_EQ(data->GetLevelCoins(false), 1);
    EXPECT_EQ(gui->GetInGameCoinCount(true), 2);
    EXPECT_EQ(gui->GetInGameCoinCount(false), 1);
    EXPECT_TRUE(game->IsGameActive());
}

TEST_F(GameManagerTest, ToggleTutorialRebuildsTheOpeningStretch) {
    struct Case {
        bool before;
        bool startupShown;
        Strings calls;
    };
    // Each toggle resets the generator, sets the startup objects to match the new flag and makes
    // the generator ready again. Switching the tutorial off while no startup objects are shown
    // adds a step: a run of objects is spawned first, so that the opening is not left empty.
    const Case cases[] = {
        {false,
         false,
         {"generator.ResetValues", "generator.ShowStartupObjects(true)", "generator.ReadyFromReset"}},
        {true,
         true,
         {"generator.ResetValues", "generator.ShowStartupObjects(false)", "generator.ReadyFromReset"}},
        {true,
         false,
         {"generator.ResetValues", "generator.ShowStartupObjects(false)", "generator.SpawnObjectRun",
          "generator.ReadyFromReset"}},
    };
    for (const Case& c : cases) {
        Fresh();
        Build();
        game->showTutorial = c.before;
        generator->startupObjectsShown = c.startupShown;
        Step();
        Journal().clear();
        game->ToggleTutorial();
        EXPECT_EQ(game->showTutorial, !c.before);
        EXPECT_EQ(Journal(), c.calls);
    }
}

// A run that ends and is left inside the 2 s before its panel: the old routine must neither show a
// panel over what follows nor bank the next run early (8 coins banked instead of 12 before the mend).
TEST_F(GameManagerTest, LeavingAnEndedRunBeforeItsPanelEndsTheWaitingGameOver) {
    struct Case {
        const char* how;
        std::function<void(GameManager&)> leave;
        bool newRun;
    };
    // The first two ways go on to a new run, so a panel would cover play. The last stays in the
    // menu, where a panel would replace it.
    const Case cases[] = {
        {"restart", [](GameManager& g) { g.RestartGame(false); }, true},
        {"menu and start", [](GameManager& g) { g.BackToMainMenu(false), g.StartGame(false); }, true},
        {"menu", [](GameManager& g) { g.BackToMainMenu(false); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        Fresh();
        Load();
        game->StartGame(false);
        for (int i = 0; i < 5; ++i) game->CoinCollected(1, true);
        InFrame([&] { game->GameOver(GameOverType::Pit, true); });
        // Well inside the 2 s wait. The 2.5 s further down would be long enough for the old
        // routine to finish, had it survived the leaving.
        StepSeconds(0.5f);
        c.leave(*game);
        EXPECT_FALSE(game->IsRoutineRunning(GameManager::WaitForFrameGameOverRoutine));
        // Three coins are collected before the long wait and four after it. Had the new run been
        // banked in between, those last four would be missing from the total.
        if (c.newRun)
            for (int i = 0; i < 3; ++i) game->CoinCollected(1, true);
        Journal().clear();
        StepSeconds(2.5f);
        EXPECT_EQ(CountOf("gui.EndGame") + CountOf("gui.Revive"), 0) << "no panel over what followed";
        EXPECT_EQ(gui->GetGUIState(), c.newRun ? GUIState::InGame : GUIState::MainMenu);
        if (!c.newRun) {
            // Leaving banks the five coins, although the panel that normally does so was not
            // reached.
            EXPECT_EQ(Preferences::GetInt("Coins"), 5);
            continue;
        }
        for (int i = 0; i < 4; ++i) game->CoinCollected(1, true);
        EndRun();
        EXPECT_EQ(gui->GetGUIState(), GUIState::EndGame);
        // 5 from the first run and 3 + 4 from the second make 12, with one play counted for each
        // run.
        EXPECT_EQ(Preferences::GetInt("Coins"), 12);
        EXPECT_EQ(Preferences::GetInt("PlayCount"), 2);
    }
}

TEST_F(GameManagerTest, ARestartFromThePausePanelResumesTheNewRun) {
    Load();
    std::vector<bool> raised;
    game->OnPauseGame.Add([&](bool paused) { raised.push_back(paused); });
    game->StartGame(false);
    game->PauseGame(true);
    // The restart must lift the pause as well, raising false exactly once. Otherwise the new run
    // would begin paused and with its input off.
    game->RestartGame(false);
    EXPECT_FALSE(game->IsGamePaused());
    EXPECT_EQ(raised, (std::vector<bool>{true, false}));
    EXPECT_TRUE(input->enabled());
    EXPECT_TRUE(game->IsGameActive());
    // Losing focus pauses the new run again.
    engine->PostApplicationFocus(false);
    Step();
    EXPECT_TRUE(game->IsGamePaused());
    EXPECT_EQ(raised.back(), true);
    EXPECT_EQ(gui->GetGUIState(), GUIState::Pause);
}

TEST_F(GameManagerTest, DecliningTheReviveBanksTheRunAndShowsTheEndPanel) {
    Preferences::SetInt("SecondaryCoins", 10);
    Load();
    game->StartGame(false);
    for (int i = 0; i < 7; ++i) game->CoinCollected(1, true);
    EndRun();
    ASSERT_EQ(gui->GetGUIState(), GUIState::Revive);
    // With the revive panel up the run may still go on, so its seven coins are not stored yet.
    // Declining settles that, and banks them.
    EXPECT_EQ(Preferences::GetInt("Coins"), 0);
    game->DeclineRevive();
    EXPECT_EQ(gui->GetGUIState(), GUIState::EndGame);
    EXPECT_EQ(Preferences::GetInt("Coins"), 7);
    EXPECT_EQ(Preferences::GetInt("SecondaryCoins"), 10) << "nothing paid";
    // During a run there is nothing to decline.
    game->RestartGame(false);
    Journal().clear();
    // Repeated during a run, the call must do nothing; banking or showing the end panel here would
    // cut into a run in progress.
    game->DeclineRevive();
    EXPECT_TRUE(Journal().empty());
    EXPECT_TRUE(game->IsGameActive());
}

// Buying spends "Coins" once and only when there are enough; a refusal changes nothing.
TEST_F(GameManagerTest, StoreOperationsSpendCoinsOnceAndOnlyWhenThereAreEnough) {
    struct Case {
        const char* what;
        int coins;
        std::function<void(GameManager&)> act;
        int coinsAfter;
        bool owned1;
        int selected;
        int magnetLevel;
    };
    // Character 1 costs 1000 and the magnet 150, then 300. The table therefore tries 999 against
    // 1000 and 149 against 150. Some of its entries hold these lambdas by reference, so both have
    // to live as long as the table.
    auto buy1 = [](GameManager& g) { g.PurchaseCharacter(1); };
    auto magnet = [](GameManager& g) { g.UpgradePowerUp(PowerUpTypes::CoinMagnet); };
    // A bought character is selected at once, so selected becomes 1 with it. Buying it twice takes
    // 1000 only once: 2500 - 1000 = 1500. The third magnet upgrade finds the top level and is
    // refused, so the cost stays at 150 + 300 = 450. Indexes out of range and the type None change
    // nothing.
    const Case cases[] = {
        {"character, too few coins", 999, buy1, 999, false, 0, 0},
        {"character, exactly enough", 1000, buy1, 0, true, 1, 0},
        {"character twice", 2500, [&](GameManager& g) { buy1(g), buy1(g); }, 1500, true, 1, 0},
        {"select an unbought one", 5000, [](GameManager& g) { g.SelectCharacter(1); }, 5000, false, 0, 0},
        {"select out of range", 5000, [](GameManager& g) { g.SelectCharacter(7), g.PurchaseCharacter(-1); },
         5000, false, 0, 0},
        {"upgrade, too few coins", 149, magnet, 149, false, 0, 0},
        {"upgrade twice", 1000, [&](GameManager& g) { magnet(g), magnet(g); }, 1000 - 150 - 300, false, 0, 2},
        {"upgrade past the top", 5000, [&](GameManager& g) { magnet(g), magnet(g), magnet(g); }, 5000 - 450,
         false, 0, 2},
        {"upgrade a type that is none", 5000, [](GameManager& g) { g.UpgradePowerUp(PowerUpTypes::None); },
         5000, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fresh();
        Preferences::SetInt("Coins", c.coins);
        Load();
        c.act(*game);
        EXPECT_EQ(Preferences::GetInt("Coins"), c.coinsAfter);
        // The total in memory is compared as well as the stored one, so that the two cannot drift
        // apart after a purchase or a refusal.
        EXPECT_EQ(data->GetTotalCoins(true), c.coinsAfter);
        EXPECT_EQ(Preferences::GetInt("CharacterPurchased1"), c.owned1 ? 1 : 0);
        EXPECT_EQ(data->GetSelectedCharacter(), c.selected);
        EXPECT_EQ(Preferences::GetInt("PowerUp1"), c.magnetLevel);
        EXPECT_EQ(data->GetPowerUpLevel(PowerUpTypes::CoinMagnet), c.magnetLevel);
    }
}

TEST_F(GameManagerTest, SelectingAnOwnedCharacterSpawnsItAtTheNextLoadNotNow) {
    Preferences::SetInt("CharacterPurchased1", 1);
    Load();
    game->SelectCharacter(1);
    EXPECT_EQ(Preferences::GetInt("SelectedCharacter"), 1);
    // The choice is stored at once, but the character already in the scene stays until the next
    // load.
    EXPECT_EQ(game->GetCharacter()->name, "Runner0");
    // Stands in for the next launch. It clears the preferences too, so ownership and choice are
    // written again before Load.
    Fresh();
    Preferences::SetInt("CharacterPurchased1", 1);
    Preferences::SetInt("SelectedCharacter", 1);
    Load();
    EXPECT_EQ(game->GetCharacter()->name, "Runner1");
}

} // namespace
} // namespace Velmora::Testing
