/*
 * Drives the mission manager through loading, a run, pauses and game over, and checks which
 * missions complete, in what order and with what score multiplier. A test that needs stored
 * progress writes the preferences first, then loads a scene and steps it in frames of 0.02 s, so
 * one check interval of 0.1 s is five frames. Completions arrive through OnMissionComplete and
 * gather in a list that the tests compare.
 */
#include "RunFixture.h"

namespace Velmora::Testing {
namespace {

using Missions = std::vector<MissionType>;

class MissionManagerTest : public RunFixture {
protected:
    // Filled by the listener that LoadWithGoals adds, in order of completion; a plain Load leaves
    // it empty.
    std::vector<MissionType> completed;
    // Goals: runner 10 / 20 / 30, coins 3 / 6 / 9, play count 1 / 2 / 3.
    RunSetup Goals(bool instant = true) {
        RunSetup s;
        // Indexed by mission number, four entries to a chain; the zeros at 3, 7 and 11 stand past
        // each chain's third goal.
        s.missionGoals = {10, 20, 30, 0, 3, 6, 9, 0, 1, 2, 3, 0};
        s.instantGUINotification = instant;
        return s;
    }
    void LoadWithGoals(bool instant = true) {
        Load(Goals(instant));
        // The manager exists only once the scene is built, so the listener is added after Load and
        // does not hear the first frame.
        missions->OnMissionComplete.Add([this](MissionType m) { completed.push_back(m); });
    }
    Missions Active() const {
        return {missions->GetMission(0), missions->GetMission(1), missions->GetMission(2)};
    }
};

TEST_F(MissionManagerTest, StoredProgressSetsTheMissionsAndTheMultiplierAtLoad) {
    struct Case {
        std::vector<int> stored; // -1: no key
        Missions active;
        float multiplier; // increment 0.5
        bool warned;
    };
    // A stored mission adds 0.5 for each step into its chain of four: 7 is three steps past 4 and
    // gives 1.5. The out-of-range rows follow the remainder by 4: 42 leaves 2 and adds 1, while -5
    // leaves -1 and takes 0.5 away.
    const Case cases[] = {
        {{-1, -1, -1}, {MissionType(0), MissionType(4), MissionType(8)}, 1, false},
        {{2, 7, 8}, {MissionType(2), MissionType(7), MissionType(8)}, 1 + 2 * 0.5f + 3 * 0.5f, false},
        {{1, -1, 11}, {MissionType(1), MissionType(4), MissionType(11)}, 1 + 0.5f + 1.5f, false},
        {{0, 42, 9}, {MissionType(0), MissionType(42), MissionType(9)}, 1 + 1 + 0.5f, true},
        {{0, 4, -5}, {MissionType(0), MissionType(4), MissionType(-5)}, 1 - 0.5f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.stored[0] << "," << c.stored[1] << "," << c.stored[2]);
        // Fresh empties the preferences, so it has to run before the keys are written; Load comes
        // after them because it reads them.
        Fresh();
        for (int i = 0; i < 3; ++i)
            if (c.stored[std::size_t(i)] != -1)
                Preferences::SetInt("Mission" + std::to_string(i), c.stored[std::size_t(i)]);
        // Capturing begins before Load so that warnings about the stored numbers fall inside it.
        LogCapture log;
        Load();
        EXPECT_EQ(Active(), c.active);
        EXPECT_FLOAT_EQ(missions->GetScoreMultiplier(), c.multiplier);
        EXPECT_EQ(log.Count(LogLevel::Warning) > 0, c.warned);
    }
}

TEST_F(MissionManagerTest, ASlotHoldingNoMissionIsNeverChecked) {
    Preferences::SetInt("Mission0", 42);
    LoadWithGoals();
    // 1000 passes every runner goal, yet slot 0 yields nothing: the first check reports slot 2 and
    // the second finds nothing left.
    data->AddToScore(1000);
    EXPECT_EQ(missions->CheckForCompletedMissions(false), MissionType::NovicePlayCount);
    EXPECT_EQ(missions->CheckForCompletedMissions(false), MissionType::None);
    EXPECT_EQ(missions->GetMission(0), MissionType(42));
}

TEST_F(MissionManagerTest, OneMissionCompletesPerCheckInSlotOrder) {
    LoadWithGoals();
    game->StartGame(false);
    data->AddToScore(10);
    data->AddToCoins(3, true);
    // The cap of 50 frames ends the loop even if nothing completes.
    int frames = 0;
    while (completed.empty() && frames < 50) Step(), ++frames;
    ASSERT_EQ(completed, (Missions{MissionType::NoviceRunner}));
    EXPECT_LE(frames, 6); // the first check comes one interval (0.1 s) after the start
    EXPECT_EQ(gui->GetMissionCompleteText(), "done 0");
    // Four frames fall short of the next interval of five; the two after them pass it.
    Step(4);
    EXPECT_EQ(completed.size(), 1u);
    Step(2);
    EXPECT_EQ(completed, (Missions{MissionType::NoviceRunner, MissionType::NoviceCoinCollector}));
    EXPECT_EQ(gui->GetMissionCompleteText(), "done 4");
    EXPECT_EQ(Active(), (Missions{MissionType::CompetentRunner, MissionType::CompetentCoinCollector,
                                  MissionType::NovicePlayCount}));
    EXPECT_FLOAT_EQ(missions->GetScoreMultiplier(), 2);
    EXPECT_EQ(Preferences::GetInt("Mission0"), 1);
    EXPECT_EQ(Preferences::GetInt("Mission1"), 5);
    // Slots 0 and 1 advanced and were stored; slot 2 did not, so it has no key.
    EXPECT_FALSE(Preferences::HasKey("Mission2"));
}

TEST_F(MissionManagerTest, ASuccessorIsCheckedAgainstTheSameRun) {
    LoadWithGoals();
    game->StartGame(false);
    data->AddToScore(15);
    StepSeconds(0.5f);
    EXPECT_EQ(completed, (Missions{MissionType::NoviceRunner}));
    // The score is now 30, which meets the goals 20 and 30 together. The 25 frames leave room for
    // the two checks this takes.
    data->AddToScore(15);
    StepSeconds(0.5f);
    EXPECT_EQ(completed,
              (Missions{MissionType::NoviceRunner, MissionType::CompetentRunner, MissionType::ExpertRunner}));
    data->AddToScore(1000);
    StepSeconds(0.5f);
    // A finished chain stays finished and is never checked again.
    EXPECT_EQ(completed.size(), 3u);
    EXPECT_EQ(missions->GetMission(0), MissionType::RunnerComplete);
    EXPECT_FLOAT_EQ(missions->GetScoreMultiplier(), 2.5f);
}

TEST_F(MissionManagerTest, PlayCountCompletesAtGameOverNotDuringTheRun) {
    LoadWithGoals();
    game->StartGame(false);
    StepSeconds(1);
    EXPECT_TRUE(completed.empty());
    InFrame([this] { game->GameOver(GameOverType::Pit, true); });
    EXPECT_EQ(completed, (Missions{MissionType::NovicePlayCount}));
    // Announced only in the run; the end panel tells the rest.
    EXPECT_EQ(CountOf("gui.MissionComplete"), 0);
    EXPECT_EQ(missions->GetMission(2), MissionType::CompetentPlayCount);
}

TEST_F(MissionManagerTest, PausingStopsTheChecksAndResumingStartsAFreshInterval) {
    LoadWithGoals();
    game->StartGame(false);
    Step(2);
    game->PauseGame(true);
    data->AddToScore(10);
    StepSeconds(2);
    EXPECT_TRUE(completed.empty());
    EXPECT_FALSE(missions->IsRoutineRunning("InGameCheckForCompletedMissions"));
    game->PauseGame(false);
    // Two frames of the interval had passed before the pause. Had it carried on, about three more
    // would bring the check, so four quiet frames show that it began again.
    Step(4);
    EXPECT_TRUE(completed.empty());
    Step(2);
    EXPECT_EQ(completed, (Missions{MissionType::NoviceRunner}));
}

TEST_F(MissionManagerTest, GameOverChecksOnceAndStopsListening) {
    LoadWithGoals();
    game->StartGame(false);
    data->AddToCoins(3, true);
    game->GameOver(GameOverType::Quit, false);
    EXPECT_EQ(completed, (Missions{MissionType::NoviceCoinCollector}));
    EXPECT_FALSE(missions->IsRoutineRunning("InGameCheckForCompletedMissions"));
    // A listener left on the pause event would start the routine again here.
    game->PauseGame(false);
    StepSeconds(1);
    EXPECT_EQ(completed.size(), 1u);
    EXPECT_FALSE(missions->IsRoutineRunning("InGameCheckForCompletedMissions"));
}

TEST_F(MissionManagerTest, WithoutInstantNotificationMissionsAreCheckedOnlyAtGameOver) {
    LoadWithGoals(false);
    game->StartGame(false);
    // 50 passes the goals 10, 20 and 30, but game over makes a single check, so one mission
    // completes.
    data->AddToScore(50);
    StepSeconds(1);
    EXPECT_TRUE(completed.empty());
    EXPECT_FALSE(missions->IsRoutineRunning("InGameCheckForCompletedMissions"));
    game->GameOver(GameOverType::Quit, false);
    EXPECT_EQ(completed, (Missions{MissionType::NoviceRunner}));
}

TEST_F(MissionManagerTest, StartingTwiceKeepsOneCheckRoutine) {
    LoadWithGoals();
    // Others (the power-up timer) listen from the start; the missions, the chaser and the camera
    // each add one listener per run.
    int listeners = game->OnPauseGame.Count();
    game->StartGame(false);
    game->StartGame(false);
    EXPECT_EQ(game->OnPauseGame.Count(), listeners + 3);
    data->AddToScore(10);
    data->AddToCoins(3, true);
    // Six frames hold one interval. A second routine would also complete the coin mission in it
    // and make the size 2.
    Step(6);
    EXPECT_EQ(completed.size(), 1u);
}

} // namespace
} // namespace Velmora::Testing
