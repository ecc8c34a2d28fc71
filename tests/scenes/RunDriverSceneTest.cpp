// The shipped run scene driven frame by frame: the play button starts the run, the driver moves the
// track and the vehicle, and input arrives through the platform input as the devices send it.

#include "game/DataManager.h"
#include "game/GameManager.h"
#include "generator/InfiniteObjectGenerator.h"
#include "objects/ObstacleObject.h"
#include "objects/PlatformObject.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Layers.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/data/DataPaths.h"
#include "platform/data/Preferences.h"
#include "platform/data/SceneManager.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/services/Screen.h"
#include "platform/widgets/Canvas.h"
#include "platform/widgets/EventSystem.h"
#include "platform/widgets/Input.h"
#include "platform/widgets/InputEvent.h"
#include "platform/widgets/Selectable.h"
#include "platform/widgets/Text.h"
#include "player/CameraController.h"
#include "player/ChaseController.h"
#include "player/DeathTrigger.h"
#include "player/PlayerController.h"
#include "player/ProjectileManager.h"
#include "player/RunDriver.h"
#include "player/TurnTrigger.h"
#include "ui/GUIManager.h"

#include "ShippedScene.h"
#include "TapWidget.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

using namespace Velmora::Platform;
using namespace Velmora::Game;
using Velmora::InfiniteGenerator::InfiniteObjectGenerator;
using Velmora::Player::ChaseController;
using Velmora::Player::PlayerController;
using Velmora::Player::RunDriver;

namespace {

class RunDriverScene : public ::testing::Test {
protected:
    void SetUp() override {
        Velmora::Testing::BeginShippedScene(5);
        ASSERT_TRUE(SceneManager::LoadSceneNow("RunScene"));
        Step();
        game = GameManager::instance.Get();
        player = PlayerController::instance.Get();
        generator = InfiniteObjectGenerator::instance.Get();
        ASSERT_TRUE(game && player && generator);
        driver = player->GetComponent<RunDriver>();
        ASSERT_TRUE(driver);
    }
    void TearDown() override { Velmora::Testing::EndShippedScene(); }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) engine.Step(1.0f / 60);
    }
    void Seconds(float s) { Step(static_cast<int>(s * 60 + 0.5f)); }
    void Press(Key k) {
        Input::InjectKey(k, true);
        Step();
        Input::InjectKey(k, false);
    }
    void Start() {
        game->StartGame(false);
        Step();
    }
    void WithoutCollidables() { Velmora::Testing::WithoutCollidables(*generator); }
    float Height() const { return player->transform().position().y; }
    // One frame, jumping when the ground a little ahead gives out for longer than a crack between
    // two pieces, as a player jumps a hole.
    void StepJumpingHoles() {
        auto groundAt = [&](float ahead) {
            RaycastHit hit;
            Vector3 from =
                player->transform().position() + player->transform().forward() * ahead + Vector3::Up() * 3;
            return Physics::Raycast(from, Vector3::Down(), hit, 4, player->platformLayer);
        };
        if (!player->InAir() && !player->followCurve && !groundAt(1.5f) && !groundAt(2.5f))
            Press(Key::UpArrow);
        else
            Step();
    }
    // The surface of the track straight below the vehicle (the scene's start ground counts only where
    // the track is not below it).
    float Ground() const {
        RaycastHit hit;
        Vector3 from = player->transform().position() + Vector3::Up() * 3;
        if (!Physics::Raycast(from, Vector3::Down(), hit, INFINITY, player->platformLayer)) return -1e9f;
        RaycastHit under;
        if (!hit.gameObject()->GetComponentInParent<Velmora::InfiniteObjects::PlatformObject>() &&
            Physics::Raycast(hit.point + Vector3::Down() * 0.01f, Vector3::Down(), under, INFINITY,
                             player->platformLayer))
            return under.point.y;
        return hit.point.y;
    }

    Engine engine;
    GameManager* game = nullptr;
    PlayerController* player = nullptr;
    InfiniteObjectGenerator* generator = nullptr;
    RunDriver* driver = nullptr;
};

