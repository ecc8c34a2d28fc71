#pragma once

#include <string_view>

namespace Velmora::Platform {

// A component that takes a clip's events: inherit it beside Behaviour and act on the function
// names the clips carry.
class AnimationEventReceiver {
public:
    virtual ~AnimationEventReceiver() = default;
    virtual void OnAnimationEvent(std::string_view function) = 0;
};

} // namespace Velmora::Platform
