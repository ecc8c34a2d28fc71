#pragma once

#include "shell/CarLockCover.h"

namespace Velmora::Game {

// The lock cover of the car whose flag is "blokkf1".
class f1unlock : public CarLockCover {
    VELMORA_COMPONENT(f1unlock)
public:
    static void Describe(Platform::TypeBuilder& t) { CarLockCover::Describe(t); }
    const char* FlagKey() const override { return "blokkf1"; }
};

} // namespace Velmora::Game
