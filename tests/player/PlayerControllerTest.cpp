// The vehicle's lane, turn and curve rules and the tilt input, on a small hand-built track: a
// junction platform under the vehicle and a generator that records the branch it is asked for.

#include "player/PlayerController.h"
#include "generator/InfiniteObjectGenerator.h"
#include "objects/PlatformObject.h"
#include "objects/PowerUpManager.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Layers.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "player/InputController.h"
#include "player/TurnTrigger.h"

#include <gtest/gtest.h>

#include <optional>

using namespace Velmora::Platform;
using namespace Velmora::Game;
using Velmora::InfiniteObjects::PlatformObject;
using Velmora::Player::InputController;
using Velmora::Player::PlayerController;

namespace {

// Takes the generator's place on the track: it spawns nothing and keeps the last branch request
// for the tests to read. It reports success exactly when the request is flagged as made above a
// turn, so a test steers the answer by what it puts under the vehicle.
class BranchRecorder : public Velmora::InfiniteGenerator::InfiniteObjectGenerator {
    VELMORA_COMPONENT(BranchRecorder)
public:
    struct Ask {
        Vector3 direction;
        bool right;
        bool aboveTurn;
    };
    // Empty until a branch is asked for. Tests that call for several turns reset it in between, so
    // that an old request cannot pass for a new one.
    std::optional<Ask> asked;
    // Overridden with an empty body so that the base class's own start-up does not run.
    void OnStart() override {}
    // The third argument is ignored. The offset is an output and is set to zero, so that the
    // caller does not go on with whatever it held before.
    bool UpdateSpawnDirection(Vector3 d, bool, bool right, bool above, Vector3& offset) override {
        asked = Ask{d, right, above};
        offset = Vector3::Zero();
        return above;
    }
};
VELMORA_REGISTER_COMPONENT(BranchRecorder)

class PlayerRules : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetEcho(false);
        generator = GameObject::Create("Track")->AddComponent<BranchRecorder>();
        // With lanes 2 apart and the centre lane at x = 0, the lanes lie at -2, 0 and 2, the
        // numbers the lane tests expect.
        generator->slotDistance = 2;
        GameObject* vehicle = GameObject::Create("Vehicle");
        vehicle->SetLayer(Layers::NameToLayer("Player"));
        vehicle->AddComponent<CapsuleCollider>()->SetCenter({0, 1, 0});
        body = vehicle->AddComponent<Rigidbody>();
        player = vehicle->AddComponent<PlayerController>();
        input = GameObject::Create("Input")->AddComponent<InputController>();
        // Lies at the origin, under the vehicle, with both branches open. Tests that need another
        // footing switch it off or add further pieces.
        junction = Platform(true, true, 0);
    }
    void TearDown() override { Log::SetEcho(true); }
    // Builds a 12 by 12 piece whose top face is at y = 0: the box is 1 high and its centre sits
    // 0.5 below the pivot. A piece with neither branch is marked straight; the two flags and that
    // mark must agree, so a test that changes a flag later has to keep them consistent itself.
    PlatformObject* Platform(bool left, bool right, float z) {
        GameObject* go = GameObject::Create("Piece");
        go->SetLayer(Layers::NameToLayer("Platform"));
        go->transform().SetPosition({0, 0, z});
        auto* box = go->AddComponent<BoxCollider>();
        box->SetSize({12, 1, 12});
        box->SetCenter({0, -0.5f, 0});
        auto* p = go->AddComponent<PlatformObject>();
        p->leftTurn = left;
        p->rightTurn = right;
        p->straight = !left && !right;
        return p;
    }
    // Kept apart from SetUp so that a test can change settings first; the first test relies on
    // this. One frame runs afterwards, so the checks see the vehicle after its first update.
    void Init() {
        player->Init();
        engine.Step(1.0f / 60);
    }

    // Declared first, so it exists before SetUp creates the first object. The pointers below are
    // plain references into the scene, and the fixture deletes none of them.
    Engine engine;
    BranchRecorder* generator = nullptr;
    Rigidbody* body = nullptr;
    PlayerController* player = nullptr;
    InputController* input = nullptr;
    PlatformObject* junction = nullptr;
};

