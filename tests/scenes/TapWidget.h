#pragma once

#include "platform/core/GameObject.h"
#include "platform/services/Screen.h"
#include "platform/widgets/Canvas.h"
#include "platform/widgets/EventSystem.h"
#include "platform/widgets/Selectable.h"

#include <vector>

namespace Velmora::Testing {

// A tap at the middle of the widget as the canvases lay it out now, through the event system as the
// pointer comes. Returns what took it: null when the widget is not laid out or nothing took it.
inline Platform::Selectable* TapWidget(const Platform::GameObject& target, bool* laidOut = nullptr) {
    using namespace Platform;
    if (laidOut) *laidOut = false;
    std::vector<UiNode> nodes;
    for (Canvas* canvas : Canvas::Roots()) {
        nodes.clear();
        canvas->Layout(Screen::size(), nodes);
        for (const UiNode& n : nodes)
            if (n.object == &target) {
                if (laidOut) *laidOut = true;
                return EventSystem::Ensure().Click(
                    {n.rect.x + n.rect.width / 2, n.rect.y + n.rect.height / 2}, Screen::size());
            }
    }
    return nullptr;
}

} // namespace Velmora::Testing
