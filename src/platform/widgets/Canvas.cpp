#include "platform/widgets/Canvas.h"

#include "platform/core/GameObject.h"
#include "platform/widgets/InputEvent.h"
#include "platform/widgets/UiRect.h"

#include <algorithm>
#include <cmath>

namespace Velmora::Platform {

VELMORA_REGISTER_COMPONENT(Canvas)

namespace {
std::vector<Ref<Canvas>>& Enabled() {
    static std::vector<Ref<Canvas>> list;
    return list;
}

void LayoutChildren(const Transform& parent, const Rect& parentRect, int depth, float scale,
                    std::vector<UiNode>& out) {
    for (Transform* child : parent.children()) {
        GameObject& go = child->gameObject();
        if (!go.activeSelf()) continue;
        const auto* u = go.GetComponent<UiRect>();
        Rect r = u ? u->Place(parentRect) : parentRect;
        out.push_back({&go, {r.x * scale, r.y * scale, r.width * scale, r.height * scale}, depth});
        LayoutChildren(*child, r, depth + 1, scale, out);
    }
}
} // namespace

float Canvas::ScaleFor(Vector2 screenSize) const {
    if (!scaleWithScreenSize) return scaleFactor > 0 ? scaleFactor : 1.0f;
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screenSize.x <= 0 || screenSize.y <= 0)
        return 1.0f;
    // Blending in log space makes a window twice as wide and half as high come out at scale 1.
    float m = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    float w = std::log2(screenSize.x / referenceResolution.x),
          h = std::log2(screenSize.y / referenceResolution.y);
    // One eye of the headset view is far narrower than the layout: there the whole layout fits, so
    // nothing is cut off at the eye's edges.
    if (DeviceInput::eyeView()) return std::exp2(std::min(w, h));
    return std::exp2(w + (h - w) * m);
}

Rect Canvas::CanvasRect(Vector2 screenSize) const {
    float s = ScaleFor(screenSize);
    return {0, 0, screenSize.x / s, screenSize.y / s};
}

void Canvas::Layout(Vector2 screenSize, std::vector<UiNode>& out) const {
    if (!IsActiveAndEnabled()) return;
    float s = ScaleFor(screenSize);
    Rect r = CanvasRect(screenSize);
    out.push_back({&gameObject(), {0, 0, screenSize.x, screenSize.y}, 0});
    LayoutChildren(transform(), r, 1, s, out);
}

void Canvas::Roots(std::vector<Canvas*>& roots) {
    roots.clear();
    for (const auto& ref : Enabled()) {
        Canvas* c = ref.Get();
        if (!c || !c->IsActiveAndEnabled()) continue;
        bool nested = false;
        for (const Transform* t = c->transform().parent(); t && !nested; t = t->parent())
            nested = t->gameObject().GetComponent<Canvas>() != nullptr;
        if (!nested) roots.push_back(c);
    }
    // Insertion sort: stable, and unlike std::stable_sort it needs no scratch buffer.
    for (std::size_t i = 1; i < roots.size(); ++i)
        for (std::size_t k = i; k > 0 && roots[k - 1]->sortingOrder > roots[k]->sortingOrder; --k)
            std::swap(roots[k - 1], roots[k]);
}

void Canvas::OnEnable() {
    std::erase_if(Enabled(), [this](const Ref<Canvas>& r) { return !r || r.Get() == this; });
    Enabled().push_back(this);
}

void Canvas::OnDisable() {
    std::erase_if(Enabled(), [this](const Ref<Canvas>& r) { return !r || r.Get() == this; });
}

void Canvas::OnDestroy() {
    OnDisable();
}

} // namespace Velmora::Platform
