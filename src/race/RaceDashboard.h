#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/CachedComponent.h"
#include "platform/widgets/Text.h"

namespace Velmora::Platform {
class CarDashboard;
}

namespace Velmora::Game {

// Beside the package's dashboard reader in a race scene: finds the speed and rpm needles by their tags
// ("kmh", "rpm") once the HUD exists, and shows the reader's speed, rpm and gear in the HUD.
class RaceDashboard : public Platform::Behaviour {
    VELMORA_COMPONENT(RaceDashboard)
public:
    Platform::Ref<Platform::Text> speedLabel;
    Platform::Ref<Platform::Text> rpmLabel;
    Platform::Ref<Platform::Text> gearLabel;

    static void Describe(Platform::TypeBuilder& t) {
        Behaviour::Describe(t);
        t.Field("speedLabel", &RaceDashboard::speedLabel).Field("rpmLabel", &RaceDashboard::rpmLabel);
        t.Field("gearLabel", &RaceDashboard::gearLabel);
    }

    static constexpr float FindNeedlesAfter = 0.1f;
    void OnStart() override;
    void OnLateUpdate() override;

private:
    Platform::Routine FindNeedles();
    Platform::CachedComponent<Platform::CarDashboard> dash_;
};

} // namespace Velmora::Game
