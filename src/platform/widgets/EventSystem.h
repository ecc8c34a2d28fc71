#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/core/Vector2.h"

namespace Velmora::Platform {

class GameObject;
class Selectable;

// Routes the pointer to widgets and keeps the selected one. The front end feeds it pointer moves,
// presses and releases in screen pixels with the window size; a press and release over the same
// widget is a click. The last enabled event system is `current`.
class EventSystem : public Behaviour {
    VELMORA_COMPONENT(EventSystem)
public:
    static inline Ref<EventSystem> current;

    // The current event system, made on a new object when the scene has none.
    static EventSystem& Ensure();

    GameObject* currentSelectedGameObject() const { return selected_.Get(); }
    void SetSelectedGameObject(GameObject* go) { selected_ = go; }

    // The widget that takes the pointer at that point: of the interactable selectables whose
    // rectangle contains it, the one drawn last (highest canvas, then latest in the hierarchy).
    static Selectable* Raycast(Vector2 point, Vector2 screenSize);

    void PointerMove(Vector2 point, Vector2 screenSize);
    void PointerDown(Vector2 point, Vector2 screenSize);
    // Returns the widget clicked, if the release ended a click.
    Selectable* PointerUp(Vector2 point, Vector2 screenSize);
    // A press and release at one point, as a tap does.
    Selectable* Click(Vector2 point, Vector2 screenSize);
    // The submit key: clicks the selected widget.
    void Submit();

    Selectable* hovered() const { return hovered_.Get(); }
    Selectable* pressed() const { return pressed_.Get(); }

    void OnEnable() override;
    void OnDisable() override;

private:
    void SetHovered(Selectable* s);
    Ref<GameObject> selected_;
    Ref<Selectable> hovered_;
    Ref<Selectable> pressed_;
};

} // namespace Velmora::Platform