TEST_F(RunDriverScene, TheRunMovesAtTheCurvesSpeedAndScoresItsDistance) {
    EXPECT_FALSE(player->enabled()) << "set up and waiting for the run";
    Step(30);
    EXPECT_EQ(player->totalMoveDistance, 0) << "nothing moves in the menu";
    Start();
    float before = player->totalMoveDistance;
    float speed = driver->ForwardSpeed();
    EXPECT_NEAR(speed, player->forwardSpeeds.GetValue(before), 1e-4f);
    Step(60);
    EXPECT_NEAR(player->totalMoveDistance - before, speed * 60 / 60.0f, 0.5f);
    EXPECT_GT(DataManager::instance->GetScore(), 0);
    // Paused, nothing moves.
    game->PauseGame(true);
    float paused = player->totalMoveDistance;
    Step(60);
    EXPECT_EQ(player->totalMoveDistance, paused);
    game->PauseGame(false);
    Step(2);
    EXPECT_GT(player->totalMoveDistance, paused);
}

TEST_F(RunDriverScene, LanesFollowTheKeysAndTheVehicleEasesAcross) {
    Start();
    float slot = generator->slotDistance;
    Press(Key::RightArrow);
    EXPECT_EQ(player->GetCurrentSlotPosition(), SlotPosition::Right);
    Press(Key::RightArrow);
    EXPECT_EQ(player->GetCurrentSlotPosition(), SlotPosition::Right) << "no lane beyond the right one";
    Seconds(1);
    EXPECT_NEAR(player->transform().position().x, slot, 0.05f);
    Press(Key::A);
    Press(Key::A);
    Seconds(1);
    EXPECT_EQ(player->GetCurrentSlotPosition(), SlotPosition::Left);
    EXPECT_NEAR(player->transform().position().x, -slot, 0.05f);
}

TEST_F(RunDriverScene, AJumpRisesToItsHeightAndLandsOnTheSurface) {
    Start();
    Step(5);
    float ground = Height();
    Press(Key::UpArrow);
    EXPECT_TRUE(player->InAir());
    float top = ground;
    for (int i = 0; i < 120 && player->InAir(); ++i) {
        Step();
        top = std::max(top, Height());
    }
    EXPECT_NEAR(top - ground, player->jumpHeight, 0.15f);
    EXPECT_FALSE(player->InAir());
    EXPECT_FALSE(player->isJumping);
    EXPECT_NEAR(Height(), Ground(), 0.01f);
}

TEST_F(RunDriverScene, ASlideLowersTheColliderForItsTimeAndAPauseKeepsWhatIsLeft) {
    Start();
    Step(5);
    Press(Key::DownArrow);
    ASSERT_TRUE(player->isSliding);
    Seconds(0.25f);
    game->PauseGame(true);
    Seconds(5);
    EXPECT_TRUE(player->isSliding) << "the slide waits out the pause";
    game->PauseGame(false);
    Seconds(player->slideDuration - 0.25f - 0.1f);
    EXPECT_TRUE(player->isSliding);
    Seconds(0.2f);
    EXPECT_FALSE(player->isSliding);
}

TEST_F(RunDriverScene, HitsEndTheRunOnlyWhenTheyComeCloseTogether) {
    Start();
    ASSERT_EQ(driver->hitsToEndRun, 2);
    game->ObstacleCollision(nullptr, player->transform().position());
    EXPECT_TRUE(player->isStumbling);
    EXPECT_LT(driver->ForwardSpeed(), player->forwardSpeeds.GetValue(player->totalMoveDistance));
    Step(2);
    EXPECT_TRUE(game->IsGameActive()) << "one hit is a stumble";
    game->ObstacleCollision(nullptr, player->transform().position());
    Step(2);
    EXPECT_FALSE(game->IsGameActive()) << "the second one ends the run";
}

