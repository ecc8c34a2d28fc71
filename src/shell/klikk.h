#pragma once

#include "platform/core/Behaviour.h"
#include "platform/widgets/Button.h"

namespace Velmora::Game {

// A test button: a click writes a line to the log.
class klikk : public Platform::Behaviour {
    VELMORA_COMPONENT(klikk)
public:
    Platform::Ref<Platform::Button> yourButton;

    static void Describe(Platform::TypeBuilder& t) {
        Behaviour::Describe(t);
        t.Field("yourButton", &klikk::yourButton);
    }

    static constexpr const char* Message = "You have clicked the button!";

    void OnStart() override;
    void OnDestroy() override;
    void TaskOnClick();

private:
    Platform::Ref<Platform::Button> listened_;
};

} // namespace Velmora::Game
