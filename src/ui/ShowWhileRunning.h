#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"

#include <vector>

namespace Velmora::Game {

// Shows its objects exactly while a run is going and not paused, checked every frame: the HUD's
// pause button (and its key) must not pause a run that has ended, is waiting for its revive offer or
// is already paused. It belongs on an object that stays active meanwhile, such as the HUD itself.
class ShowWhileRunning : public Platform::Behaviour {
    VELMORA_COMPONENT(ShowWhileRunning)
public:
    std::vector<Platform::Ref<Platform::GameObject>> objects;

    static void Describe(Platform::TypeBuilder& t) {
        Behaviour::Describe(t);
        t.Field("objects", &ShowWhileRunning::objects);
    }

    void OnEnable() override { Apply(); }
    void OnUpdate() override { Apply(); }

private:
    void Apply();
};

} // namespace Velmora::Game
