#include "CollidableFixture.h"

#include "platform/media/Animation.h"
#include "platform/media/AudioSource.h"
#include "player/PlayerAnimation.h"
#include "player/ProjectileManager.h"
#include "player/ProjectileObject.h"

namespace Velmora::Testing {
namespace {

struct Hit {
    ObstacleObject* obstacle;
    Vector3 point;
};

class ObstacleTest : public CollidableFixture {
protected:
    std::vector<Hit> hits;

    void LoadTrack(int count = 2) {
        CollidableFixture::LoadTrack(count);
        game->OnObstacleCollision.Add([this](ObstacleObject* o, Vector3 p) { hits.push_back({o, p}); });
    }
    // A 2 x 1 x 1 block in the centre lane, `along` units into the first platform.
    ObstacleObject* Block(float along, bool canRunOnTop = false, bool destructible = false) {
        GameObject* t = Template<ObstacleObject>("Block " + std::to_string(++made), "Obstacle", {2, 1, 1});
        auto* o = t->GetComponent<ObstacleObject>();
        o->canRunOnTop = canRunOnTop;
        o->isDestructible = destructible;
        return Place<ObstacleObject>(*t, platforms[0], along, 2);
    }
    int made = 0;
};

TEST_F(ObstacleTest, ThePlayerFromTheSideIsReportedFromAboveRidesOnTopWhenAllowed) {
    struct Case {
        bool canRunOnTop;
        float runnerHeight; // of the runner's node over the platform
        bool reported;
    };
    // The runner's capsule reaches from 0.5 to 2.5 over its node; the block is 1 high.
    for (Case c :
         {Case{false, 0, true}, Case{true, 0, true}, Case{false, 0.6f, true}, Case{true, 0.6f, false}}) {
        SCOPED_TRACE(testing::Message() << c.canRunOnTop << " at " << c.runnerHeight);
        Fresh();
        platforms.clear();
        hits.clear();
        LoadTrack();
        Runner().SetPosition({0, c.runnerHeight, 0});
        // Riding on top shows the vehicle running.
        auto* clips = Player()->gameObject().AddComponent<Animation>();
        AnimationClip run;
        run.name = "Run";
        run.length = 1;
        clips->AddClip(run);
        auto* look = Player()->gameObject().AddComponent<Player::PlayerAnimation>();
        look->Init();
        ObstacleObject* block = Block(6, c.canRunOnTop);
        Drive(1);
        ASSERT_EQ(hits.size(), c.reported ? 1u : 0u);
        EXPECT_EQ(clips->IsPlaying("Run"), !c.reported);
        EXPECT_EQ(block->gameObject().layer(), Layers::NameToLayer(c.reported ? "Obstacle" : "Platform"));
        EXPECT_TRUE(game->IsGameActive());
        if (!c.reported) continue;
        EXPECT_EQ(hits[0].obstacle, block);
        // The point of the runner's bounds nearest the block's foot: its front, at its lowest.
        Bounds runner = Player()->GetComponent<CapsuleCollider>()->bounds();
        EXPECT_NEAR(hits[0].point.z, runner.max().z, 0.3f);
        EXPECT_NEAR(hits[0].point.y, runner.min().y, 1e-3f);
        EXPECT_NEAR(hits[0].point.x, 0, 1e-3f);
    }
}

TEST_F(ObstacleTest, AHitObstacleReportsAgainOnTheNextEntryAndIsBackToNormalAfterItsRelease) {
    LoadTrack();
    ObstacleObject* block = Block(4);
    Drive(0.4f); // the block is around the runner now
    ASSERT_EQ(hits.size(), 1u);
    // Out of it again (the track moved back) and in once more.
    Drive(0.4f, -10);
    EXPECT_EQ(hits.size(), 1u);
    Drive(0.4f);
    EXPECT_EQ(hits.size(), 2u);

    // A ridden obstacle goes back to its own layer when released.
    platforms[0]->Deactivate();
    EXPECT_FALSE(block->IsActive());
    GameObject* t = Template<ObstacleObject>("Ramp", "Obstacle", {2, 1, 1});
    t->GetComponent<ObstacleObject>()->canRunOnTop = true;
    auto* ramp = Place<ObstacleObject>(*t, platforms[1], 0, 2);
    Runner().SetPosition({0, 0.6f, 0});
    Drive(2.5f);
    ASSERT_EQ(ramp->gameObject().layer(), Layers::NameToLayer("Platform"));
    platforms[1]->Deactivate();
    EXPECT_EQ(ramp->gameObject().layer(), Layers::NameToLayer("Obstacle"));
    EXPECT_EQ(hits.size(), 2u);
}

TEST_F(ObstacleTest, AShotDestroysADestructibleObstacleWhichThenLetsThePlayerThrough) {
    struct Case {
        bool destructible;
        bool reported;
    };
    for (Case c : {Case{true, false}, Case{false, true}}) {
        SCOPED_TRACE(c.destructible);
        Fresh();
        platforms.clear();
        hits.clear();
        Build();
        GameObject* shot = engine->Templates().CreateObject("Shot");
        shot->AddComponent<SphereCollider>()->SetTrigger(true);
        shot->AddComponent<Rigidbody>()->SetKinematic(true);
        auto* projectile = shot->AddComponent<Player::ProjectileObject>();
        for (GameObject* r : characterTemplates)
            r->AddComponent<Player::ProjectileManager>()->projectilePrefab = projectile;
        Step();
        pool = GameObject::Create("Pool");
        platforms.push_back(MakePlatform(0));
        game->StartGame(false);
        game->OnObstacleCollision.Add([this](ObstacleObject* o, Vector3 p) { hits.push_back({o, p}); });
        ObstacleObject* block = Block(12, false, c.destructible);
        auto* gun = Player()->GetComponent<Player::ProjectileManager>();
        InFrame([gun] { gun->Fire(); });
        StepSeconds(1);
        ASSERT_EQ(gun->Pool().size(), 1u);
        EXPECT_FALSE(gun->Pool()[0]->IsActive()); // it hit the block and ended there
        EXPECT_LT(gun->Pool()[0]->DistanceTravelled(), 12.0f);
        EXPECT_EQ(block->CollidesWithPlayer(), !c.destructible);
        EXPECT_TRUE(block->IsActive()); // it stays where it is
        Drive(1.5f);
        EXPECT_EQ(hits.size(), c.reported ? 1u : 0u);

        // Released and used again, it reacts to the player as new.
        platforms[0]->Deactivate();
        EXPECT_TRUE(block->CollidesWithPlayer());
    }
}

class MovingObstacleTest : public ObstacleTest {
protected:
    struct Drive {
        float startMoveSquaredDistance = 0;
        bool moveTowardsPlayer = false;
        bool lookAtPlayer = false;
        float yaw = 180; // facing the runner
        float forwardSpeed = 10;
        float horizontalSpeed = 0.1f;
    };
    // A car on the second platform, `lane` steps across, driving down the track towards the runner.
    MovingObstacleObject* Car(const Drive& d, int laneMask = 2) {
        GameObject* t =
            Template<MovingObstacleObject>("Car " + std::to_string(++made), "Obstacle", {1.5f, 1, 3});
        auto* body = t->AddComponent<Rigidbody>();
        body->SetUseGravity(false);
        body->SetConstraints(
            int(RigidbodyConstraints::FreezePositionY) | int(RigidbodyConstraints::FreezeRotation));
        auto* sound = t->AddComponent<AudioSource>();
        sound->playOnAwake = false;
        sound->clip = AudioClipRef("run loop");
        auto* m = t->GetComponent<MovingObstacleObject>();
        m->startMoveSquaredDistance = d.startMoveSquaredDistance;
        m->moveTowardsPlayer = d.moveTowardsPlayer;
        m->lookAtPlayer = d.lookAtPlayer;
        m->forwardSpeed = d.forwardSpeed;
        m->horizontalSpeed = d.horizontalSpeed;
        GameObject* copy = Instantiate(*t);
        auto* car = copy->GetComponent<MovingObstacleObject>();
        car->SetParent(&pool->transform());
        PlatformObject* on = platforms[1];
        Vector3 lane = car->GetSpawnSlot(Vector3{LaneWidth, 0, 0}, laneMask);
        car->Orient(on, on->transform().position() + Vector3{0, 0, 10} + lane,
                    Quaternion::Euler(0, d.yaw, 0));
        car->Activate();
        return car;
    }
    float CarZ(MovingObstacleObject* car) const { return car->transform().position().z; }
};

TEST_F(MovingObstacleTest, ItWaitsUntilThePlayerIsNearOnTheSameStraight) {
    struct Case {
        float startMoveSquaredDistance;
        float yaw;
        bool movesAtOnce, movesWhenNear;
    };
    const Case cases[] = {
        {0, 180, true, true},    // from its placement on
        {100, 180, false, true}, // facing the runner, waits for 10 units
        {100, 0, false, true},   // facing away, still on the straight
        {100, 90, false, false}, // across the track: never
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.startMoveSquaredDistance << " yaw " << c.yaw);
        Fresh();
        platforms.clear();
        LoadTrack();
        MovingObstacleObject* car =
            Car({.startMoveSquaredDistance = c.startMoveSquaredDistance, .yaw = c.yaw});
        Step(3);
        EXPECT_EQ(car->IsMoving(), c.movesAtOnce);
        float z = CarZ(car);
        if (!c.movesAtOnce) {
            Step(10);
            EXPECT_NEAR(CarZ(car), z, 1e-3f);
            // The track brings it to 9 units off.
            ObstacleTest::Drive(2.2f);
            EXPECT_EQ(car->IsMoving(), c.movesWhenNear);
            EXPECT_EQ(car->GetComponent<AudioSource>()->isPlaying(), c.movesWhenNear);
        } else {
            Step(10);
            // Along its own forward axis: towards the runner.
            EXPECT_NEAR(CarZ(car), z - 10 * 10 * Frame, 0.3f);
        }
    }
}

TEST_F(MovingObstacleTest, SteeringIntoThePlayersLaneItHitsThePlayerOnceAndStops) {
    LoadTrack();
    MovingObstacleObject* car = Car({.moveTowardsPlayer = true, .horizontalSpeed = 0.05f}, 1); // left lane
    ASSERT_NEAR(car->transform().position().x, -LaneWidth, 1e-3f);
    Step(20);
    EXPECT_NEAR(car->transform().position().x, -LaneWidth + 20 * 0.05f, 0.06f);
    StepSeconds(1);
    EXPECT_NEAR(car->transform().position().x, 0, 1e-3f);
    StepSeconds(2.5f);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].obstacle, car);
    EXPECT_FALSE(car->IsMoving());
    EXPECT_FALSE(car->CollidesWithPlayer());
    float z = CarZ(car);
    Step(10);
    EXPECT_NEAR(CarZ(car), z, 0.05f);
}

