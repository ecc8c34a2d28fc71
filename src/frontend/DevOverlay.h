#pragma once

#include "frontend/Frontend.h"
#include "platform/core/Ref.h"

union SDL_Event;
struct SDL_Window;

namespace Velmora::Platform {
class GameObject;
}

namespace Velmora::Frontend {

// The developer overlay (F1 or the backquote key): frame rate, the frame time split into logic and
// drawing, and the designer fields of the object under the mouse, read and written through the type
// registry. A right click pins the object so that its fields can be edited with the mouse.
class DevOverlay {
public:
    DevOverlay() = default;
    ~DevOverlay();
    DevOverlay(const DevOverlay&) = delete;
    DevOverlay& operator=(const DevOverlay&) = delete;

    bool Init(SDL_Window* window, void* glContext);
    bool visible() const { return visible_; }
    void SetVisible(bool on) { visible_ = on; }
    // True when the overlay used the event (so the game should not see it).
    bool HandleEvent(const SDL_Event& event);
    // `hovered` is the object under the mouse, if any.
    void Draw(const FrameTimes& times, const SceneRenderStats& stats, Platform::GameObject* hovered);

    Platform::GameObject* pinned() const { return pinned_.Get(); }

private:
    void DrawObject(Platform::GameObject& go);
    bool started_ = false;
    bool visible_ = false;
    bool wantsMouse_ = false;
    bool pinRequested_ = false;
    Platform::Ref<Platform::GameObject> pinned_;
};

} // namespace Velmora::Frontend
