#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Singleton.h"
#include "platform/core/Vector2.h"

namespace Velmora::Player {

class PlayerController;

// Turns a sideways tilt into the player's lane changes while a run is going. The game manager
// starts and stops it with the run and disables it while the run is paused; the run driver reads
// the devices only while it is enabled.
class InputController : public Platform::Behaviour, public Platform::Singleton<InputController> {
    VELMORA_COMPONENT(InputController)
public:
    // Tilt moves the vehicle freely across the lanes instead of switching lanes.
    bool freeHorizontalMovement = true;
    bool swipeToMoveHorizontally = false;
    Platform::Vector2 swipeDistance{40, 40};
    float swipeSensitivty = 2;
    // Tilt beyond which the vehicle leaves the centre lane.
    float accelerometerRightSlotValue = 0.25f;
    // How far the tilt must come back before the vehicle returns to the centre lane.
    float accelerometerSensitivity = 0.1f;

    static void Describe(Platform::TypeBuilder& t);

    void OnCreate() override;

    virtual void StartGame();
    virtual void GameOver();
    // Lane changes (or free movement) for a tilt value; a hysteresis keeps a tilt hovering near
    // the threshold from flipping lanes back and forth.
    void CheckHorizontalPosition(float tiltValue);

private:
    Platform::Vector2 touchStartPosition;
    bool acceptInput = false;
    Platform::Ref<PlayerController> playerController;
};

} // namespace Velmora::Player
