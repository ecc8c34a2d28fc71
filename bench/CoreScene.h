#pragma once

// The core benchmark's scene, shared with the allocation test: 1,000 active behaviours with frame
// hooks and 100 running routines.

#include "platform/core/Behaviour.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"

namespace Velmora::Bench {

class Spinner : public Platform::Behaviour {
public:
    float angle = 0;
    int ticks = 0;
    void OnUpdate() override { angle += 90.0f * Platform::Time::deltaTime(); }
    void OnLateUpdate() override { transform().SetLocalEulerAngles({0, angle, 0}); }
    Platform::Routine Tick() {
        for (;;) {
            co_await Platform::WaitSeconds(0.05f);
            ++ticks;
            co_await Platform::NextFrame();
        }
    }
};

inline void BuildCoreScene(int behaviours = 1000, int routines = 100) {
    for (int i = 0; i < behaviours; ++i) {
        auto* s = Platform::GameObject::Create("spinner")->AddComponent<Spinner>();
        if (i < routines) s->StartRoutine(s->Tick());
    }
}

} // namespace Velmora::Bench
