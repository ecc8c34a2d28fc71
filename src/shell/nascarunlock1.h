#pragma once

#include "shell/CarLockCover.h"

namespace Velmora::Game {

// The lock cover of the car whose flag is "blokknascar".
class nascarunlock1 : public CarLockCover {
    VELMORA_COMPONENT(nascarunlock1)
public:
    static void Describe(Platform::TypeBuilder& t) { CarLockCover::Describe(t); }
    const char* FlagKey() const override { return "blokknascar"; }
};

} // namespace Velmora::Game
