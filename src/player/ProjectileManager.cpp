/*
 * Launches the player's shots from a reusable pool, each after a delay that a pause can interrupt.
 * Fire starts the reload clock and the DoFire routine, which waits, takes a projectile from the
 * pool and sends it along the player's forward direction. During the delay a pause stops the
 * routine, and resuming starts it again with the duration held in fireData.
 */
#include "player/ProjectileManager.h"

#include "game/GameManager.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "player/PlayerController.h"
#include "player/ProjectileObject.h"

namespace Velmora::Player {

VELMORA_REGISTER_COMPONENT(ProjectileManager)

using Game::GameManager;
using Platform::Time;
using Platform::Vector3;

void ProjectileManager::Describe(Platform::TypeBuilder& t) {
    Behaviour::Describe(t);
    t.Field("projectilePrefab", &ProjectileManager::projectilePrefab);
    t.Field("spawnPositionOffset", &ProjectileManager::spawnPositionOffset);
    t.Field("reloadTime", &ProjectileManager::reloadTime).Field("fireDelay", &ProjectileManager::fireDelay);
}

void ProjectileManager::OnStart() {
    PlayerController* player = PlayerController::instance;
    playerTransform = player ? &player->transform() : &transform();
    pool.clear();
    poolIndex = 0;
    fireTime = -reloadTime;
    fireData = Game::CoroutineData();
    if (!projectilePrefab)
        Platform::Log::Error("ProjectileManager '" + gameObject().name + "': projectilePrefab is not set");
}

void ProjectileManager::OnDestroy() {
    GameManager::ListenToPause(this, &ProjectileManager::GamePaused, false);
}

bool ProjectileManager::CanFire() const {
    // The reload counts from the call to Fire, not from the launch. With reloadTime 0.5, a shot
    // requested at 10 allows the next only after 10.5.
    return fireTime + reloadTime < Time::time();
}

void ProjectileManager::Fire() {
    if (!CanFire() || !projectilePrefab) return;
    fireTime = Time::time();
    GameManager::ListenToPause(this, &ProjectileManager::GamePaused, true);
    // DoFire waits for this value and not for fireDelay, because a resume restarts it with an
    // updated duration.
    fireData.duration = fireDelay;
    paused_ = false;
    StartRoutine(DoFireRoutine, DoFire());
}

Platform::Routine ProjectileManager::DoFire() {
    fireData.startTime = Time::time();
    co_await Platform::WaitSeconds(fireData.duration);
    GameManager::ListenToPause(this, &ProjectileManager::GamePaused, false);
    ProjectileObject* projectile = ProjectileFromPool();
    if (!projectile || !playerTransform) co_return;
    const Platform::Transform& player = *playerTransform;
    // The prefab keeps its own angles and gains only the player's yaw, while the offset turns with
    // the whole player: at yaw 180, (0, 1, 1) becomes (0, 1, -1).
    Vector3 angles = projectilePrefab->transform().eulerAngles();
    angles.y += player.eulerAngles().y;
    Vector3 position = player.position() + player.rotation() * spawnPositionOffset;
    projectile->Fire(position, Platform::Quaternion::Euler(angles), player.forward());
}

ProjectileObject* ProjectileManager::ProjectileFromPool() {
    if (!projectilePrefab) return nullptr;
    ProjectileObject* projectile = poolIndex < pool.size() ? pool[poolIndex].Get() : nullptr;
    // If the next projectile is still flying, a new one is inserted before it. With two in flight
    // and poolIndex 0, the ring grows to three and poolIndex moves to 1, the slot of the
    // projectile just found busy. An empty pool gets its first entry here, so the modulo below
    // never divides by zero.
    if (!projectile || projectile->IsActive()) {
        Platform::GameObject* copy = Platform::Instantiate(projectilePrefab->gameObject());
        projectile = copy->GetComponent<ProjectileObject>();
        projectile->Init();
        projectile->SetStartParent(playerTransform.Get());
        // A slot whose projectile was destroyed is refilled; one still flying keeps it.
        if (poolIndex < pool.size() && !pool[poolIndex])
            pool[poolIndex] = projectile;
        else
            pool.insert(pool.begin() + static_cast<std::ptrdiff_t>(poolIndex), projectile);
    }
    poolIndex = (poolIndex + 1) % pool.size();
    return projectile;
}

void ProjectileManager::TransitionHeight(float amount) {
    // Shots in flight are detached from the player, so they must be lowered separately.
    for (const auto& projectile : pool)
        if (projectile && projectile->IsActive()) projectile->TransitionHeight(amount);
}

void ProjectileManager::ResetValues() {
    fireData.duration = 0;
}

void ProjectileManager::GamePaused(bool paused) {
    if (paused == paused_) return;
    paused_ = paused;
    if (paused) {
        StopRoutine(DoFireRoutine);
        fireData.CalcuateNewDuration();
    } else {
        StartRoutine(DoFireRoutine, DoFire());
    }
}

} // namespace Velmora::Player
