#include "objects/CoinObject.h"

#include "game/GameManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Layers.h"
#include "platform/core/Mathf.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "player/PlayerController.h"

#include <algorithm>
#include <cmath>

namespace Velmora::InfiniteObjects {

VELMORA_REGISTER_COMPONENT(CoinObject)

using Game::GameManager;
using Platform::Vector3;

void CoinObject::Describe(Platform::TypeBuilder& t) {
    CollidableObject::Describe(t);
    t.Field("coinType", &CoinObject::coinType).Field("collectSpeed", &CoinObject::collectSpeed);
    t.Field("rotationSpeed", &CoinObject::rotationSpeed).Field("rotationDelay", &CoinObject::rotationDelay);
}

void CoinObject::OnCreate() {
    CollidableObject::OnCreate();
    playerLayer = Platform::Layers::NameToLayer("Player");
    coinMagnetLayer = Platform::Layers::NameToLayer("CoinMagnet");
    collectPoint = {0, 1, 0};
    startLocalPosition = transform().localPosition();
    look.clear();
    for (Platform::Transform* part : transform().children()) look.push_back({part, part->localRotation()});
    spinAngle = 0;
    trigger = GetComponent<Platform::Collider>();
    canRotate = false;
    collect = false;
    SetEnabled(rotationSpeed != 0);
    GameManager::ListenToPause(this, &CoinObject::GamePaused, true);
    if (rotationSpeed > 0) StartSpin(rotationDelay);
}

void CoinObject::Init() {
    CollidableObject::Init();
    objectType = Game::ObjectType::Coin;
}

void CoinObject::StartSpin(float delay) {
    // Routines need an active object; a coin made inside an idle pool starts its spin when enabled.
    if (!gameObject().activeInHierarchy()) return;
    StopRoutine(SpinRoutine);
    StartRoutine(SpinRoutine, DelayedSpin(delay));
}

Platform::Routine CoinObject::DelayedSpin(float delay) {
    if (delay > 0) co_await Platform::WaitSeconds(delay);
    canRotate = true;
}

void CoinObject::OnEnable() {
    wakeCheck = 0;
    if (Platform::Collider* box = trigger.Get(); box && !box->enabled()) box->SetEnabled(true);
    // Switching the coin off stops its delayed spin; it resumes waiting when the coin is back.
    if (rotationSpeed > 0 && !canRotate && !IsRoutineRunning(SpinRoutine)) StartSpin(rotationDelay);
}

void CoinObject::OnDisable() {
    GameManager::ListenToPause(this, &CoinObject::GamePaused, false);
}

void CoinObject::OnDestroy() {
    GameManager::ListenToPause(this, &CoinObject::GamePaused, false);
}

void CoinObject::GamePaused(bool paused) {
    if (rotationSpeed <= 0) return;
    if (paused)
        StopRoutine(SpinRoutine);
    else
        StartSpin(0);
}

void CoinObject::OnTriggerEnter(Platform::Collider& other) {
    int layer = other.gameObject().layer();
    if (layer != playerLayer && layer != coinMagnetLayer) return;
    if (collect) return;
    CollectCoin();
}

void CoinObject::CollectCoin() {
    Player::PlayerController* player = Player::PlayerController::instance;
    GameManager* game = GameManager::instance;
    if (!player || !game) return;
    coinValue = game->CoinCollected();
    transform().SetParent(&player->transform(), true);
    // The coin now belongs to the player: a platform released behind it must not pull it back
    // mid-flight, uncounted.
    UnsubscribeFromPlatform();
    collect = true;
    SetEnabled(true);
}

// A coin hangs at the far end of the track's long chain of pieces, so its parent's world rotation
// is costly to work out; the coins of a pattern share their parent and spin one after another, and
// while no transform has changed since the last one spun it is still the same.
CoinObject::SpinParent CoinObject::lastParent;

Platform::Quaternion CoinObject::ParentRotation(const Platform::Transform& parent) {
    if (lastParent.parent != &parent || lastParent.changes != Platform::Transform::changeCount()) {
        lastParent.parent = &parent;
        lastParent.rotation = parent.rotation();
    }
    return lastParent.rotation;
}

bool CoinObject::TriggerAwake() const {
    const Platform::Collider* box = trigger.Get();
    return !box || box->enabled();
}

void CoinObject::WakeTrigger() {
    float now = Platform::Time::time();
    if (now < wakeCheck) return;
    Platform::Collider* box = trigger.Get();
    Player::PlayerController* player = Player::PlayerController::instance;
    if (!box || !player) return;
    float distance = (transform().position() - player->transform().position()).Magnitude();
    bool awake = collect || distance <= WakeDistance;
    if (box->enabled() != awake) box->SetEnabled(awake);
    // Once near, it stays near until it is taken or released.
    wakeCheck =
        awake ? INFINITY : now + std::max(ShortestWakeCheck, (distance - WakeDistance) / ClosingSpeed);
}

void CoinObject::OnUpdate() {
    WakeTrigger();
    Platform::Transform& self = transform();
    if (canRotate && !look.empty()) {
        // Turning the look alone leaves the trigger box, and the physics world, alone.
        spinAngle += rotationSpeed;
        if (spinAngle >= 360 || spinAngle < 0) spinAngle = std::fmod(spinAngle, 360.0f);
        float half = spinAngle * 0.5f * Platform::Mathf::Deg2Rad;
        Platform::Quaternion spin(0, std::sin(half), 0, std::cos(half));
        for (const LookPart& part : look) part.node->SetLocalRotation(spin * part.start);
    } else if (canRotate) {
        // About the world's vertical, as a world-space Rotate would turn it.
        Platform::Quaternion spin = Platform::Quaternion::Euler(0, rotationSpeed, 0);
        if (const Platform::Transform* parent = self.parent()) {
            Platform::Quaternion p = ParentRotation(*parent);
            spin = p.Inverse() * spin * p;
        }
        self.SetLocalRotation((spin * self.localRotation()).Normalized());
        lastParent.changes = Platform::Transform::changeCount();
    }
    if (!collect) return;
    Vector3 local = self.localPosition();
    if (local != collectPoint) {
        self.SetLocalPosition(Vector3::MoveTowards(local, collectPoint, collectSpeed));
        return;
    }
    bool primary = coinType == CoinType::Primary;
    if (Player::PlayerController* player = Player::PlayerController::instance) player->CoinCollected(primary);
    if (GameManager* game = GameManager::instance) game->CoinCollected(coinValue, primary);
    collect = false;
    SetEnabled(rotationSpeed != 0);
    CollidableDeactivation();
    self.SetLocalPosition(startLocalPosition);
}

} // namespace Velmora::InfiniteObjects
