/*
 * Drives the generator without player input. Advance cuts the distance into steps, shortens a step
 * that would pass a junction's centre, and turns there before going on with the rest.
 */
#include "generator/TrackTour.h"

#include "generator/InfiniteObjectGenerator.h"
#include "objects/PlatformObject.h"
#include "player/PlayerController.h"

#include <algorithm>

namespace Velmora::InfiniteGenerator {

using Platform::Vector3;

float TrackTour::DistanceToJunction() const {
    const InfiniteObjects::PlatformObject* junction = generator.GetTurnPlatform(Game::ObjectLocation::Center);
    if (!junction) return -1;
    // The projection on the move direction, measured from the world origin; it is negative once
    // the centre lies behind.
    return Vector3::Dot(junction->GetTransform()->position(), generator.GetMoveDirection());
}

void TrackTour::Move(float distance) {
    shift += generator.GetMoveDirection() * distance;
    travelled += distance;
    generator.MoveObjects(distance);
}

bool TrackTour::TakeJunction() {
    const InfiniteObjects::PlatformObject* junction = generator.GetTurnPlatform(Game::ObjectLocation::Center);
    if (!junction) return false;
    // Right is taken when it exists and is either due or the only branch.
    bool right = junction->rightTurn && (nextRight || !junction->leftTurn);
    if (!right && !junction->leftTurn) return false;
    const Vector3 side = junction->GetTransform()->right();
    const Vector3 direction = right ? side : side * -1.0f;
    Vector3 offset;
    // On refusal nextRight is unchanged, so the same side stays due.
    if (!generator.UpdateSpawnDirection(direction, true, right, true, offset)) return false;
    if (Player::PlayerController* player = Player::PlayerController::instance)
        player->UpdateForwardVector(direction);
    // Follows the turn really made: a forced right makes left due next.
    nextRight = !right;
    return true;
}

int TrackTour::Advance(float distance) {
    int turns = 0;
    // The small threshold ends the loop despite rounding leftovers. The step must be above 0, or
    // the distance would never shrink.
    while (distance > 1e-6f) {
        float move = std::min(step, distance);
        const float toJunction = DistanceToJunction();
        const bool reaches = toJunction >= 0 && toJunction <= move;
        // With a step of 0.5 and a junction 0.3 ahead, the track moves 0.3, turns, and keeps the
        // remainder for later passes.
        if (reaches) move = toJunction;
        if (move > 0) Move(move);
        distance -= move;
        if (reaches && TakeJunction()) {
            ++turns;
        } else if (reaches && move == 0) {
            // A junction that cannot be taken: run on past its centre.
            Move(std::min(step, distance));
            distance -= std::min(step, distance);
        }
    }
    return turns;
}

} // namespace Velmora::InfiniteGenerator
