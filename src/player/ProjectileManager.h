#pragma once

#include "game/CoroutineData.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Vector3.h"

#include <vector>

namespace Velmora::Player {

class ProjectileObject;

// Fires the player's projectiles: one shot per reload time, launched after a fire delay that
// survives pauses, from a small ring of pooled projectiles. An attack input calls Fire.
class ProjectileManager : public Platform::Behaviour {
    VELMORA_COMPONENT(ProjectileManager)
public:
    Platform::Ref<ProjectileObject> projectilePrefab;
    // In the player's own frame, turned with the player.
    Platform::Vector3 spawnPositionOffset{0, 1, 1};
    float reloadTime = 0.5f;
    float fireDelay = 0;

    static void Describe(Platform::TypeBuilder& t);

    void OnStart() override;
    void OnDestroy() override;

    bool CanFire() const;
    void Fire();
    void TransitionHeight(float amount);
    void ResetValues();
    void GamePaused(bool paused);

    // The ring as it stands, for whoever wants to see the shots in the air.
    const std::vector<Platform::Ref<ProjectileObject>>& Pool() const { return pool; }

    static constexpr const char* DoFireRoutine = "DoFire";

private:
    Platform::Routine DoFire();
    ProjectileObject* ProjectileFromPool();

    float fireTime = 0;
    Platform::Ref<Platform::Transform> playerTransform;
    std::vector<Platform::Ref<ProjectileObject>> pool;
    std::size_t poolIndex = 0;
    Game::CoroutineData fireData;
    bool paused_ = false;
};

} // namespace Velmora::Player
