#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"

namespace Velmora::Game {

// Fills the road up as the race goes on: one more traffic car from the pool for every `everyMetres` the
// player's car (tagged "kocsi") has driven, up to `maxExtraCars`, placed `ahead` of the car, beyond what the
// view shows. Each joins the traffic for good, as every passed car is placed again ahead.
class TrafficDensity : public Platform::Behaviour {
    VELMORA_COMPONENT(TrafficDensity)
public:
    float everyMetres = 400;
    int maxExtraCars = 20;
    float ahead = 640;

    static void Describe(Platform::TypeBuilder& t) {
        Behaviour::Describe(t);
        t.Field("everyMetres", &TrafficDensity::everyMetres)
            .Field("maxExtraCars", &TrafficDensity::maxExtraCars)
            .Range(0, 200);
        t.Field("ahead", &TrafficDensity::ahead);
    }

    int added() const { return added_; }
    void OnStart() override;
    void OnFixedUpdate() override;

private:
    Platform::Ref<Platform::GameObject> holder_;
    Platform::Ref<Platform::GameObject> car_;
    float startZ_ = 0;
    int added_ = 0;
};

} // namespace Velmora::Game
