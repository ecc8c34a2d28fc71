#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Vector2.h"
#include "platform/widgets/Rect.h"

#include <vector>

namespace Velmora::Platform {

class GameObject;
class Graphic;

// One widget of a canvas as the front end draws it: in drawing order, later ones on top.
struct UiNode {
    GameObject* object;
    Rect rect; // screen pixels
    int depth; // nesting below the canvas, 0 for the canvas itself
};

// The root of a screen-space widget tree. Designers lay widgets out for `referenceResolution`;
// with `scaleWithScreenSize` the canvas unit grows and shrinks with the window, blending between
// fitting the width (match 0) and the height (match 1), so panels keep their proportions on any
// window. In the headset view each eye fits the whole layout instead. Canvases with a higher
// `sortingOrder` draw over lower ones.
class Canvas : public Behaviour {
    VELMORA_COMPONENT(Canvas)
public:
    Vector2 referenceResolution{1280, 720};
    bool scaleWithScreenSize = true;
    float matchWidthOrHeight = 0.5f;
    // Used when not scaling with the screen.
    float scaleFactor = 1;
    int sortingOrder = 0;

    static void Describe(TypeBuilder& t) {
        Behaviour::Describe(t);
        t.Field("referenceResolution", &Canvas::referenceResolution)
            .Field("scaleWithScreenSize", &Canvas::scaleWithScreenSize);
        t.Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight).Field("scaleFactor", &Canvas::scaleFactor);
        t.Field("sortingOrder", &Canvas::sortingOrder);
    }

    // Pixels per canvas unit on a window of that size.
    float ScaleFor(Vector2 screenSize) const;
    // The canvas's own rectangle in canvas units: the whole window.
    Rect CanvasRect(Vector2 screenSize) const;
    // Every active widget object under the canvas, in drawing order, with its screen rectangle.
    void Layout(Vector2 screenSize, std::vector<UiNode>& out) const;

    // Enabled root canvases (ones with no canvas above them), lowest sorting order first; ties
    // keep the order in which they were enabled. Fills `out` (cleared first).
    static void Roots(std::vector<Canvas*>& out);
    static std::vector<Canvas*> Roots() {
        std::vector<Canvas*> out;
        Roots(out);
        return out;
    }

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
};

} // namespace Velmora::Platform
