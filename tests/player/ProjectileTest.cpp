/*
 * Fires projectiles from a running character and checks when a shot is allowed, how it flies, what
 * ends it and how projectiles are reused. LoadWithGun has to come first in each test: it fits the
 * character templates with a projectile manager before the run's first frame and then starts the
 * game. Shots are fired inside a frame and appear one frame later, so the tests step the engine
 * before they look at the manager's pool. A projectile in the pool is either active, and thus in
 * flight, or idle and waiting for reuse.
 */
#include "../game/RunFixture.h"

#include "platform/core/Layers.h"
#include "player/ProjectileManager.h"
#include "player/ProjectileObject.h"

#include <set>

namespace Velmora::Testing {
namespace {

using Player::ProjectileManager;
using Player::ProjectileObject;

// With the defaults a shot flies for 2.5 s, 50 units at 20 a second, which is five times the
// reload time. Tests name just the values they change.
struct ShotSetup {
    float reloadTime = 0.5f;
    float fireDelay = 0;
    float speed = 20;
    float destroyDistance = 50;
};

class ProjectileTest : public RunFixture {
protected:
    ProjectileManager* gun = nullptr;

    // A run whose character carries a projectile manager, running and one frame in.
    void LoadWithGun(const ShotSetup& s = {}) {
        Build();
        GameObject* shot = engine->Templates().CreateObject("Shot");
        shot->AddComponent<SphereCollider>()->SetTrigger(true);
        shot->GetComponent<SphereCollider>()->SetRadius(0.2f);
        shot->AddComponent<Rigidbody>()->SetKinematic(true);
        shot->GetComponent<Rigidbody>()->SetUseGravity(false);
        auto* projectile = shot->AddComponent<ProjectileObject>();
        projectile->speed = s.speed;
        projectile->destroyDistance = s.destroyDistance;
        // Each template gets the manager, so it does not matter which of them the run's character
        // is made from. This must happen before the Step below, after which the character is
        // looked up.
        for (GameObject* t : characterTemplates) {
            auto* m = t->AddComponent<ProjectileManager>();
            m->projectilePrefab = projectile;
            m->reloadTime = s.reloadTime;
            m->fireDelay = s.fireDelay;
            m->spawnPositionOffset = {0, 1, 1};
        }
        Step();
        gun = Player()->GetComponent<ProjectileManager>();
        ASSERT_NE(gun, nullptr);
        game->StartGame(false);
        Step();
    }
    int InFlight() const {
        int n = 0;
        // The pool also holds idle projectiles, so its size does not tell how many are flying.
        for (const auto& p : gun->Pool()) n += p && p->IsActive();
        return n;
    }
    void Fire() {
        InFrame([this] { gun->Fire(); });
    }
    // The first shot of the run, one frame after the trigger was pulled: in the air.
    ProjectileObject* FirstShot() {
        Fire();
        Step();
        EXPECT_EQ(gun->Pool().size(), 1u);
        // A failed EXPECT does not stop the test, so an empty pool gives null here and callers
        // check for it before use.
        return gun->Pool().empty() ? nullptr : gun->Pool()[0].Get();
    }
    // A box of solid or trigger collider straight ahead of the player.
    GameObject* Wall(const char* layer, float z, bool trigger = false) {
        GameObject* w = GameObject::Create(std::string("wall on ") + layer);
        w->SetLayer(Layers::NameToLayer(layer));
        // The box is 4 high around y = 1.5, from -0.5 to 3.5, so a shot leaving about 1 above the
        // ground cannot pass over it. Its near face is half a unit before z.
        w->transform().SetPosition({0, 1.5f, z});
        auto* box = w->AddComponent<BoxCollider>();
        box->SetSize({6, 4, 1});
        box->SetTrigger(trigger);
        return w;
    }
};

TEST_F(ProjectileTest, AShotWithinTheReloadTimeIsRefused) {
    LoadWithGun();
    EXPECT_TRUE(gun->CanFire());
    Fire();
    Step();
    EXPECT_EQ(InFlight(), 1);
    StepSeconds(0.1f);
    EXPECT_FALSE(gun->CanFire());
    Fire();
    Step(2);
    EXPECT_EQ(InFlight(), 1);
    EXPECT_EQ(gun->Pool().size(), 1u);
    StepSeconds(0.4f); // 0.6 s after the first shot
    EXPECT_TRUE(gun->CanFire());
    Fire();
    Step();
    EXPECT_EQ(InFlight(), 2);
}

TEST_F(ProjectileTest, TheFireDelaySurvivesAPause) {
    LoadWithGun({.fireDelay = 1});
    Fire();
    StepSeconds(0.4f);
    // The delay of 1 s has run for 0.4 s, and the 10 s of pause must not count. Another 0.55 s
    // makes 0.95, still too early; 0.1 s more makes 1.05, and the shot is out.
    game->PauseGame(true);
    StepSeconds(10);
    EXPECT_EQ(InFlight(), 0);
    game->PauseGame(false);
    StepSeconds(0.55f);
    EXPECT_EQ(InFlight(), 0);
    StepSeconds(0.1f);
    EXPECT_EQ(InFlight(), 1);
}

TEST_F(ProjectileTest, AShotLeavesFromTheOffsetAlongTheHeadingAndTurnsWithThePlayer) {
    LoadWithGun();
    Player()->transform().SetEulerAngles({0, 90, 0});
    Fire();
    EXPECT_EQ(InFlight(), 0); // even without a delay the shot leaves in the next frame
    Step();
    ASSERT_EQ(InFlight(), 1);
    const ProjectileObject& shot = *gun->Pool()[0];
    // The manager's offset of (0, 1, 1) turned by 90 degrees about y: one unit ahead is now +x
    // instead of +z.
    Vector3 start = Player()->transform().position() + Vector3{1, 1, 0};
    EXPECT_TRUE(Vector3::Approximately(shot.transform().position(), start, 0.5f));
    // In flight the shot hangs under nothing, so the player's later moves do not drag it along. It
    // goes back under the player when its flight ends.
    EXPECT_EQ(shot.transform().parent(), nullptr);
    Step(10);
    Vector3 travelled = shot.transform().position() - start;
    EXPECT_NEAR(travelled.x, shot.DistanceTravelled(), 0.5f);
    EXPECT_NEAR(travelled.z, 0, 1e-3f);
    EXPECT_NEAR(shot.transform().eulerAngles().y, 90, 1e-3f);
}

TEST_F(ProjectileTest, AProjectileThatHitsNothingReturnsAfterItsDistanceOfUnpausedFlight) {
    LoadWithGun({.speed = 20, .destroyDistance = 50});
    ProjectileObject* shot = FirstShot();
    ASSERT_NE(shot, nullptr);
    StepSeconds(1);
    game->PauseGame(true);
    StepSeconds(5);
    EXPECT_NEAR(shot->DistanceTravelled(), 20, 0.5f);
    game->PauseGame(false);
    // 20 units before the pause and 28 now make 48, just short of 50; the next 0.2 s takes it to
    // 52.
    StepSeconds(1.4f);
    EXPECT_TRUE(shot->IsActive());
    StepSeconds(0.2f);
    EXPECT_FALSE(shot->IsActive());
    EXPECT_EQ(shot->transform().parent(), &Player()->transform());
}

TEST_F(ProjectileTest, TheRingGrowsOnlyWhenItsNextSlotIsStillFlying) {
    struct Case {
        float destroyDistance; // at 20 units a second
        std::size_t ring;
    };
    // Shots every 0.6 s: a 0.5 s flight frees the slot in time, a 1 s flight keeps two up, 1.5 s three.
    for (Case c : {Case{10, 1}, Case{20, 2}, Case{30, 3}}) {
        SCOPED_TRACE(c.destroyDistance);
        Fresh();
        LoadWithGun({.reloadTime = 0.5f, .destroyDistance = c.destroyDistance});
        // Collects the projectiles themselves, since the pool's size alone would not show one
        // being replaced by another.
        std::set<const ProjectileObject*> seen;
        for (int shot = 0; shot < 12; ++shot) {
            Fire();
            for (const auto& p : gun->Pool()) seen.insert(p.Get());
            StepSeconds(0.6f);
        }
        EXPECT_EQ(gun->Pool().size(), c.ring);
        EXPECT_EQ(seen.size(), c.ring);
    }
}

TEST_F(ProjectileTest, ContactsWithThePlayersOwnVolumesAreIgnoredAnyOtherEndsTheFlight) {
    struct Case {
        const char* layer;
        bool trigger;
        bool fliesOn;
    };
    const Case cases[] = {
        {"Player", false, true}, {"CoinMagnet", true, true}, {"Default", false, false},
        {"Coin", true, false},   {"Platform", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layer);
        Fresh();
        LoadWithGun();
        Wall(c.layer, 6, c.trigger);
        ProjectileObject* shot = FirstShot();
        ASSERT_NE(shot, nullptr);
        StepSeconds(0.5f); // 10 units: through the wall's place
        EXPECT_EQ(shot->IsActive(), c.fliesOn);
        EXPECT_GT(shot->DistanceTravelled(), c.fliesOn ? 9.0f : 0.0f);
        if (!c.fliesOn) {
            EXPECT_LT(shot->DistanceTravelled(), 6.0f);
        }
    }
}

TEST_F(ProjectileTest, TransitionHeightLowersOnlyTheShotsInTheAir) {
    LoadWithGun({.reloadTime = 0.1f, .destroyDistance = 3});
    ProjectileObject* shot = FirstShot();
    ASSERT_NE(shot, nullptr);
    // A flight of 3 units at 20 a second lasts 0.15 s, so the shot is back and idle by now and
    // must not be moved.
    StepSeconds(0.3f);
    ASSERT_FALSE(shot->IsActive());
    Vector3 idle = shot->transform().position();
    gun->TransitionHeight(2);
    EXPECT_EQ(shot->transform().position(), idle);

    Fire();
    Step();
    // The same projectile flies again, so the pointer taken from the first shot is still the one
    // to watch.
    ASSERT_EQ(gun->Pool().size(), 1u);
    ASSERT_TRUE(shot->IsActive());
    float y = shot->transform().position().y;
    gun->TransitionHeight(2);
    EXPECT_NEAR(shot->transform().position().y, y - 2, 1e-4f);
}

} // namespace
} // namespace Velmora::Testing
