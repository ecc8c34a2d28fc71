#pragma once

#include "platform/core/Vector3.h"

namespace Velmora::InfiniteGenerator {

class InfiniteObjectGenerator;

// A scripted drive along the generated track, for the track picture, the tests and the benchmarks:
// advances the track step by step and takes every junction when the player reaches its centre,
// turning right and left in turn (where the junction allows).
class TrackTour {
public:
    explicit TrackTour(InfiniteObjectGenerator& generator, float step = 0.5f)
        : generator(generator), step(step) {}

    // Advances the track by distance along the run; returns the junctions taken on the way.
    int Advance(float distance);
    // How far the track has moved under the player, along each direction it ran in.
    Platform::Vector3 Shift() const { return shift; }
    float Travelled() const { return travelled; }
    // Which way the next junction with both branches is taken.
    bool NextTurnRight() const { return nextRight; }

private:
    // Distance to the centre of the pending junction ahead, or a negative number when none.
    float DistanceToJunction() const;
    bool TakeJunction();
    void Move(float distance);

    InfiniteObjectGenerator& generator;
    float step;
    Platform::Vector3 shift;
    float travelled = 0;
    bool nextRight = true;
};

} // namespace Velmora::InfiniteGenerator