TEST_F(PlayerRules, SetUpMendsOldSettingsAndTheBodyAndWaitsSwitchedOff) {
    // Each new setting is 0 while its old counterpart holds a value. That is the state in which
    // the old value is carried over: 7 becomes the jump height and -30 the gravity.
    player->jumpHeight = 0;
    player->jumpForce = 7;
    player->gravity = 0;
    player->jumpDownwardForce = -30;
    body->SetUseGravity(true);
    body->SetKinematic(false);
    // Has to exist before Init, because the messages are written while the player sets itself up.
    LogCapture log;
    Init();
    EXPECT_EQ(player->jumpHeight, 7);
    EXPECT_EQ(player->gravity, -30);
    EXPECT_FALSE(body->useGravity());
    EXPECT_TRUE(body->isKinematic());
    for (const char* line : {"PlayerController.jumpForce is deprecated. Use jumpHeight instead.",
                             "PlayerController.jumpDownwardForce is deprecated. Use gravity instead.",
                             "The rigidbody no longer needs to use gravity. Disabling.",
                             "The rigidbody should be kinematic. Enabling."})
        EXPECT_TRUE(log.Contains(line)) << line;
    EXPECT_FALSE(player->enabled());
    // The last turn is dated one whole prevention interval before time zero rather than at zero,
    // so at the start of a run that interval already lies behind the vehicle.
    EXPECT_EQ(player->turnTime, -player->simultaneousTurnPreventionTime);
}

TEST_F(PlayerRules, LaneChangesClampAndAVehicleInTheAirKeepsItsLane) {
    Init();
    player->ChangeSlots(false);
    // The second step to the left has no lane to go to and is clamped: the target stays at -2
    // instead of reaching -4.
    player->ChangeSlots(false);
    EXPECT_EQ(player->GetCurrentSlotPosition(), SlotPosition::Left);
    EXPECT_FLOAT_EQ(player->targetPosition.x, -2);
    // The flag is set by hand. In the air a lane request leaves both the slot and the target as
    // they were, and is not kept for the landing either: once the flag is back, the slot below is
    // still Left.
    player->onGround = false;
    player->ChangeSlots(SlotPosition::Right);
    EXPECT_EQ(player->GetCurrentSlotPosition(), SlotPosition::Left);
    EXPECT_FLOAT_EQ(player->targetHorizontalPosition, -2);
    player->onGround = true;
    // From -2 a move of 10 would end at 8, and it stops at the outer lane, 2. The slot is not
    // updated by free movement, so it can differ from where the target lies.
    player->MoveHorizontally(10);
    EXPECT_FLOAT_EQ(player->targetHorizontalPosition, 2) << "free movement stays within the lanes";
    EXPECT_EQ(player->GetCurrentSlotPosition(), SlotPosition::Left);
}

TEST_F(PlayerRules, GameOverSwitchesTheVehicleOnOnlyInTheAir) {
    Init();
    struct Case {
        bool onGround, sliding;
        GameOverType cause;
        bool enabled;
        // Whether the jump speed of 4 set before the call survives it; otherwise it must be
        // exactly 0.
        bool keepsJumpSpeed;
    } cases[] = {{true, false, GameOverType::Wall, false, false},
                 {false, false, GameOverType::JumpObstacle, true, false},
                 {false, false, GameOverType::Pit, true, true},
                 {true, true, GameOverType::DuckObstacle, false, true}};
    // The cases share one vehicle, so their order matters: the third leaves it switched on, and
    // the fourth thereby shows that a game over on the ground also switches it off.
    for (const Case& c : cases) {
        player->onGround = c.onGround;
        player->isSliding = c.sliding;
        player->jumpSpeed = 4;
        player->GameOver(c.cause);
        EXPECT_EQ(player->enabled(), c.enabled) << static_cast<int>(c.cause);
        EXPECT_EQ(player->jumpSpeed, c.keepsJumpSpeed ? 4 : 0) << static_cast<int>(c.cause);
    }
}

