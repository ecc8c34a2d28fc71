#pragma once

#include "shell/CarLockCover.h"

namespace Velmora::Game {

// The lock cover of the car whose flag is "blokklama".
class takaro2 : public CarLockCover {
    VELMORA_COMPONENT(takaro2)
public:
    static void Describe(Platform::TypeBuilder& t) { CarLockCover::Describe(t); }
    const char* FlagKey() const override { return "blokklama"; }
};

} // namespace Velmora::Game
