#pragma once

#include "platform/core/Behaviour.h"

#include <vector>

namespace Velmora::Game {

// Drives the race car on its own: full throttle up to a cruising speed, and a lane change whenever the lane
// ahead is blocked and a neighbouring one is clearer. It looks ahead with rays against the traffic layer, so
// it sees exactly what the car would hit. Headless runs, the demo and the menu's background use it.
class Autopilot : public Platform::Behaviour {
    VELMORA_COMPONENT(Autopilot)
public:
    // Centre lines of the lanes, in world x.
    std::vector<float> lanes{-5.25f, -1.75f, 1.75f, 5.25f};
    float cruiseSpeed = 150;     // km/h
    float lookAhead = 140;       // how far the rays reach
    float headway = 4.0f;        // seconds of closing speed that count as blocked
    float minGap = 22;           // never closer than this, whatever the speed
    float sideCheckBehind = 9;   // a neighbouring lane must be clear from this far behind the car
    float laneChangeRate = 1.1f; // sideways speed per metre off the lane's centre, per second
    float maxSideSpeed = 3.5f;   // m/s: a lane change takes about a second and a half
    float steerGain = 0.18f;     // steering per m/s of sideways speed still to gain

    static void Describe(Platform::TypeBuilder& t) {
        Behaviour::Describe(t);
        t.Field("lanes", &Autopilot::lanes).Field("cruiseSpeed", &Autopilot::cruiseSpeed);
        t.Field("lookAhead", &Autopilot::lookAhead).Field("headway", &Autopilot::headway);
        t.Field("minGap", &Autopilot::minGap).Field("sideCheckBehind", &Autopilot::sideCheckBehind);
        t.Field("laneChangeRate", &Autopilot::laneChangeRate).Field("maxSideSpeed", &Autopilot::maxSideSpeed);
        t.Field("steerGain", &Autopilot::steerGain);
    }

    static constexpr const char* CarTag = "kocsi";

    // Hands the race car of the running scene (if any) to its autopilot, adding one where the car has none.
    static Autopilot* TakeOver();

    void OnEnable() override;
    void OnFixedUpdate() override;

    int targetLane() const { return targetLane_; }
    // The free distance ahead in a lane, measured from `behind` units behind the car.
    float Clearance(int lane, float behind) const;
    // Where to steer given each lane's clearance ahead of the car (`ahead`) and from a little behind it
    // (`beside`, negative when something is alongside). It stays unless its lane is blocked, heads for the
    // clearest lane one lane at a time, and waits (eases off so the neighbour pulls ahead) when the lane
    // it must cross is taken.
    struct Decision {
        int lane;
        bool wait;
    };
    static Decision Decide(int current, const std::vector<float>& ahead, const std::vector<float>& beside,
                           float blocked, float enterGap);
    // The same with the room needed to enter each lane.
    static Decision Decide(int current, const std::vector<float>& ahead, const std::vector<float>& beside,
                           float blocked, const std::vector<float>& enterGaps);
    static constexpr float LaneChangeCost = 10; // clearance a lane change must gain, per lane
    // Room needed ahead in a lane to move into it: what the closing speed eats while the car crosses.
    static constexpr float CrossingTime = 1.8f;
    static constexpr float MinEnterGap = 12;
    static constexpr float StopShort = 8;           // metres kept behind a car when matching its speed
    static constexpr float BrakingDeceleration = 7; // m/s^2 at full brake
    // The deceleration needed before it brakes at all: below it, a lane change is the better answer.
    static constexpr float BrakeFrom = 5.0f;

private:
    int NearestLane(float x) const;
    void EstimateTraffic(float speed, float dt);
    int targetLane_ = -1;
    // Each lane's traffic speed as the rays see it (how fast the gap ahead closes), smoothed.
    std::vector<float> laneTraffic_;
    std::vector<float> lastAhead_;
    std::vector<float> ahead_;
    std::vector<float> beside_;
    std::vector<float> enterGaps_;
    // The lanes' room ahead and the room needed to enter them, in metres at the closing speed of the lane
    // the car decides from: a fast lane's gap closes slowly and is worth more than the same gap in a slow
    // one.
    std::vector<float> room_;
    std::vector<float> roomToEnter_;
};

} // namespace Velmora::Game
