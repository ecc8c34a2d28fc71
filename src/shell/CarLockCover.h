#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"

namespace Velmora::Game {

// A menu car's lock cover, removed once the car's unlock flag is 2. The four menu components differ
// only in the flag they read.
class CarLockCover : public Platform::Behaviour {
public:
    Platform::Ref<Platform::GameObject> takaro11;
    int flag = 1;

    static void Describe(Platform::TypeBuilder& t) {
        Behaviour::Describe(t);
        t.Field("takaro11", &CarLockCover::takaro11);
    }

    void OnStart() override;
    virtual const char* FlagKey() const = 0;
};

} // namespace Velmora::Game