TEST_F(RunDriverScene, TheShippedChaserPreviewsTheRunDropsBackAndComesUpAgainAfterAHit) {
    ChaseController* chaser = ChaseController::instance.Get();
    ASSERT_TRUE(chaser);
    ASSERT_GT(chaser->previewDuration, 1.5f);
    auto gapTo = [&](Vector3 local) {
        return Vector3::Distance(chaser->transform().position(), player->transform().TransformPoint(local));
    };
    Start();
    WithoutCollidables();
    Seconds(1.5f);
    ASSERT_TRUE(game->IsGameActive());
    EXPECT_TRUE(chaser->IsShown());
    EXPECT_LT(gapTo(chaser->visibleDistance), 1.5f) << "it keeps up with the running vehicle";
    Seconds(chaser->previewDuration);
    ASSERT_TRUE(game->IsGameActive());
    EXPECT_FALSE(chaser->IsShown());
    EXPECT_LT(gapTo(chaser->hiddenDistance), 1.0f) << "out of view behind the camera";
    // It keeps out of the way on slopes, so the hit comes on level track.
    for (int i = 0; i < 300 && player->AbovePlatform(false); ++i) Step();
    ASSERT_FALSE(player->AbovePlatform(false));
    float hiddenGap = gapTo(chaser->visibleDistance);
    game->ObstacleCollision(nullptr, player->transform().position());
    EXPECT_TRUE(chaser->IsVisible());
    Step(8);
    ASSERT_TRUE(chaser->IsShown());
    EXPECT_LT(gapTo(chaser->visibleDistance), hiddenGap - 2) << "a hit brings it up again";
}

// The preview shows the chaser behind the vehicle and to its side, in view of the camera but not
// between the camera and the vehicle; in a side lane it keeps to the road's middle.
TEST_F(RunDriverScene, TheChasersPreviewIsBesideAndBehindTheVehicleNotInFrontOfTheCamera) {
    ChaseController* chaser = ChaseController::instance.Get();
    auto* camera = Velmora::Player::CameraController::instance.Get();
    ASSERT_TRUE(chaser && camera);
    Start();
    WithoutCollidables();
    for (int i = 0; i < 300 && camera->IsTransitioning(); ++i) Step();
    for (float lane : {0.0f, 1.0f, -1.0f}) {
        SCOPED_TRACE(lane);
        if (lane != 0) Press(lane > 0 ? Key::RightArrow : Key::LeftArrow);
        Seconds(0.5f);
        ASSERT_TRUE(chaser->IsShown());
        const Transform& vehicle = player->transform();
        Vector3 at = vehicle.InverseTransformPoint(chaser->transform().position());
        Vector3 view = vehicle.InverseTransformPoint(camera->transform().position());
        EXPECT_LT(at.z, -1.5f) << "behind the vehicle";
        EXPECT_GT(at.z, view.z + 1) << "in front of the camera";
        EXPECT_GT(std::fabs(at.x - view.x), 1.3f) << "clear of the camera's line to the vehicle";
        // On the road: within a lane of its middle.
        float fromMiddle = at.x + static_cast<float>(player->currentSlotPosition) * generator->slotDistance;
        EXPECT_LE(std::fabs(fromMiddle), generator->slotDistance + 0.05f);
    }
}

TEST_F(RunDriverScene, AHitLongAfterTheLastIsAStumbleAgain) {
    Start();
    WithoutCollidables();
    game->ObstacleCollision(nullptr, player->transform().position());
    Seconds(driver->hitMemory + 0.5f);
    ASSERT_TRUE(game->IsGameActive());
    game->ObstacleCollision(nullptr, player->transform().position());
    Step(2);
    EXPECT_TRUE(game->IsGameActive());
    EXPECT_EQ(driver->RecentHits(), 1);
}

// Without input the vehicle runs on until something ends the run: an obstacle, a junction it was
// not steered through, or the ground running out.
TEST_F(RunDriverScene, LeftAloneARunEndsAndTheVehicleNeverSinksIntoTheTrack) {
    Start();
    float worst = 0;
    int frames = 0;
    while (game->IsGameActive() && frames < 60 * 120) {
        Step();
        ++frames;
        if (!player->InAir()) worst = std::max(worst, std::fabs(Height() - Ground()));
    }
    EXPECT_FALSE(game->IsGameActive()) << "two minutes without steering";
    EXPECT_LT(worst, 0.05f) << "on the surface, slopes included";
    EXPECT_GT(player->totalMoveDistance, 20);
}

