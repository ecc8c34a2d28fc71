#include "player/RunDriver.h"

#include "game/GameManager.h"
#include "generator/InfiniteObjectGenerator.h"
#include "objects/ObstacleObject.h"
#include "objects/PlatformObject.h"
#include "objects/PowerUpManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/widgets/Input.h"
#include "player/ChaseController.h"
#include "player/InputController.h"
#include "player/PlayerAnimation.h"
#include "player/PlayerController.h"
#include "player/ProjectileManager.h"

#include <algorithm>
#include <cmath>

namespace Velmora::Player {

VELMORA_REGISTER_COMPONENT(RunDriver)

using Game::GameManager;
using Game::GameOverType;
using Game::PowerUpTypes;
using Platform::Input;
using Platform::Time;
using Platform::Vector3;

namespace {
// Obstacles whose underside is this high above the vehicle's feet are meant to be slid under;
// those whose top is below the jump line are meant to be jumped.
constexpr float DuckClearance = 0.8f;
constexpr float JumpLine = 1.5f;

template <typename T, typename Pressed> bool AnyPressed(const std::vector<T>& bindings, Pressed pressed) {
    return std::any_of(bindings.begin(), bindings.end(), pressed);
}

bool PowerUpActive(PowerUpTypes type) {
    Game::PowerUpManager* manager = Game::PowerUpManager::instance;
    return manager && manager->IsPowerUpActive(type);
}
} // namespace

void RunDriver::Describe(Platform::TypeBuilder& t) {
    Behaviour::Describe(t);
    t.Field("hitsToEndRun", &RunDriver::hitsToEndRun).Range(0, 100);
    t.Field("hitMemory", &RunDriver::hitMemory).Range(0, 1e4);
    t.Field("groundRayHeight", &RunDriver::groundRayHeight).Range(0, 1e3);
    t.Field("groundSnapDistance", &RunDriver::groundSnapDistance).Range(0, 1e3);
    t.Field("fallLimit", &RunDriver::fallLimit).Range(0, 1e5);
    t.Field("turnRequestDistance", &RunDriver::turnRequestDistance).Range(0, 1e4);
    t.Field("useTilt", &RunDriver::useTilt);
    t.Field("leftKeys", &RunDriver::leftKeys).Field("rightKeys", &RunDriver::rightKeys);
    t.Field("jumpKeys", &RunDriver::jumpKeys).Field("slideKeys", &RunDriver::slideKeys);
    t.Field("attackKeys", &RunDriver::attackKeys);
    t.Field("leftButtons", &RunDriver::leftButtons).Field("rightButtons", &RunDriver::rightButtons);
    t.Field("jumpButtons", &RunDriver::jumpButtons).Field("slideButtons", &RunDriver::slideButtons);
    t.Field("attackButtons", &RunDriver::attackButtons);
    t.Field("stickThreshold", &RunDriver::stickThreshold).Range(0, 1);
}

float RunDriver::FallHeight(const PlayerController& p) const {
    return p.startPosition.y - fallLimit;
}

void RunDriver::OnStart() {
    player = GetComponent<PlayerController>();
    // Nothing else sets the look up; until a run starts the vehicle idles.
    look = GetComponent<PlayerAnimation>();
    if (look) {
        look->Init();
        look->ResetValues();
    }
    Subscribe(true);
}

void RunDriver::OnDestroy() {
    Subscribe(false);
}

void RunDriver::Subscribe(bool on) {
    GameManager* game = GameManager::instance;
    if (on == subscribed || !game) return;
    if (on) {
        game->OnStartGame.Add(this, &RunDriver::OnStartGame);
        game->OnPauseGame.Add(this, &RunDriver::OnPauseGame);
        game->OnObstacleCollision.Add(this, &RunDriver::OnObstacleCollision);
        game->OnBackToMenu.Add(this, &RunDriver::OnBackToMenu);
    } else {
        game->OnStartGame.Remove(this, &RunDriver::OnStartGame);
        game->OnPauseGame.Remove(this, &RunDriver::OnPauseGame);
        game->OnObstacleCollision.Remove(this, &RunDriver::OnObstacleCollision);
        game->OnBackToMenu.Remove(this, &RunDriver::OnBackToMenu);
    }
    subscribed = on;
}

void RunDriver::OnStartGame() {
    PlayerController* p = player.Get();
    if (!p) return;
    if (!p->IsInitialised()) p->Init();
    // A revive carries on from where the run ended (the run's log counts it); any other start is
    // a new run from the start.
    GameManager* game = GameManager::instance;
    const int revives = game ? game->runLog().revives : 0;
    if (revives > revivesSeen) {
        p->reviveTime = Time::time();
    } else if (ranBefore && !trackLaid) {
        // The vehicle is back at the start facing forward: lay the track afresh in front of it,
        // as the tutorial switch does, instead of running on a track that may head elsewhere or
        // have stopped growing.
        RebuildTrack();
    }
    revivesSeen = revives;
    ranBefore = true;
    trackLaid = false;
    // Obstacle contacts reach a running vehicle.
    p->SetEnabled(true);
    verticalSpeed = 0;
    slideOnLanding = wasSliding = false;
    recentHits = 0;
    lastHit.clear();
    turnRequestTime = -1e9f;
    if (InfiniteGenerator::InfiniteObjectGenerator* generator =
            InfiniteGenerator::InfiniteObjectGenerator::instance.Get())
        lastSpawnDirection = generator->GetSpawnDirection();
    // A revive or restart may follow a crash that froze the look.
    if (look) {
        look->ResetValues();
        look->Run();
    }
}

void RunDriver::OnBackToMenu() {
    PlayerController* p = player.Get();
    if (!p || !p->IsInitialised()) return;
    // The next run clears the vehicle's run state; until then it idles at the start.
    p->transform().SetPosition(p->startPosition);
    p->transform().SetRotation(p->startRotation);
    RebuildTrack();
    trackLaid = true;
}

void RunDriver::RebuildTrack() {
    InfiniteGenerator::InfiniteObjectGenerator* generator =
        InfiniteGenerator::InfiniteObjectGenerator::instance.Get();
    GameManager* game = GameManager::instance;
    if (!generator || !game) return;
    generator->ResetValues();
    if (!generator->ShowStartupObjects(game->showTutorial)) generator->SpawnObjectRun(false);
    generator->ReadyFromReset();
}

void RunDriver::OnPauseGame(bool paused) {
    if (PlayerController* p = player.Get()) p->GamePaused(paused);
}

bool RunDriver::Running() const {
    GameManager* game = GameManager::instance;
    return player && game && game->IsGameActive() && !game->IsGamePaused();
}

float RunDriver::ForwardSpeed() const {
    PlayerController* p = player.Get();
    if (!p) return 0;
    float speed = p->forwardSpeeds.Count() > 0 ? p->forwardSpeeds.GetValue(p->totalMoveDistance) : 0;
    if (PowerUpActive(PowerUpTypes::SpeedIncrease)) speed += p->powerUpSpeedIncrease;
    if (p->isStumbling) speed -= p->stumbleSpeedDecrement;
    return std::max(0.0f, speed);
}

void RunDriver::OnUpdate() {
    if (!Running()) return;
    PlayerController& p = *player;
    float dt = Time::deltaTime();
    if (dt <= 0) return;
    InputController* input = InputController::instance;
    if (!input || input->enabled()) ReadInput();

    float speed = ForwardSpeed();
    if (look)
        look->SetRunSpeed(speed,
                          p.forwardSpeedDelta > 0 ? (speed - p.minForwardSpeed) / p.forwardSpeedDelta : 0);
    float distance = speed * dt;
    if (InfiniteGenerator::InfiniteObjectGenerator* generator =
            InfiniteGenerator::InfiniteObjectGenerator::instance.Get())
        generator->MoveObjects(distance);
    p.totalMoveDistance += distance;
    if (p.followCurve && p.curveTime >= 0 && p.curveTime <= 1) {
        const InfiniteObjects::PlatformObject* platform = p.GetPlatform();
        if (platform && platform->curveLength > 0) {
            p.curveMoveDistance += distance;
            p.curveTime = p.curveMoveDistance / platform->curveLength;
            p.UpdateTargetPosition(p.targetRotation.EulerAngles().y);
        }
    }
    if (!Running()) return;
    EaseToTarget(dt);
    FollowGround(dt);
    CheckJunctionTaken();
    // A slide that ran its time out (a jump ends one too, with its own look).
    if (wasSliding && !p.isSliding && !p.isJumping && look) look->Run();
    wasSliding = p.isSliding;
}

void RunDriver::ReadInput() {
    auto key = [](Platform::Key k) { return Input::GetKeyDown(k); };
    auto button = [](Platform::GamepadButton b) { return Input::GetButtonDown(b); };
    bool left = AnyPressed(leftKeys, key) || AnyPressed(leftButtons, button);
    bool right = AnyPressed(rightKeys, key) || AnyPressed(rightButtons, button);
    bool jump = AnyPressed(jumpKeys, key) || AnyPressed(jumpButtons, button);
    bool slide = AnyPressed(slideKeys, key) || AnyPressed(slideButtons, button);
    // A tap (on no button) fires, as the tutorial says; swipes steer.
    bool attack = AnyPressed(attackKeys, key) || AnyPressed(attackButtons, button) || !Input::taps().empty();
    // The stick counts once per push past the threshold.
    float x = Input::gamepadConnected() ? Input::GetAxis(Platform::GamepadAxis::LeftX) : 0;
    if (x <= -stickThreshold && stickX > -stickThreshold) left = true;
    if (x >= stickThreshold && stickX < stickThreshold) right = true;
    stickX = x;
    for (const Platform::Swipe& swipe : Input::swipes()) {
        switch (swipe.direction) {
        case Platform::SwipeDirection::Left:
            left = true;
            break;
        case Platform::SwipeDirection::Right:
            right = true;
            break;
        case Platform::SwipeDirection::Up:
            jump = true;
            break;
        case Platform::SwipeDirection::Down:
            slide = true;
            break;
        case Platform::SwipeDirection::None:
            break;
        }
    }
    if (left != right) RequestSideways(right);
    if (jump) RequestJump();
    if (slide) RequestSlide();
    if (attack) RequestAttack();
    if (useTilt)
        if (InputController* input = InputController::instance)
            input->CheckHorizontalPosition(Input::acceleration().x);
}

void RunDriver::RequestSideways(bool right) {
    PlayerController& p = *player;
    InfiniteGenerator::InfiniteObjectGenerator* generator =
        InfiniteGenerator::InfiniteObjectGenerator::instance.Get();
    const InfiniteObjects::PlatformObject* junction =
        generator ? generator->GetTurnPlatform(Game::ObjectLocation::Center) : nullptr;
    bool nearJunction = p.AbovePlatform(true);
    if (junction && !nearJunction) {
        Vector3 toJunction = junction->transform().position() - p.transform().position();
        nearJunction = Vector3::Dot(toJunction, p.transform().forward()) < turnRequestDistance;
    }
    if (nearJunction) {
        // Stored until the junction's turn volume asks for it, or taken at once over the junction.
        p.Turn(right, true);
        turnRequestTime = Time::time();
        return;
    }
    Game::SlotPosition lane = p.currentSlotPosition;
    p.ChangeSlots(right);
    if (p.currentSlotPosition != lane && look) look->Strafe(right);
}

void RunDriver::RequestJump() {
    PlayerController& p = *player;
    float now = Time::time();
    if (!p.onGround || now - p.jumpLandTime < p.repeatedJumpDelay) {
        p.isJumpPending = !p.onGround;
        return;
    }
    if (p.isSliding) p.StopSlide();
    p.jumpSpeed = std::sqrt(2 * std::fabs(p.gravity) * p.jumpHeight);
    verticalSpeed = p.jumpSpeed;
    p.isJumping = true;
    p.isJumpPending = false;
    p.onGround = false;
    if (look) look->Jump();
}

void RunDriver::RequestSlide() {
    PlayerController& p = *player;
    if (p.onGround) {
        StartSlide();
        return;
    }
    // In the air a slide pulls the vehicle down fast and it slides on landing.
    verticalSpeed = std::min(verticalSpeed, -std::sqrt(2 * std::fabs(p.gravity) * p.jumpHeight));
    p.isJumpPending = false;
    slideOnLanding = true;
}

void RunDriver::StartSlide() {
    PlayerController& p = *player;
    bool sliding = p.isSliding;
    p.StartSlide();
    if (!sliding && p.isSliding && look) look->Slide();
}

void RunDriver::RequestAttack() {
    PlayerController& p = *player;
    if (p.attackType != AttackType::Projectile) return;
    auto* projectiles = p.GetComponent<ProjectileManager>();
    if (!projectiles || !projectiles->CanFire()) return;
    projectiles->Fire();
    if (look) look->Attack();
}

void RunDriver::EaseToTarget(float dt) {
    PlayerController& p = *player;
    Platform::Transform& t = p.transform();
    Vector3 position = t.position();
    Vector3 flat(position.x, 0, position.z);
    Vector3 target(p.targetPosition.x, 0, p.targetPosition.z);
    // Round a curve the target runs ahead along it at the forward speed; lane changes ease on top.
    float reach = p.horizontalSpeed + (p.followCurve ? ForwardSpeed() : 0);
    Vector3 eased = Vector3::MoveTowards(flat, target, reach * dt);
    t.SetPosition(Vector3(eased.x, position.y, eased.z));
    // Curves are followed gently, junction turns quickly.
    float rate = p.followCurve ? p.slowRotationSpeed : p.fastRotationSpeed;
    t.SetRotation(Platform::Quaternion::Slerp(t.rotation(), p.targetRotation, std::min(1.0f, rate * dt)));
}

void RunDriver::FollowGround(float dt) {
    PlayerController& p = *player;
    Platform::Transform& t = p.transform();
    Vector3 position = t.position();
    Platform::RaycastHit hit;
    bool below = Platform::Physics::Raycast(position + Vector3::Up() * groundRayHeight, Vector3::Down(), hit,
                                            INFINITY, p.platformLayer);
    auto onTrack = [](const Platform::RaycastHit& h) {
        Platform::GameObject* node = h.gameObject();
        return node ? node->GetComponentInParent<InfiniteObjects::InfiniteObject>() : nullptr;
    };
    // The scene's own ground under the start is for where no track is: down a slope the track
    // can run below it, and then the track is the ground.
    if (below && !onTrack(hit)) {
        Platform::RaycastHit under;
        if (Platform::Physics::Raycast(hit.point + Vector3::Down() * 0.01f, Vector3::Down(), under, INFINITY,
                                       p.platformLayer) &&
            onTrack(under))
            hit = under;
    }
    if (below) {
        Platform::GameObject* node = hit.gameObject();
        InfiniteObjects::PlatformObject* platform =
            node ? node->GetComponentInParent<InfiniteObjects::PlatformObject>() : nullptr;
        p.SetPlatform(platform);
    }
    float ground = below ? hit.point.y : -INFINITY;
    bool wasOnGround = p.onGround;
    if (p.onGround && verticalSpeed <= 0 && position.y - ground <= groundSnapDistance) {
        // Down a slope or over a small step the vehicle stays on the surface.
        position.y = ground;
    } else {
        verticalSpeed += p.gravity * dt;
        position.y += verticalSpeed * dt;
        p.onGround = false;
        if (verticalSpeed <= 0 && position.y <= ground) {
            position.y = ground;
            p.onGround = true;
        }
    }
    if (p.onGround) {
        verticalSpeed = 0;
        if (!wasOnGround) {
            p.isJumping = false;
            p.jumpLandTime = Time::time();
            if (slideOnLanding)
                StartSlide();
            else if (look)
                look->Run();
            slideOnLanding = false;
            if (p.isJumpPending) RequestJump();
        }
    }
    t.SetPosition(position);
    if (position.y < FallHeight(p))
        if (GameManager* game = GameManager::instance) game->GameOver(GameOverType::Pit, true);
}

void RunDriver::CheckJunctionTaken() {
    InfiniteGenerator::InfiniteObjectGenerator* generator =
        InfiniteGenerator::InfiniteObjectGenerator::instance.Get();
    if (!generator) return;
    PlayerController& p = *player;
    Vector3 spawn = generator->GetSpawnDirection();
    bool turned = !Vector3::Approximately(spawn, lastSpawnDirection, 1e-4f);
    lastSpawnDirection = spawn;
    // A junction with no way straight on that the player gave no direction for is a wall.
    bool asked = Time::time() - turnRequestTime <=
                 p.turnGracePeriod + turnRequestDistance / std::max(1.0f, ForwardSpeed());
    if (turned && p.restrictTurns && p.restrictTurnsToTurnTrigger && !p.autoTurn && !asked)
        if (GameManager* game = GameManager::instance) game->GameOver(GameOverType::Wall, true);
    if (turned) turnRequestTime = -1e9f;
    // Turning off the track (no junction under the vehicle) stops the track; the run ends there.
    if (generator->AreObjectSpawnsStopped())
        if (GameManager* game = GameManager::instance) game->GameOver(GameOverType::Wall, true);
}

GameOverType RunDriver::CauseOf(const InfiniteObjects::ObstacleObject* obstacle) const {
    const Platform::Collider* collider =
        obstacle ? obstacle->GetComponentInChildren<Platform::Collider>() : nullptr;
    if (!collider) return GameOverType::Wall;
    Platform::Bounds bounds = collider->bounds();
    float feet = player->transform().position().y;
    if (bounds.min().y > feet + DuckClearance) return GameOverType::DuckObstacle;
    if (bounds.max().y < feet + JumpLine) return GameOverType::JumpObstacle;
    return GameOverType::Wall;
}

void RunDriver::OnObstacleCollision(InfiniteObjects::ObstacleObject* obstacle, Vector3 position) {
    if (!Running()) return;
    PlayerController& p = *player;
    if (PowerUpActive(PowerUpTypes::Invincibility)) return;
    float now = Time::time();
    if (p.InReviveGrace(now)) return;
    recentHits = now - lastHitTime <= hitMemory ? recentHits + 1 : 1;
    lastHitTime = now;
    lastHit = obstacle ? obstacle->gameObject().name : std::string();
    p.ObstacleCollision(obstacle ? &obstacle->transform() : nullptr, position);
    // A hit lets the chaser catch up; with limited collisions it then stays in view.
    if (ChaseController* chaser = ChaseController::instance) chaser->Approach();
    if (hitsToEndRun > 0 && recentHits >= hitsToEndRun)
        if (GameManager* game = GameManager::instance) game->GameOver(CauseOf(obstacle), true);
}

} // namespace Velmora::Player