TEST_F(MovingObstacleTest, LookingAtThePlayerItStopsAndTurnsHarmlessOncePast) {
    LoadTrack();
    MovingObstacleObject* car = Car({.lookAtPlayer = true, .forwardSpeed = 15});
    StepSeconds(0.5f);
    EXPECT_TRUE(car->IsMoving());
    StepSeconds(2);
    // It ran into the runner once, drove through and stopped in the first frame it was further off.
    EXPECT_EQ(hits.size(), 1u);
    EXPECT_FALSE(car->IsMoving());
    EXPECT_FALSE(car->CollidesWithPlayer());
    EXPECT_LT(std::abs(CarZ(car)), 3.0f);
    float z = CarZ(car);
    StepSeconds(0.5f);
    EXPECT_NEAR(CarZ(car), z, 0.5f);
}

TEST_F(MovingObstacleTest, PausingFreezesTheCarAndResumingDrivesOn) {
    LoadTrack();
    MovingObstacleObject* car = Car({});
    StepSeconds(0.2f);
    ASSERT_TRUE(car->IsMoving());
    game->PauseGame(true);
    auto* body = car->GetComponent<Rigidbody>();
    EXPECT_TRUE(body->isKinematic());
    EXPECT_FALSE(car->enabled());
    float z = CarZ(car);
    StepSeconds(1);
    EXPECT_NEAR(CarZ(car), z, 1e-3f);
    game->PauseGame(false);
    EXPECT_FALSE(body->isKinematic());
    EXPECT_TRUE(car->enabled());
    StepSeconds(0.5f);
    EXPECT_LT(CarZ(car), z - 3);

    // Released, it stops and no longer hears the pause.
    platforms[1]->Deactivate();
    EXPECT_FALSE(car->IsMoving());
    game->PauseGame(true);
    EXPECT_FALSE(body->isKinematic());
}

} // namespace
} // namespace Velmora::Testing