// Leaving the centre takes a tilt beyond 0.25, while returning to it takes one below 0.15. Between
// the two the vehicle keeps the lane it has, so a hand trembling around one threshold does not
// make it swing to and fro. The last case shows that one reading moves one lane at most: from Left
// even 0.9 leads to Center, not to Right.
TEST_F(PlayerRules, TiltChangesLanesWithADeadBandAndHysteresis) {
    Init();
    input->freeHorizontalMovement = false;
    input->StartGame();
    struct Case {
        SlotPosition from;
        float tilt;
        SlotPosition to;
    } cases[] = {{SlotPosition::Center, 0.25f, SlotPosition::Center},
                 {SlotPosition::Center, 0.26f, SlotPosition::Right},
                 {SlotPosition::Center, -0.26f, SlotPosition::Left},
                 {SlotPosition::Right, 0.2f, SlotPosition::Right},
                 {SlotPosition::Right, 0.15f, SlotPosition::Right},
                 {SlotPosition::Right, 0.14f, SlotPosition::Center},
                 {SlotPosition::Left, -0.2f, SlotPosition::Left},
                 {SlotPosition::Left, -0.14f, SlotPosition::Center},
                 {SlotPosition::Left, 0.9f, SlotPosition::Center}};
    for (const Case& c : cases) {
        // Given a slot instead of a side, the call goes straight to that lane, which undoes what
        // the case before left behind.
        player->ChangeSlots(c.from);
        input->CheckHorizontalPosition(c.tilt);
        EXPECT_EQ(player->GetCurrentSlotPosition(), c.to) << static_cast<int>(c.from) << " tilt " << c.tilt;
    }
    // With free movement the same reading shifts the target instead of choosing a lane: 0.7 is far
    // beyond the dead band, yet the slot stays Center.
    input->freeHorizontalMovement = true;
    player->ChangeSlots(SlotPosition::Center);
    input->CheckHorizontalPosition(0.7f);
    EXPECT_FLOAT_EQ(player->targetHorizontalPosition, 0.7f);
    EXPECT_EQ(player->GetCurrentSlotPosition(), SlotPosition::Center);
}

TEST_F(PlayerRules, TurnsFollowTheRestrictionSwitches) {
    Init();
    // Lies in the same place as the junction, so exactly one of the two may be active at a time.
    auto* straight = Platform(false, false, 0);
    struct Case {
        bool restrict, toTrigger, autoTurn, overJunction, fromInput, request, asked;
        bool result;
        // No value means that the generator must not be asked at all; false means the left branch,
        // even though each call below asks for a right turn.
        std::optional<bool> right; // the branch asked of the generator
    } cases[] = {
        // A trigger over a junction goes its own way; over a straight the stored request wins.
        {true, false, false, true, false, false, true, true, true},
        {true, false, false, false, false, false, true, true, false},
        {true, false, true, false, false, false, true, true, true},
        // Restricted to the trigger: input is only stored, even over the junction.
        {true, true, false, true, true, false, true, false, std::nullopt},
        {true, true, false, true, false, false, true, true, false},
        // Unrestricted: every turn goes the way it is asked.
        {false, false, false, false, true, false, true, true, true},
    };
    for (const Case& c : cases) {
        player->restrictTurns = c.restrict;
        player->restrictTurnsToTurnTrigger = c.toTrigger;
        player->autoTurn = c.autoTurn;
        player->turnRightRequest = c.request;
        // Only the platform the case stands on is solid under the vehicle.
        junction->gameObject().SetActive(c.overJunction);
        straight->gameObject().SetActive(!c.overJunction);
        // Lets a frame pass with the new footing before Turn is called, as the request is checked
        // against the piece the vehicle stands on.
        engine.Step(1.0f / 60);
        generator->asked.reset();
        bool result = player->Turn(true, c.fromInput);
        EXPECT_EQ(result, c.result);
        ASSERT_EQ(generator->asked.has_value(), c.right.has_value());
        if (c.right) {
            EXPECT_EQ(generator->asked->right, *c.right);
            EXPECT_EQ(generator->asked->aboveTurn, c.overJunction);
            // The expected directions are world axes: the vehicle faces +z, so right is +x and
            // left is -x. This holds for the later cases only because the earlier turns have not
            // swung the vehicle itself round.
            EXPECT_TRUE(Vector3::Approximately(generator->asked->direction,
                                               Vector3::Right() * (*c.right ? 1.f : -1.f)));
        }
    }
}

