#pragma once

#include "race/DashboardTextCopy.h"

namespace Velmora::Game {

// Copies the gear-tagged dashboard text into its 3D text, so the gear shows in the world too.
class gear : public DashboardTextCopy {
    VELMORA_COMPONENT(gear)
public:
    static void Describe(Platform::TypeBuilder& t) { DashboardTextCopy::Describe(t); }
    const char* SourceTag() const override { return "gear"; }
};

} // namespace Velmora::Game
