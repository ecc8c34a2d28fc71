/*
 * Maps a tilt value onto the player's sideways movement, either as free movement or as a choice
 * among three slots. StartGame picks up the current player and enables the component, GameOver
 * disables it, and CheckHorizontalPosition does the mapping and ignores the tilt while no player
 * is set.
 */
#include "player/InputController.h"

#include "player/PlayerController.h"

namespace Velmora::Player {

VELMORA_REGISTER_COMPONENT(InputController)

using Game::SlotPosition;

void InputController::Describe(Platform::TypeBuilder& t) {
    Behaviour::Describe(t);
    t.Field("freeHorizontalMovement", &InputController::freeHorizontalMovement)
        .Field("swipeToMoveHorizontally", &InputController::swipeToMoveHorizontally);
    t.Field("swipeDistance", &InputController::swipeDistance);
    t.Field("swipeSensitivty", &InputController::swipeSensitivty);
    t.Field("accelerometerRightSlotValue", &InputController::accelerometerRightSlotValue).Range(0, 1e3);
    t.Field("accelerometerSensitivity", &InputController::accelerometerSensitivity).Range(0, 1e3);
}

void InputController::OnCreate() {
    instance = this;
}

void InputController::StartGame() {
    playerController = PlayerController::instance;
    touchStartPosition = Platform::Vector2();
    SetEnabled(true);
    acceptInput = true;
}

void InputController::GameOver() {
    SetEnabled(false);
}

void InputController::CheckHorizontalPosition(float tiltValue) {
    PlayerController* player = playerController.Get();
    if (!player) return;
    if (freeHorizontalMovement) {
        // The player adds the tilt to its sideways offset on each call, so a held tilt keeps
        // moving the vehicle until it reaches an outer slot.
        player->MoveHorizontally(tiltValue);
        return;
    }
    // With r = 0.25 and s = 0.1, the centre is left beyond 0.25 either way, but the left slot is
    // held until the tilt rises above -0.15 and the right slot until it falls below 0.15.
    const float r = accelerometerRightSlotValue;
    const float s = accelerometerSensitivity;
    switch (player->GetCurrentSlotPosition()) {
    case SlotPosition::Left:
        if (tiltValue > s - r) player->ChangeSlots(SlotPosition::Center);
        break;
    case SlotPosition::Right:
        if (tiltValue < r - s) player->ChangeSlots(SlotPosition::Center);
        break;
    case SlotPosition::Center:
        if (tiltValue < -r)
            player->ChangeSlots(SlotPosition::Left);
        else if (tiltValue > r)
            player->ChangeSlots(SlotPosition::Right);
        break;
    }
}

} // namespace Velmora::Player
