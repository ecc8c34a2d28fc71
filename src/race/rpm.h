#pragma once

#include "race/DashboardTextCopy.h"

namespace Velmora::Game {

// Copies the dashboard's rpm text (tagged "Finish") into its 3D text.
class rpm : public DashboardTextCopy {
    VELMORA_COMPONENT(rpm)
public:
    static void Describe(Platform::TypeBuilder& t) { DashboardTextCopy::Describe(t); }
    const char* SourceTag() const override { return "Finish"; }
};

} // namespace Velmora::Game
