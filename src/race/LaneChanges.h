#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "race/TrafficLane.h"

namespace Velmora::Game {

// Moves the cars that change lanes, step by step, and livens the traffic up as the race goes on: now and then
// a car a little way ahead of the player's car (tagged "kocsi") signals and changes lanes, by `TrafficLane`'s
// rules. `perMinute` changes a minute at the start, `perMinutePerKm` more for each kilometre driven, up to
// `maxPerMinute`; each wait is drawn around that mean, so they never come like clockwork. Only cars `nearest`
// to `furthest` metres ahead change: close enough to be seen, far enough to be read.
class LaneChanges : public Platform::Behaviour {
    VELMORA_COMPONENT(LaneChanges)
public:
    float perMinute = 4;
    float perMinutePerKm = 2;
    float maxPerMinute = 20;
    float nearest = 40;
    float furthest = 220;
    // The share of changes that pull into the player's lane ahead of it: the nearest car there that the rules
    // let go. The others are cars of any lane, picked at random.
    float intoPlayersLane = 0.5f;

    static void Describe(Platform::TypeBuilder& t) {
        Behaviour::Describe(t);
        t.Field("perMinute", &LaneChanges::perMinute).Range(0, 600);
        t.Field("perMinutePerKm", &LaneChanges::perMinutePerKm).Range(0, 600);
        t.Field("maxPerMinute", &LaneChanges::maxPerMinute).Range(0, 600);
        t.Field("nearest", &LaneChanges::nearest).Range(0, 2000);
        t.Field("furthest", &LaneChanges::furthest).Range(0, 2000);
        t.Field("intoPlayersLane", &LaneChanges::intoPlayersLane).Range(0, 1);
    }

    // Lane changes begun so far, and how many a minute are due now.
    int started() const { return started_; }
    float rate() const;
    void OnStart() override;
    void OnFixedUpdate() override;

private:
    bool StartOne();
    bool IntoPlayersLane(const TrafficLane::Driver& player);
    Platform::Ref<Platform::GameObject> car_;
    float startZ_ = 0, halfLength_ = 2, halfWidth_ = 1;
    float wait_ = -1; // seconds to the next change
    int started_ = 0;
};

} // namespace Velmora::Game
