#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"

#include <vector>

namespace Velmora::Game {

// What a menu button calls (in scene data) to open one panel and close others: the credits, the
// clear-data question.
class PanelSwitch : public Platform::Behaviour {
    VELMORA_COMPONENT(PanelSwitch)
public:
    std::vector<Platform::Ref<Platform::GameObject>> show;
    std::vector<Platform::Ref<Platform::GameObject>> hide;
    // Opens a dialog: refused while another dialog switch's panel is open (and this one does not close it).
    bool dialog = false;

    static void Describe(Platform::TypeBuilder& t) {
        Behaviour::Describe(t);
        t.Field("show", &PanelSwitch::show)
            .Field("hide", &PanelSwitch::hide)
            .Field("dialog", &PanelSwitch::dialog);
    }

    void Switch();

private:
    bool AnotherPanelOpen() const;
};

} // namespace Velmora::Game
