#pragma once

#include "platform/core/Behaviour.h"

#include <vector>

namespace Velmora::Game {

// On every traffic car, beside its `dragon`: each time the pool hands the car out it takes a lane that has
// room at that spot (a random one of those) and drives at that lane's speed. The cars of one lane share its
// speed, so they never run into each other, while the lanes differ and the pattern of the traffic is new
// every race.
class TrafficLane : public Platform::Behaviour {
    VELMORA_COMPONENT(TrafficLane)
public:
    // Centre lines of the lanes in world x, and the speed of each lane in world units per second.
    std::vector<float> lanes{-5.25f, -1.75f, 1.75f, 5.25f};
    std::vector<float> laneSpeeds{27, 23, 19, 15};
    // Room wanted to the nearest car of a lane, ahead or behind, for the car to take that lane.
    float minGap = 45;
    // A car keeps out of a spot where the other lanes are all taken within this distance but one, so there
    // is always a way through for a driver who picks it.
    float wallGap = 30;

    static void Describe(Platform::TypeBuilder& t) {
        Behaviour::Describe(t);
        t.Field("lanes", &TrafficLane::lanes).Field("laneSpeeds", &TrafficLane::laneSpeeds);
        t.Field("minGap", &TrafficLane::minGap).Field("wallGap", &TrafficLane::wallGap);
    }

    int lane() const { return lane_; }
    float speed() const { return speed_; }
    // Half the length of the car's solid body along the road, and half its width.
    float halfLength() const { return halfLength_; }
    float halfWidth() const { return halfWidth_; }
    void OnEnable() override;
    void OnDisable() override;

    // The traffic cars on the road now, of every running scene (a car is listed while it is enabled).
    static const std::vector<TrafficLane*>& OnTheRoad();

private:
    int lane_ = -1;
    float speed_ = 0;
    float halfLength_ = -1;
    float halfWidth_ = 0;
    std::vector<float> room_; // kept, so that a car coming back from the pool makes nothing new
};

} // namespace Velmora::Game