// Junctions and curves alike: the player asks for the way the piece turns before reaching it, and
// runs on along the branch.
TEST_F(RunDriverScene, ATurnRequestedBeforeAJunctionTakesItsBranch) {
    Start();
    WithoutCollidables();
    int frames = 0;
    const Velmora::InfiniteObjects::PlatformObject* asked = nullptr;
    Vector3 heading = generator->GetSpawnDirection(), branch;
    while (game->IsGameActive() && frames < 60 * 90 &&
           Vector3::Approximately(generator->GetSpawnDirection(), heading, 1e-4f)) {
        auto* junction = generator->GetTurnPlatform(ObjectLocation::Center);
        if (junction && !asked &&
            Vector3::Dot(junction->transform().position() - player->transform().position(),
                         player->transform().forward()) < driver->turnRequestDistance * 0.5f) {
            Press(junction->rightTurn ? Key::RightArrow : Key::LeftArrow);
            branch = junction->transform().right() * (junction->rightTurn ? 1.0f : -1.0f);
            asked = junction;
        }
        StepJumpingHoles();
        ++frames;
    }
    ASSERT_TRUE(asked) << "no junction within 90 s";
    // Round a curve, or off a junction onto its branch, and down on the ground.
    for (int i = static_cast<int>((1 + asked->curveLength / driver->ForwardSpeed()) * 60);
         i > 0 || player->InAir(); --i)
        StepJumpingHoles();
    EXPECT_TRUE(game->IsGameActive()) << asked->gameObject().name;
    EXPECT_TRUE(Vector3::Approximately(generator->GetSpawnDirection(), branch, 1e-3f));
    EXPECT_TRUE(Vector3::Approximately(generator->GetMoveDirection(), branch, 1e-3f));
    EXPECT_TRUE(Vector3::Approximately(player->transform().forward(), branch, 0.05f));
    EXPECT_NEAR(Height(), Ground(), 0.05f) << "on the branch's surface";
}

// A jump timed to be at its top over the turn volume, with the turn asked for: the vehicle turns
// in the air instead of sailing over the volume and running off the junction's end.
// A tap fires, unless it lands on a button (the pause button pauses); a swipe steers and fires not.
TEST_F(RunDriverScene, ATapFiresAndATapOnTheHudsPauseButtonPauses) {
    // Started as a player starts it, so the menu has made way for the HUD.
    GameObject* play = engine.ActiveScene().FindPath("Game/Canvas/MainMenu/Play");
    ASSERT_TRUE(play && Velmora::Testing::TapWidget(*play));
    Step();
    ASSERT_TRUE(game->IsGameActive());
    WithoutCollidables();
    Step(30);
    auto* shots = player->GetComponent<Velmora::Player::ProjectileManager>();
    ASSERT_TRUE(shots && shots->CanFire());
    auto touch = [&](Vector2 from, Vector2 to) {
        DeviceInput::Apply({InputEvent::Kind::Touch, Key::None, 1, false, TouchPhase::Began, from, {}});
        Step();
        DeviceInput::Apply({InputEvent::Kind::Touch, Key::None, 1, false, TouchPhase::Ended, to, {}});
        Step(2);
    };
    GameObject* pause = engine.ActiveScene().FindPath("Game/Canvas/HUD/Pause");
    ASSERT_TRUE(pause);
    Vector2 button{-1, -1};
    std::vector<UiNode> nodes;
    for (Canvas* canvas : Canvas::Roots()) {
        nodes.clear();
        canvas->Layout(Screen::size(), nodes);
        for (const UiNode& n : nodes)
            if (n.object == pause) button = {n.rect.x + n.rect.width / 2, n.rect.y + n.rect.height / 2};
    }
    ASSERT_GE(button.x, 0) << "the pause button is laid out";
    touch(button, button);
    EXPECT_TRUE(game->IsGamePaused());
    EXPECT_TRUE(shots->CanFire()) << "the button's tap is no shot";
    GameObject* resume = engine.ActiveScene().FindPath("Game/Canvas/Pause/Resume");
    ASSERT_TRUE(resume && Velmora::Testing::TapWidget(*resume));
    Step();
    ASSERT_FALSE(game->IsGamePaused());

    Vector2 middle = Screen::size() * 0.5f;
    touch(middle, middle + Vector2{0, -200});
    EXPECT_TRUE(shots->CanFire()) << "a swipe up jumps";
    EXPECT_EQ(EventSystem::Raycast(middle, Screen::size()), nullptr) << "no button in the middle";
    touch(middle, middle + Vector2{4, 3});
    EXPECT_FALSE(shots->CanFire()) << "a tap fires";
    EXPECT_TRUE(game->IsGameActive());
}

