#pragma once

#include "platform/core/Component.h"
#include "platform/core/Vector2.h"
#include "platform/widgets/Rect.h"

namespace Velmora::Platform {

// Where a widget sits inside its parent's rectangle. Anchors are fractions of the parent (0,0 its
// top left, 1,1 its bottom right); equal anchors pin the widget to a point, different ones stretch
// it with the parent. The size is the anchor span plus `sizeDelta`; `anchoredPosition` moves the
// pivot away from its place in the anchor span (y downwards). Units are canvas units: the canvas
// scales them to pixels.
class UiRect : public Component {
    VELMORA_COMPONENT(UiRect)
public:
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 anchoredPosition;
    Vector2 sizeDelta{100, 100};

    static void Describe(TypeBuilder& t) {
        t.Field("anchorMin", &UiRect::anchorMin).Field("anchorMax", &UiRect::anchorMax);
        t.Field("pivot", &UiRect::pivot).Field("anchoredPosition", &UiRect::anchoredPosition);
        t.Field("sizeDelta", &UiRect::sizeDelta);
    }

    // This widget's rectangle inside a parent rectangle, both in the same units.
    Rect Place(const Rect& parent) const;
    // The rectangle in screen pixels for a window of that size, through the enclosing canvas.
    // Without a canvas above it the widget is laid out against the whole screen at scale 1.
    Rect ScreenRect(Vector2 screenSize) const;
    // Fills a parent: anchors at the corners, no offsets.
    void Stretch();
};

} // namespace Velmora::Platform
