#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/CachedComponent.h"

#include <algorithm>
#include <vector>

namespace Velmora::Platform {
class CarController;
class Rigidbody;
} // namespace Velmora::Platform

namespace Velmora::Game {

// Drives the race car on its own, as a good player would: it looks at the traffic a few seconds ahead in
// every lane (each car's place, length and its lane's speed, as the player sees them on the road, and a car
// signalling a lane change in both lanes once it has reacted to the indicator), plans the
// lane changes that keep it going fastest without touching a car, and holds its cruising speed wherever the
// way is open. Headless runs, the demo and the menu's background use it.
class Autopilot : public Platform::Behaviour {
    VELMORA_COMPONENT(Autopilot)
public:
    // Centre lines of the lanes, in world x.
    std::vector<float> lanes{-5.25f, -1.75f, 1.75f, 5.25f};
    float cruiseSpeed = 150;     // km/h
    float lookAhead = 220;       // how far up the road it looks at the traffic
    float horizon = 5;           // seconds planned ahead
    float followGap = 8;         // metres kept behind a car when matching its speed
    float aheadMargin = 2.5f;    // metres kept clear of a car while moving past it or into its lane
    float closingMargin = 0.3f;  // and seconds of closing speed on top
    float sideMargin = 0.3f;     // metres kept clear sideways
    float changeGain = 5;        // metres over the plan a lane change must gain, per lane
    float roomGain = 0.2f;       // what a metre of room ahead at the plan's end is worth, in metres driven
    float sideSpeed = 4.0f;      // m/s sideways in a lane change
    float sideLag = 0.35f;       // seconds before a lane change gets going
    float acceleration = 2;      // m/s^2 the car speeds up at, as the plan reckons
    float laneChangeRate = 1.4f; // sideways speed per metre off the lane's centre, per second
    float steerGain = 0.3f;      // steering per m/s of sideways speed still to gain
    // Seconds from a car's indicator coming on until it is reckoned with in the lane it moves into: a
    // driver's reaction.
    float reactionTime = 0.6f;

    static void Describe(Platform::TypeBuilder& t) {
        Behaviour::Describe(t);
        t.Field("lanes", &Autopilot::lanes).Field("cruiseSpeed", &Autopilot::cruiseSpeed);
        t.Field("lookAhead", &Autopilot::lookAhead).Field("horizon", &Autopilot::horizon);
        t.Field("followGap", &Autopilot::followGap).Field("aheadMargin", &Autopilot::aheadMargin);
        t.Field("closingMargin", &Autopilot::closingMargin).Field("sideMargin", &Autopilot::sideMargin);
        t.Field("changeGain", &Autopilot::changeGain).Field("roomGain", &Autopilot::roomGain);
        t.Field("sideSpeed", &Autopilot::sideSpeed);
        t.Field("sideLag", &Autopilot::sideLag).Field("acceleration", &Autopilot::acceleration);
        t.Field("laneChangeRate", &Autopilot::laneChangeRate);
        t.Field("steerGain", &Autopilot::steerGain);
        t.Field("reactionTime", &Autopilot::reactionTime).Range(0, 10);
    }

    static constexpr const char* CarTag = "kocsi";

    // Hands the race car of the running scene (if any) to its autopilot, adding one where the car has none.
    static Autopilot* TakeOver();

    void OnEnable() override;
    void OnFixedUpdate() override;

    // A traffic car as the plan sees it: its middle relative to the middle of the player's car along the
    // road, half its length and width, and its speed.
    struct SeenCar {
        float z;
        float halfLength;
        float halfWidth;
        float speed;
    };
    using Road = std::vector<std::vector<SeenCar>>; // the cars of each lane, nearest first
    // Moving over to lane `lane` after `delay` seconds, and then (unless `then` is -1) on to lane `then`
    // after `thenDelay` more, then following the car ahead in the last lane.
    struct Plan {
        int lane = 0;
        float delay = 0;
        int then = -1;
        float thenDelay = 0;
        float progress = -1; // what the plan is worth, in metres driven; negative: the plan touches a car
    };
    // The plan for the car at `x` across the road and at `speed` along it, aiming for lane `aimed`: a change
    // of aim costs `changeGain` per lane.
    Plan Evaluate(const Road& road, float x, int aimed, Plan plan, float speed) const;
    // The plan that drives furthest: to every lane, starting now or a little later, and on to a lane beside.
    Plan Best(const Road& road, float x, int aimed, float speed) const;

    int targetLane() const { return targetLane_; }
    static constexpr float BrakingDeceleration = 7; // m/s^2 at full brake
    // The deceleration needed before it brakes at all: below it, a lane change is the better answer.
    static constexpr float BrakeFrom = 6.5f;
    static constexpr int PlanEvery = 3; // physics steps

private:
    // The moves of a plan across the road: each waits for its start, then goes from `from` to `to` by `end`.
    struct Moves {
        struct Leg {
            float start, end, from, to;
        };
        Leg legs[2];
        int count = 0;
        int last = 0;      // the lane the plan ends in
        float arrives = 0; // when it gets there
    };
    // The car speeding up along the road from `speed` to its cruise, as the plan reckons.
    struct Run {
        float speed, top, rising, acceleration;
        float along(float t) const {
            float r = std::min(t, rising);
            return speed * r + acceleration * r * r / 2 + top * (t - r);
        }
    };
    Run RunFrom(float speed) const;
    Moves Across(float x, const Plan& plan) const;
    // The car of the road that was last found in the way of a plan.
    struct Culprit {
        int lane = -1;
        std::size_t car = 0;
    };
    // Whether the moves keep clear of every car of the road; where they do not, `culprit` is the car in the
    // way.
    bool Clear(const Road& road, float x, const Moves& moves, const Run& run, Culprit& culprit) const;
    // What the plan is worth if it keeps clear.
    float Worth(const Road& road, const Moves& moves, int aimed, const Plan& plan, const Run& run) const;
    int NearestLane(float x) const;
    void LookAtTheRoad(float z);
    Platform::CachedComponent<Platform::CarController> car_;
    Platform::CachedComponent<Platform::Rigidbody> body_;
    int targetLane_ = -1;
    float halfLength_ = 2.5f, halfWidth_ = 1;
    float sideVelocity_ = 0; // the car's, as the plan starts
    Plan plan_;
    int sincePlan_ = 0;
    Road road_;
};

} // namespace Velmora::Game
