/*
 * Turns pointer positions into hover, press, drag and click on widgets. Each query lays out the
 * root canvases afresh and picks the last drawn interactable widget under the point. PointerDown
 * remembers that widget, PointerMove sends it drags, and PointerUp clicks it if the release lands
 * on it again. The selected object is separate from the pressed one: it outlives the release and
 * is what Submit acts on.
 */
#include "platform/widgets/EventSystem.h"

#include "platform/core/GameObject.h"
#include "platform/widgets/Canvas.h"
#include "platform/widgets/Selectable.h"

#include <vector>

namespace Velmora::Platform {

VELMORA_REGISTER_COMPONENT(EventSystem)

namespace {
// Reused between calls: the pointer is routed every frame and should not allocate once warm.
std::vector<UiNode>& Scratch() {
    static std::vector<UiNode> nodes;
    // There is a single shared list, so a new call empties what an earlier caller still refers to;
    // finish with one result before asking for the next.
    nodes.clear();
    return nodes;
}

void LayoutAll(Vector2 screenSize, std::vector<UiNode>& nodes) {
    static std::vector<Canvas*> roots;
    Canvas::Roots(roots);
    // Roots come lowest sorting order first, so the combined list runs from back to front.
    for (const Canvas* c : roots) c->Layout(screenSize, nodes);
}

// Finds where the widget is now by a fresh layout. False means its object is not in the layout,
// for example because it is inactive.
bool RectOf(const Selectable& s, Vector2 screenSize, Rect& rect) {
    auto& nodes = Scratch();
    LayoutAll(screenSize, nodes);
    for (const UiNode& n : nodes)
        if (n.object == &s.gameObject()) {
            rect = n.rect;
            return true;
        }
    return false;
}
} // namespace

EventSystem& EventSystem::Ensure() {
    // A current system that has been switched off does not count; a new one is made instead.
    if (EventSystem* es = current.Get(); es && es->IsActiveAndEnabled()) return *es;
    return *GameObject::Create("EventSystem")->AddComponent<EventSystem>();
}

namespace {
Selectable* Hit(Vector2 point, Vector2 screenSize, Rect& rect) {
    auto& nodes = Scratch();
    LayoutAll(screenSize, nodes);
    Selectable* hit = nullptr;
    // The loop runs to the end on purpose: later nodes are drawn on top, so the last match wins.
    // Nodes without an interactable Selectable are skipped, so a label or a disabled button lets
    // the pointer through to what lies beneath.
    for (const UiNode& n : nodes) {
        if (!n.rect.Contains(point)) continue;
        auto* s = n.object->GetComponent<Selectable>();
        if (s && s->IsInteractable()) {
            hit = s;
            rect = n.rect;
        }
    }
    return hit;
}
} // namespace

Selectable* EventSystem::Raycast(Vector2 point, Vector2 screenSize) {
    Rect unused;
    return Hit(point, screenSize, unused);
}

void EventSystem::SetHovered(Selectable* s) {
    // Clears the old widget's flag before setting the new one, so this system marks one widget at
    // a time as hovered. A null argument just ends the hover.
    if (Selectable* old = hovered_.Get(); old && old != s) old->hovered_ = false;
    hovered_ = s;
    if (s) s->hovered_ = true;
}

void EventSystem::PointerMove(Vector2 point, Vector2 screenSize) {
    SetHovered(Raycast(point, screenSize));
    // The pressed widget keeps receiving drags even when the pointer has left its rectangle, so a
    // drag need not stay on the widget.
    if (Selectable* p = pressed_.Get(); p && p->IsInteractable()) {
        Rect r;
        if (RectOf(*p, screenSize, r)) p->OnPointerDrag(point, r);
    }
}

void EventSystem::PointerDown(Vector2 point, Vector2 screenSize) {
    Rect r;
    Selectable* s = Hit(point, screenSize, r);
    SetHovered(s);
    // A press can arrive while an earlier one was never released; the earlier widget's flag is
    // cleared here so it does not stay pressed.
    if (Selectable* old = pressed_.Get()) old->pressed_ = false;
    pressed_ = s;
    if (!s) {
        // Pressing on empty space also drops the selection.
        selected_.Reset();
        return;
    }
    // Pressed and selected are both set before the callback, so the widget's handler sees the
    // finished state.
    s->pressed_ = true;
    selected_ = &s->gameObject();
    s->OnPointerDown(point, r);
}

Selectable* EventSystem::PointerUp(Vector2 point, Vector2 screenSize) {
    Selectable* s = pressed_.Get();
    // The press is forgotten before any click runs, so a click handler finds pressed() empty.
    pressed_.Reset();
    Selectable* under = Raycast(point, screenSize);
    SetHovered(under);
    if (!s) return nullptr;
    s->pressed_ = false;
    // Sliding off before the release cancels the click, and so does a widget that became
    // non-interactable while held.
    if (under != s || !s->IsInteractable()) return nullptr;
    s->OnPointerClick();
    return s;
}

Selectable* EventSystem::Click(Vector2 point, Vector2 screenSize) {
    PointerDown(point, screenSize);
    return PointerUp(point, screenSize);
}

void EventSystem::Submit() {
    GameObject* go = selected_.Get();
    // The selection may have been destroyed or hidden since it was made, so it is checked again on
    // use.
    if (!go || !go->activeInHierarchy()) return;
    if (auto* s = go->GetComponent<Selectable>(); s && s->IsInteractable()) s->OnSubmit();
}

void EventSystem::OnEnable() {
    current = this;
}

void EventSystem::OnDisable() {
    // Another system may have become current since; it is left in place.
    if (current.Get() == this) current.Reset();
    SetHovered(nullptr);
    if (Selectable* p = pressed_.Get()) p->pressed_ = false;
    pressed_.Reset();
}

} // namespace Velmora::Platform
