#pragma once

#include "game/Enumerations.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Vector3.h"
#include "platform/widgets/Gamepad.h"
#include "platform/widgets/Key.h"

#include <string>
#include <vector>

namespace Velmora::InfiniteObjects {
class ObstacleObject;
}

namespace Velmora::Player {

class PlayerAnimation;
class PlayerController;

// Makes a run move, beside the vehicle's PlayerController: each frame it reads the run's input,
// advances the track by the forward speed, eases the vehicle to its lane and heading, keeps it on
// the surface below (or lets it fall), and runs jumps, slides and stumbles. It also decides what
// an obstacle hit costs: by default nothing beyond the stumble; with hitsToEndRun set, that many
// hits close together end the run. The vehicle's look (its PlayerAnimation, when it has one)
// follows what the run does: running, lane changes, jumps, slides, shots and the run speed.
class RunDriver : public Platform::Behaviour {
    VELMORA_COMPONENT(RunDriver)
public:
    // Hits within hitMemory seconds of each other that end the run; 0 never ends it.
    int hitsToEndRun = 0;
    float hitMemory = 4;
    // Heights of the downward ground ray's start above the vehicle, and of the step down that
    // still counts as ground (down a slope) rather than a fall.
    float groundRayHeight = 3;
    float groundSnapDistance = 0.6f;
    // Falling this far below the start height ends the run as a pit, should no pit volume catch it.
    float fallLimit = 25;
    // How far ahead a junction takes a left or right input as a turn request instead of a lane change.
    float turnRequestDistance = 30;
    // The tilt sensor steers (through the input component) as well as the keys.
    bool useTilt = false;
    // Input bindings, so a settings screen can remap them.
    std::vector<Platform::Key> leftKeys{Platform::Key::LeftArrow, Platform::Key::A};
    std::vector<Platform::Key> rightKeys{Platform::Key::RightArrow, Platform::Key::D};
    std::vector<Platform::Key> jumpKeys{Platform::Key::UpArrow, Platform::Key::W};
    std::vector<Platform::Key> slideKeys{Platform::Key::DownArrow, Platform::Key::S};
    std::vector<Platform::Key> attackKeys{Platform::Key::Space};
    std::vector<Platform::GamepadButton> leftButtons{Platform::GamepadButton::DPadLeft};
    std::vector<Platform::GamepadButton> rightButtons{Platform::GamepadButton::DPadRight};
    std::vector<Platform::GamepadButton> jumpButtons{Platform::GamepadButton::South};
    std::vector<Platform::GamepadButton> slideButtons{Platform::GamepadButton::East};
    std::vector<Platform::GamepadButton> attackButtons{Platform::GamepadButton::West};
    // A stick pushed past this counts as a left or right press.
    float stickThreshold = 0.6f;

    static void Describe(Platform::TypeBuilder& t);

    void OnStart() override;
    void OnDestroy() override;
    void OnUpdate() override;

    // Actions, from the devices or an autopilot.
    void RequestSideways(bool right);
    void RequestJump();
    void RequestSlide();
    void RequestAttack();

    // The forward speed the run goes at now.
    float ForwardSpeed() const;
    // The height below which the vehicle has fallen for good and the run ends.
    float FallHeight(const PlayerController& p) const;
    int RecentHits() const { return recentHits; }
    // The obstacle of the last hit that counted, by name (empty when none has yet).
    const std::string& LastHit() const { return lastHit; }

private:
    void ReadInput();
    void FollowGround(float dt);
    void EaseToTarget(float dt);
    void CheckJunctionTaken();
    void StartSlide();
    void Subscribe(bool on);
    void OnStartGame();
    void OnBackToMenu();
    void RebuildTrack();
    void OnPauseGame(bool paused);
    void OnObstacleCollision(InfiniteObjects::ObstacleObject* obstacle, Platform::Vector3 position);
    Game::GameOverType CauseOf(const InfiniteObjects::ObstacleObject* obstacle) const;
    bool Running() const;

    Platform::Ref<PlayerController> player;
    Platform::Ref<PlayerAnimation> look;
    bool subscribed = false;
    // A run has started in this scene before, so a fresh start is a restart.
    bool ranBefore = false;
    // The menu has laid the next run's track already.
    bool trackLaid = false;
    // Revives of the current run when it last (re)started.
    int revivesSeen = 0;
    float verticalSpeed = 0;
    float turnRequestTime = -1e9f;
    float lastHitTime = -1e9f;
    int recentHits = 0;
    std::string lastHit;
    float stickX = 0;
    bool slideOnLanding = false;
    bool wasSliding = false;
    Platform::Vector3 lastSpawnDirection;
};

} // namespace Velmora::Player