TEST_F(RunDriverScene, AJumpOverTheTurnVolumeStillTurns) {
    Start();
    WithoutCollidables();
    const float toTop = std::sqrt(2 * player->jumpHeight / std::fabs(player->gravity));
    const Velmora::InfiniteObjects::PlatformObject* asked = nullptr;
    bool jumped = false, turnedInAir = false;
    Vector3 heading = generator->GetSpawnDirection(), branch;
    for (int frames = 0; game->IsGameActive() && frames < 60 * 90; ++frames) {
        if (!Vector3::Approximately(generator->GetSpawnDirection(), heading, 1e-4f)) {
            turnedInAir = player->InAir();
            break;
        }
        auto* junction = generator->GetTurnPlatform(ObjectLocation::Center);
        auto along = [&](const Transform& t) {
            return Vector3::Dot(t.position() - player->transform().position(), player->transform().forward());
        };
        if (junction && !asked && along(junction->transform()) < driver->turnRequestDistance * 0.5f) {
            Press(junction->rightTurn ? Key::RightArrow : Key::LeftArrow);
            branch = junction->transform().right() * (junction->rightTurn ? 1.0f : -1.0f);
            asked = junction;
            continue;
        }
        auto* volume = asked ? asked->GetComponentInChildren<Velmora::Player::TurnTrigger>() : nullptr;
        if (volume && !jumped && !player->InAir() &&
            along(volume->transform()) < driver->ForwardSpeed() * toTop) {
            Press(Key::UpArrow);
            jumped = true;
            continue;
        }
        if (jumped)
            Step();
        else
            StepJumpingHoles();
    }
    ASSERT_TRUE(asked && jumped) << "no junction within 90 s";
    EXPECT_TRUE(turnedInAir) << asked->gameObject().name;
    EXPECT_TRUE(Vector3::Approximately(generator->GetSpawnDirection(), branch, 1e-3f));
    Seconds(1);
    EXPECT_TRUE(game->IsGameActive());
}

// Every kind of turn piece the track lays, steered through as a player would, jumping the holes on
// the way: the vehicle runs on along each branch, on its surface.
TEST_F(RunDriverScene, EveryKindOfJunctionAndCurveIsDrivenThrough) {
    Start();
    WithoutCollidables();
    std::set<std::string> kinds;
    const Velmora::InfiniteObjects::PlatformObject* asked = nullptr;
    int frames = 0;
    auto kind = [](const std::string& name) { return name.substr(name.find(' ') + 1); };
    Vector3 heading = generator->GetSpawnDirection();
    while (game->IsGameActive() && frames < 60 * 600 && kinds.size() < 5) {
        // Pieces come from pools: a new heading means the next junction is a new one.
        if (!Vector3::Approximately(generator->GetSpawnDirection(), heading, 1e-4f)) asked = nullptr;
        heading = generator->GetSpawnDirection();
        auto* junction = generator->GetTurnPlatform(ObjectLocation::Center);
        if (junction && junction != asked && !player->followCurve &&
            Vector3::Dot(junction->transform().position() - player->transform().position(), heading) <
                driver->turnRequestDistance * 0.5f) {
            // Both ways in turn where the junction has both.
            bool right = junction->rightTurn && (!junction->leftTurn || kinds.size() % 2 == 0);
            Press(right ? Key::RightArrow : Key::LeftArrow);
            asked = junction;
            kinds.insert(kind(junction->gameObject().name));
        }
        StepJumpingHoles();
        ++frames;
        if (!player->InAir() && game->IsGameActive()) {
            ASSERT_LT(std::fabs(Height() - Ground()), 0.05f) << frames;
        }
    }
    EXPECT_TRUE(game->IsGameActive()) << "after " << frames << " frames, " << player->totalMoveDistance
                                      << " units, on " << player->GetPlatform()->gameObject().name;
    EXPECT_EQ(kinds.size(), 5u) << "left, right and T junctions, left and right curves";
}

