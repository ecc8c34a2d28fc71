#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/widgets/Text.h"

#include <string>

namespace Velmora::Game {

// A menu label listing a local top 10 (of the mode, or of one car when `car` is set), and another
// showing today's best daily score.
class TopTenView : public Platform::Behaviour {
    VELMORA_COMPONENT(TopTenView)
public:
    Platform::Ref<Platform::Text> list;
    Platform::Ref<Platform::Text> dailyBest;
    std::string mode = "race";
    std::string car;

    static void Describe(Platform::TypeBuilder& t) {
        Behaviour::Describe(t);
        t.Field("list", &TopTenView::list).Field("dailyBest", &TopTenView::dailyBest);
        t.Field("mode", &TopTenView::mode).Field("car", &TopTenView::car);
    }

    void OnEnable() override;
};

} // namespace Velmora::Game