TEST_F(PlayerRules, ATurnRightOverAJunctionHeadsAlongPlusX) {
    Init();
    ASSERT_TRUE(player->Turn(true, false));
    EXPECT_TRUE(Vector3::Approximately(player->targetRotation * Vector3::Forward(), Vector3::Right(), 1e-4f));
    player->restrictTurns = false;
    // No frame has run since the first turn, so the vehicle still faces +z and its left is -x.
    // Were the turn measured from the earlier target, +x, the result would be +z.
    ASSERT_TRUE(player->Turn(false, false));
    EXPECT_TRUE(Vector3::Approximately(player->targetRotation * Vector3::Forward(), Vector3::Left(), 1e-4f));
}

TEST_F(PlayerRules, CurvePointsWalkTheSegmentsOneAtATime) {
    Init();
    auto* curve = Platform(false, false, 0);
    // Two segments share four points. They join midway between the second and third, at (5, 0,
    // 10), which with the piece's position of (5, 0, 100) gives the (10, 0, 110) expected below.
    curve->controlPoints = {{0, 0, 0}, {0, 0, 10}, {10, 0, 10}, {10, 0, 20}};
    // Running totals, not lengths: the first segment ends at distance 10 and the second at 20,
    // which is also the curve's length.
    curve->curveIndexDistanceMap = {10, 20};
    curve->curveLength = 20;
    curve->transform().SetPosition({5, 0, 100});
    player->SetPlatform(curve);
    EXPECT_EQ(player->curveTime, 0);
    EXPECT_TRUE(player->followCurve);
    EXPECT_TRUE(Vector3::Approximately(player->GetCurvePoint(0, true), {5, 0, 100}));
    // Exactly at the segment's end the point stays on it: the shared midpoint.
    EXPECT_TRUE(Vector3::Approximately(player->GetCurvePoint(10, true), {10, 0, 110}));
    EXPECT_EQ(player->curveDistanceMapIndex, 0);
    // Far past it, one segment per call.
    player->GetCurvePoint(30, true);
    EXPECT_EQ(player->curveDistanceMapIndex, 1);
    EXPECT_TRUE(Vector3::Approximately(player->GetCurvePoint(20, true), {15, 0, 120}));
    EXPECT_EQ(player->curveDistanceMapIndex, 1);
}

TEST_F(PlayerRules, ACurvedJunctionIsFollowedOnlyOnceTurned) {
    Init();
    junction->controlPoints = {{0, 0, 0}, {0, 0, 5}, {5, 0, 5}};
    junction->curveIndexDistanceMap = {8};
    junction->curveLength = 8;
    player->SetPlatform(junction);
    // The piece offers branches, so standing on it does not yet decide that the vehicle takes the
    // bend.
    EXPECT_FALSE(player->followCurve);
    Quaternion before = player->targetRotation;
    player->restrictTurns = false;
    EXPECT_TRUE(player->Turn(true, false));
    EXPECT_TRUE(player->followCurve);
    // The target rotation stays as it was, since the curve itself brings the vehicle round; a
    // quarter turn on top would be one too many. Forward vectors are compared because a quaternion
    // and its negative describe the same rotation.
    EXPECT_TRUE(
        Vector3::Approximately(before * Vector3::Forward(), player->targetRotation * Vector3::Forward()));
}

