#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Color.h"
#include "platform/core/Ref.h"
#include "platform/media/MeshRenderer.h"

#include <vector>

namespace Velmora::Game {

class dragon;

// On every traffic car, beside its `dragon`: each time the pool hands the car out it takes a lane that has
// room at that spot (a random one of those) and drives at that lane's speed. The cars of one lane share its
// speed, so they never run into each other, while the lanes differ and the pattern of the traffic is new
// every race.
//
// A car may also change to a lane beside its own (`LaneChanges` picks which and when): its indicator blinks
// on that side for `signalTime`, then it moves over in `moveTime`, taking the new lane's speed as it goes.
// It starts only where it keeps `changeGap` clear of every car of both lanes all the way, never closes the
// last way through, and never pulls out in front of the player's car closer than that car needs to brake
// for it: a driver who watches the indicators always has time to brake or steer away.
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
    float signalTime = 1;  // seconds the indicator blinks before the car moves
    float moveTime = 1.6f; // seconds the move across takes
    float changeGap = 12;  // metres kept clear, bumper to bumper, to the cars of both lanes during a change
    // The player's car coming up behind in either lane stops short of the car if its driver brakes at
    // `fairBraking` m/s^2 within `fairReaction` seconds of the indicator coming on.
    float fairReaction = 0.5f;
    float fairBraking = 7;
    float blinkPeriod = 0.6f; // seconds of one on and off of the indicator
    Platform::Color indicatorColor{1, 0.6f, 0.05f, 1};
    Platform::Ref<Platform::MeshRenderer> leftIndicator, rightIndicator;

    static void Describe(Platform::TypeBuilder& t) {
        Behaviour::Describe(t);
        t.Field("lanes", &TrafficLane::lanes).Field("laneSpeeds", &TrafficLane::laneSpeeds);
        t.Field("minGap", &TrafficLane::minGap).Field("wallGap", &TrafficLane::wallGap);
        // A signal shorter than half a second could not be read in time.
        t.Field("signalTime", &TrafficLane::signalTime).Range(0.5, 10);
        t.Field("moveTime", &TrafficLane::moveTime).Range(0.2, 10);
        t.Field("changeGap", &TrafficLane::changeGap).Range(0, 500);
        t.Field("fairReaction", &TrafficLane::fairReaction).Range(0.2, 10);
        t.Field("fairBraking", &TrafficLane::fairBraking).Range(1, 20);
        t.Field("blinkPeriod", &TrafficLane::blinkPeriod).Range(0.1, 5);
        t.Field("indicatorColor", &TrafficLane::indicatorColor);
        t.Field("leftIndicator", &TrafficLane::leftIndicator)
            .Field("rightIndicator", &TrafficLane::rightIndicator);
    }

    // The player's car as a lane change sees it: its middle, speed along the road, half length and width.
    struct Driver {
        float x = 0, z = -1e9f, speed = 0, halfLength = 0, halfWidth = 0;
    };

    int lane() const { return lane_; }
    float speed() const { return speed_; }
    // Half the length of the car's solid body along the road, and half its width.
    float halfLength() const { return halfLength_; }
    float halfWidth() const { return halfWidth_; }
    // The lane the car is signalling for or moving into, -1 when it keeps its lane; and the seconds since its
    // indicator came on.
    int changingTo() const { return toLane_; }
    float signalledFor() const { return changeClock_; }
    // Puts the car in `lane` at once, at that lane's speed.
    void SetLane(int lane);
    // Whether the car may change to `to` now, by the rules above.
    bool CanChangeTo(int to, const Driver& player) const;
    // Starts the change if it may; true when it did.
    bool ChangeTo(int to, const Driver& player);

    // One physics step of a change under way, and of the step after it (`LaneChanges` moves the cars that
    // change lanes, so that the others cost nothing per step).
    bool moving() const { return toLane_ >= 0 || settling_; }
    void Advance(float dt);

    void OnEnable() override;
    void OnDisable() override;

    // The traffic cars on the road now, of every running scene (a car is listed while it is enabled).
    static const std::vector<TrafficLane*>& OnTheRoad();

private:
    void Indicate(bool on);
    void EndChange();
    int lane_ = -1;
    float speed_ = 0;
    float halfLength_ = -1;
    float halfWidth_ = 0;
    int toLane_ = -1;
    float changeClock_ = 0, fromX_ = 0, fromSpeed_ = 0;
    Platform::Color indicatorOff_[2];
    bool lit_ = false, settling_ = false;
    Platform::Ref<dragon> drive_;
    std::vector<float> room_; // kept, so that a car coming back from the pool makes nothing new
};

} // namespace Velmora::Game
