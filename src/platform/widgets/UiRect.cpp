/*
 * Turns anchors, pivot and offsets into rectangles. Place resolves one widget against its parent;
 * ScreenRect collects the ancestors up to the nearest canvas, applies Place from the outermost
 * inwards and converts to pixels only at the end.
 */
#include "platform/widgets/UiRect.h"

#include "platform/core/GameObject.h"
#include "platform/widgets/Canvas.h"

#include <vector>

namespace Velmora::Platform {

VELMORA_REGISTER_COMPONENT(UiRect)

Rect UiRect::Place(const Rect& parent) const {
    float minX = parent.x + anchorMin.x * parent.width, maxX = parent.x + anchorMax.x * parent.width;
    float minY = parent.y + anchorMin.y * parent.height, maxY = parent.y + anchorMax.y * parent.height;
    // Equal anchors give a zero span, so the size is sizeDelta alone. The default values in a
    // parent 800 wide at x 0 give minX 400, w 100, px 400 and a left edge of 350.
    float w = maxX - minX + sizeDelta.x, h = maxY - minY + sizeDelta.y;
    float px = minX + (maxX - minX) * pivot.x + anchoredPosition.x;
    float py = minY + (maxY - minY) * pivot.y + anchoredPosition.y;
    return {px - pivot.x * w, py - pivot.y * h, w, h};
}

Rect UiRect::ScreenRect(Vector2 screenSize) const {
    std::vector<const GameObject*> chain;
    const Canvas* canvas = nullptr;
    for (const Transform* t = &transform(); t; t = t->parent()) {
        if (const auto* c = t->gameObject().GetComponent<Canvas>()) {
            canvas = c;
            break;
        }
        // The object holding the canvas is not added: its CanvasRect is the starting rectangle
        // instead.
        chain.push_back(&t->gameObject());
    }
    float scale = canvas ? canvas->ScaleFor(screenSize) : 1.0f;
    Rect r = canvas ? canvas->CanvasRect(screenSize) : Rect{0, 0, screenSize.x, screenSize.y};
    // The chain was built from child to ancestor, so it is walked backwards. An object without a
    // UiRect passes its parent's rectangle on unchanged.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        if (const auto* u = (*it)->GetComponent<UiRect>()) r = u->Place(r);
    return {r.x * scale, r.y * scale, r.width * scale, r.height * scale};
}

void UiRect::Stretch() {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    anchoredPosition = {0, 0};
    sizeDelta = {0, 0};
}

} // namespace Velmora::Platform