// At a seam the driver's ground ray can touch a curve for a frame: the curve just left, or one
// not yet moved along. Neither may stand in for the track's line afterwards, or the next lane
// change is taken from where the vehicle is and puts it a lane further out.
TEST_F(PlayerRules, ACurveTouchedAtASeamLeavesTheLanesWhereTheyWere) {
    Init();
    auto* curve = Platform(false, false, 0);
    curve->controlPoints = {{0, 0, 0}, {0, 0, 10}, {10, 0, 10}};
    curve->curveIndexDistanceMap = {14};
    curve->curveLength = 14;
    auto* straight = Platform(false, false, 20);
    auto laneChange = [&](bool right) {
        player->ChangeSlots(right);
        // The driver eases the vehicle onto its target.
        player->transform().SetPosition({player->targetPosition.x, 0, player->targetPosition.z});
        return player->targetPosition.x;
    };
    EXPECT_FLOAT_EQ(laneChange(true), 2);

    player->SetPlatform(curve);
    player->SetPlatform(straight);
    // Here -1 stands for no curve being under way, while 0 means one that has just begun.
    EXPECT_EQ(player->curveTime, -1);
    EXPECT_FALSE(player->followCurve);
    EXPECT_FLOAT_EQ(laneChange(false), 0);
    EXPECT_FLOAT_EQ(laneChange(false), -2);

    // A curve followed and left lies behind the vehicle: touching it again changes nothing.
    player->SetPlatform(curve);
    // Puts the vehicle halfway along the curve, 7 of 14, without driving it there. This progress
    // sets the curve apart from the one merely touched above.
    player->curveMoveDistance = 7;
    player->curveTime = 0.5f;
    player->SetPlatform(straight);
    ASSERT_EQ(player->curveTime, -1);
    // After a followed curve the lanes need not be centred on x = 0 any more, so the next check
    // compares two lane changes, Left to Center and Center to Right, instead of fixed positions.
    float line = laneChange(true);
    player->SetPlatform(curve);
    EXPECT_EQ(player->GetPlatform(), straight);
    EXPECT_EQ(player->curveTime, -1);
    EXPECT_FLOAT_EQ(laneChange(true) - line, 2);
    // Once on the next piece, that curve may come round again from the pool.
    player->SetPlatform(Platform(false, false, 40));
    player->SetPlatform(curve);
    EXPECT_EQ(player->GetPlatform(), curve);
    EXPECT_EQ(player->curveTime, 0);
}

TEST_F(PlayerRules, ATurnVolumeTurnsOncePerPassage) {
    Init();
    // Leaves the right branch alone open, so the way the volume turns the vehicle is known in
    // advance.
    junction->leftTurn = false;
    GameObject* volume = GameObject::Create("Turn");
    volume->transform().SetParent(&junction->transform(), false);
    auto* trigger = volume->AddComponent<Velmora::Player::TurnTrigger>();
    engine.Step(1.0f / 60);
    Collider& vehicle = *player->GetComponent<Collider>();
    player->restrictTurns = false;
    // The handlers are called by hand, so the outcome does not depend on the vehicle really
    // overlapping the volume.
    trigger->OnTriggerEnter(vehicle);
    ASSERT_TRUE(generator->asked);
    EXPECT_TRUE(generator->asked->right) << "a junction with one branch always turns that way";
    generator->asked.reset();
    trigger->OnTriggerEnter(vehicle);
    EXPECT_FALSE(generator->asked) << "the same passage";
    trigger->OnTriggerExit(vehicle);
    trigger->OnTriggerEnter(vehicle);
    EXPECT_TRUE(generator->asked);
    generator->asked.reset();
    Collider& other = *junction->GetComponent<Collider>();
    // The volume is made ready again first. Otherwise the silence after the next call could come
    // from the passage already used up and would prove nothing about the layer.
    trigger->OnTriggerExit(vehicle);
    trigger->OnTriggerEnter(other);
    EXPECT_FALSE(generator->asked) << "only the player's layer turns";
}

} // namespace
