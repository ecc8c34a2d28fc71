#pragma once

// A run with a stretch of track built in code: platforms with three lanes in a row ahead of the
// runner, collidables placed on them the way the generator places them, and the track moved
// towards the runner as the run driver moves it. Contacts go through the real physics.

#include "../game/RunFixture.h"

#include "objects/CoinObject.h"
#include "objects/CollidableObject.h"
#include "objects/MovingObstacleObject.h"
#include "objects/ObstacleObject.h"
#include "objects/PlatformObject.h"
#include "objects/PowerUpObject.h"
#include "platform/core/Layers.h"

namespace Velmora::Testing {

using namespace Velmora::InfiniteObjects;

class CollidableFixture : public RunFixture {
protected:
    static constexpr float LaneWidth = 2;
    static constexpr float PlatformLength = 20;

    GameObject* pool = nullptr; // where idle pieces wait, as the catalogue's parent nodes
    std::vector<PlatformObject*> platforms;

    // Loads the run and lays `count` platforms from z = 0 on; the run is started.
    void LoadTrack(int count = 3, const RunSetup& setup = {}) {
        Build(setup);
        Step();
        pool = GameObject::Create("Pool");
        for (int i = 0; i < count; ++i) platforms.push_back(MakePlatform(i * PlatformLength));
        game->StartGame(false);
        Step();
    }

    PlatformObject* MakePlatform(float z) {
        GameObject* p = GameObject::Create("Platform " + std::to_string(platforms.size()));
        p->SetLayer(Layers::NameToLayer("Platform"));
        p->transform().SetPosition({0, 0, z});
        auto* ground = p->AddComponent<BoxCollider>();
        ground->SetSize({3 * LaneWidth, 1, PlatformLength});
        ground->SetCenter({0, -0.5f, PlatformLength / 2});
        auto* platform = p->AddComponent<PlatformObject>();
        platform->collidableLeftSpawn = platform->collidableCenterSpawn = platform->collidableRightSpawn =
            true;
        platform->SetParent(&pool->transform());
        return platform;
    }

    // A dormant template with the collidable component T on a trigger box of the layer.
    template <typename T>
    GameObject* Template(const std::string& name, const char* layer, Vector3 size = {1, 1, 1}) {
        GameObject* t = engine->Templates().CreateObject(name);
        t->SetLayer(Layers::NameToLayer(layer));
        auto* box = t->AddComponent<BoxCollider>();
        box->SetTrigger(true);
        box->SetSize(size);
        box->SetCenter({0, size.y / 2, 0});
        t->AddComponent<T>();
        return t;
    }

    // Takes a copy out of the "pool" and places it on the platform in a lane the generator's way:
    // lane offset from GetSpawnSlot, Orient on the platform, switched on.
    template <typename T>
    T* Place(GameObject& tmpl, PlatformObject* platform, float along, int laneMask = 7) {
        GameObject* copy = Instantiate(tmpl);
        T* c = copy->GetComponent<T>();
        c->SetParent(&pool->transform());
        Vector3 base = platform->transform().position() + Vector3{0, 0, along};
        Vector3 lane = c->GetSpawnSlot(Vector3{LaneWidth, 0, 0}, laneMask);
        c->Orient(platform, base + lane, platform->transform().rotation());
        c->Activate();
        return c;
    }

    // Moves every platform towards the runner by `speed` units a second for `seconds`.
    void Drive(float seconds, float speed = 10) {
        int frames = static_cast<int>(seconds / Frame + 0.5f);
        for (int i = 0; i < frames; ++i) {
            for (PlatformObject* p : platforms)
                p->transform().SetPosition(p->transform().position() - Vector3{0, 0, speed * Frame});
            Step();
        }
    }

    // Drives frame by frame until the condition holds; false if it never did within the time.
    bool DriveUntil(const std::function<bool()>& done, float seconds = 3, float speed = 10) {
        for (int i = 0; i < static_cast<int>(seconds / Frame); ++i) {
            if (done()) return true;
            Drive(Frame, speed);
        }
        return done();
    }

    Transform& Runner() const { return Player()->transform(); }
    RecordingPlayer& Recorder() const { return *static_cast<RecordingPlayer*>(Player()); }
};

} // namespace Velmora::Testing