// The tutorial's opening stretch, switched on from the run menu: each lesson is up while the vehicle
// runs towards what it is about, the last once it has turned at the junction the stretch ends at, and
// the generated track follows on from the junction's branch.
TEST_F(RunDriverScene, TheTutorialStretchTeachesEachMoveAndTheTrackRunsOnAfterIt) {
    GameObject* toggle = GameObject::Find("TutorialToggle");
    ASSERT_TRUE(toggle);
    auto* label = toggle->GetComponentInChildren<Text>();
    ASSERT_TRUE(label);
    EXPECT_EQ(label->text, "TUTORIAL: OFF");
    Press(Key::U);
    Step();
    ASSERT_TRUE(game->showTutorial);
    EXPECT_EQ(label->text, "TUTORIAL: ON");
    Start();
    auto* gui = GUIManager::instance.Get();
    ASSERT_TRUE(gui && gui->tutorialPanel && gui->tutorialLabelText);
    std::vector<std::string> lessons;
    bool shown = false, turned = false;
    // The stretch is 170 units long and ends at a junction; the generated track after it is not what
    // this test steers.
    for (int i = 0; i < 60 * 25 && game->IsGameActive() && player->totalMoveDistance < 200; ++i) {
        // Through what the lessons stand before, over the hole and round the junction's turn.
        player->reviveTime = Time::time();
        auto* junction = generator->GetTurnPlatform(ObjectLocation::Center);
        if (junction && !turned &&
            Vector3::Dot(junction->transform().position() - player->transform().position(),
                         player->transform().forward()) < driver->turnRequestDistance * 0.5f) {
            Press(Key::LeftArrow);
            turned = true;
        } else {
            StepJumpingHoles();
        }
        bool now = gui->tutorialPanel->activeSelf();
        if (now && !shown) lessons.push_back(gui->tutorialLabelText->text);
        shown = now;
    }
    EXPECT_TRUE(game->IsGameActive())
        << player->totalMoveDistance << " units, on "
        << (player->GetPlatform() ? player->GetPlatform()->gameObject().name : "");
    EXPECT_GE(player->totalMoveDistance, 200) << "on past the stretch";
    using T = TutorialType;
    std::vector<std::string> expected;
    for (T t : {T::Strafe, T::Jump, T::Slide, T::Attack, T::Jump, T::Turn, T::GoodLuck})
        expected.push_back(GUIManager::TutorialText(t));
    EXPECT_EQ(lessons, expected);
    EXPECT_FALSE(shown) << "the last lesson goes once passed";
}

// A barrier brought down the centre lane as the track would bring it: met on the ground it is a
// hit; jumped at the right moment it passes under the vehicle.
TEST_F(RunDriverScene, AJumpClearsABarrierThatOtherwiseHits) {
    for (bool jump : {false, true}) {
        SetUp();
        Start();
        WithoutCollidables();
        GameObject* barrier = Instantiate(*engine.Templates().Find("Barrier", true));
        barrier->transform().SetPosition({0, 0, 12});
        bool jumped = false;
        for (int i = 0; i < 120; ++i) {
            float z = barrier->transform().position().z;
            if (jump && !jumped && z < 4) {
                Press(Key::UpArrow);
                jumped = true;
            } else {
                Step();
            }
            barrier->transform().SetPosition({0, 0, z - driver->ForwardSpeed() / 60});
        }
        EXPECT_EQ(driver->RecentHits(), jump ? 0 : 1) << (jump ? "jumped" : "on the ground");
        EXPECT_TRUE(game->IsGameActive()) << "one hit is a stumble";
        TearDown();
    }
}

