#pragma once

#include "shell/CarLockCover.h"

namespace Velmora::Game {

// The lock cover of the car whose flag is "blokk1".
class chevyunlock : public CarLockCover {
    VELMORA_COMPONENT(chevyunlock)
public:
    static void Describe(Platform::TypeBuilder& t) { CarLockCover::Describe(t); }
    const char* FlagKey() const override { return "blokk1"; }
};

} // namespace Velmora::Game