TEST_F(RunDriverScene, APitEndsTheRunAfterTheFrameWait) {
    Start();
    GameObject* pit = GameObject::Create("Pit");
    pit->SetLayer(Layers::NameToLayer("Trigger"));
    pit->transform().SetPosition(player->transform().position());
    auto* volume = pit->AddComponent<BoxCollider>();
    volume->SetTrigger(true);
    volume->SetSize({6, 4, 4});
    pit->AddComponent<Velmora::Player::DeathTrigger>();
    Step(3);
    EXPECT_FALSE(game->IsGameActive());
    Seconds(2.2f);
    EXPECT_EQ(Velmora::Game::GUIManager::instance->GetGUIState(), GUIState::EndGame);
}

// A vehicle that leaves the track (a curve not taken, a junction's end) falls until the run ends as
// a pit: nothing below the track catches it, not even the scene's start ground.
TEST_F(RunDriverScene, AVehicleWithNoTrackUnderItFallsAndTheRunEndsAsAPit) {
    Start();
    std::vector<InfiniteObjectGenerator::PlacedPiece> placed;
    generator->GetPlacedPieces(placed);
    for (const auto& piece : placed)
        if (piece.type == ObjectType::Platform)
            const_cast<Velmora::InfiniteObjects::InfiniteObject*>(piece.object)->Deactivate();
    int frames = 0;
    while (game->IsGameActive() && frames < 60 * 10) {
        Step();
        ++frames;
    }
    EXPECT_FALSE(game->IsGameActive()) << "still running at height " << Height();
    EXPECT_EQ(game->runLog().cause, GameOverType::Pit);
}

// A run ended at a junction the player did not steer through; the restart lays a fresh track in
// front of the vehicle, which runs on.
TEST_F(RunDriverScene, ARestartAfterAJunctionRunsOnAFreshTrack) {
    Start();
    for (int i = 0; i < 60 * 120 && game->IsGameActive(); ++i) {
        player->reviveTime = Time::time();
        Step();
    }
    ASSERT_FALSE(game->IsGameActive());
    Seconds(2.2f);
    game->RestartGame(true);
    Step();
    ASSERT_TRUE(game->IsGameActive());
    EXPECT_TRUE(Vector3::Approximately(generator->GetSpawnDirection(), Vector3::Forward(), 1e-4f));
    EXPECT_FALSE(generator->AreObjectSpawnsStopped());
    Seconds(3);
    EXPECT_TRUE(game->IsGameActive());
    EXPECT_GT(player->totalMoveDistance, 20);
}

// A bar across the lane at head height, brought down the lane as the track would bring it: met
// upright it is a hit (a duck obstacle); slid under, the lowered vehicle passes beneath it.
TEST_F(RunDriverScene, ASlidePassesUnderABarThatOtherwiseHits) {
    for (bool slide : {false, true}) {
        SetUp();
        Start();
        WithoutCollidables();
        GameObject* bar = GameObject::Create("Bar");
        bar->SetLayer(Layers::NameToLayer("Obstacle"));
        auto* volume = bar->AddComponent<BoxCollider>();
        volume->SetTrigger(true);
        volume->SetSize({2, 1, 0.4f});
        volume->SetCenter({0, 1.7f, 0});
        bar->AddComponent<Velmora::InfiniteObjects::ObstacleObject>();
        bar->transform().SetPosition({0, 0, 12});
        bool slid = false;
        for (int i = 0; i < 120; ++i) {
            float z = bar->transform().position().z;
            if (slide && !slid && z < 5) {
                Press(Key::DownArrow);
                slid = true;
            } else {
                Step();
            }
            bar->transform().SetPosition({0, 0, z - driver->ForwardSpeed() / 60});
        }
        EXPECT_EQ(driver->RecentHits(), slide ? 0 : 1) << (slide ? "slid" : "upright");
        TearDown();
    }
}

} // namespace
