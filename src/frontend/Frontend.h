#pragma once

#include "frontend/AudioOutput.h"
#include "frontend/InputFeeder.h"
#include "frontend/ParticleRenderer.h"
#include "frontend/PixelImage.h"
#include "frontend/SceneRenderer.h"
#include "frontend/SpriteCache.h"
#include "frontend/TextMeshRenderer.h"
#include "frontend/TextRenderer.h"
#include "frontend/UiPresenter.h"
#include "frontend/UiRenderer.h"
#include "frontend/Window.h"
#include "platform/core/EngineSystem.h"
#include "platform/widgets/InputEvent.h"
#include "platform/widgets/Rect.h"

#include <memory>
#include <string>

union SDL_Event;

namespace Velmora::Platform {
class Camera;
class Canvas;
class Engine;
} // namespace Velmora::Platform

namespace Velmora::Frontend {

class DevOverlay;
class StereoView;

// Frame timings the developer overlay shows, in milliseconds, smoothed over recent frames.
struct FrameTimes {
    double frame = 0;
    double logic = 0;
    double draw = 0;
    double fps = 0;
};

// The window front end: presents the engine's active scene each frame (from OnPresent) and turns
// device and window events into the platform's input and application notifications.
class Frontend : public Platform::EngineSystem {
public:
    // Null when no GL context can be made at all (the reason is logged and put in `error`).
    static std::unique_ptr<Frontend> Create(Platform::Engine& engine, const WindowOptions& options,
                                            std::string* error = nullptr);
    ~Frontend() override;
    Frontend(const Frontend&) = delete;
    Frontend& operator=(const Frontend&) = delete;

    // Reads every pending device and window event. False once the user has asked to quit.
    bool PumpEvents();
    void HandleEvent(const SDL_Event& event);
    bool quitRequested() const { return quit_; }

    void OnPresent() override;

    // The next presented frame is read back before the swap; take it with TakeCapture.
    void RequestCapture() { captureRequested_ = true; }
    PixelImage TakeCapture() { return std::move(capture_); }

    // Whole-frame duration as the caller measured it; the drawing part is measured here.
    void NoteFrameTime(double milliseconds);
    const FrameTimes& frameTimes() const { return times_; }
    const SceneRenderStats& sceneStats() const { return scene_.stats(); }

    // Waits until the GPU has finished every frame so far (benchmarks time whole frames with it).
    void Finish();

    // The side-by-side headset view. On when asked here or when the VR layer's stereo output is on.
    void SetStereo(bool on) { stereoWanted_ = on; }
    bool stereoActive() const;
    StereoView& stereo() { return *stereo_; }

    Window& window() { return *window_; }
    TextRenderer& text() { return text_; }
    UiRenderer& ui() { return ui_; }
    const UiPresenter& presenter() const { return presenter_; }
    const TextMeshRenderer& textMeshes() const { return textMeshes_; }
    const ParticleRenderer& particles() const { return particles_; }
    const AudioOutput& audio() const { return audio_; }
    // Whether the last frame showed the advert service's full-screen advert.
    bool advertShown() const { return advertShown_; }
    DevOverlay& overlay() { return *overlay_; }
    // The topmost widget drawn at a point in drawable pixels: the one a click there reaches.
    Platform::GameObject* WidgetAt(Platform::Vector2 pixel) {
        return WidgetUnder(pixel, {float(window_->width()), float(window_->height())});
    }
    // Window pixels, origin top left.
    float mouseX() const { return mouseX_; }
    float mouseY() const { return mouseY_; }
    Platform::Engine& engine() { return engine_; }
    // When false nothing is swapped to the screen (benchmarks and tests read frames back instead).
    bool swapBuffers = true;

private:
    Frontend(Platform::Engine& engine, std::unique_ptr<Window> window);
    void HandleWindowEvent(const SDL_Event& event);
    void SetPaused(bool paused);
    void ThrottleOffscreen();
    std::string NextScreenshotPath();
    void DrawView(const Platform::Camera* camera, int width, int height, float eyeShift);
    // The overlay cameras, each in its viewport over what is drawn so far, in a view `width` wide
    // starting `left` pixels from the framebuffer's left edge (one eye's half in the headset view).
    void DrawOverlays(int width, int height, int left = 0);
    // Where the canvas lays the widget out now; false when it is not shown.
    bool WidgetRect(const Platform::GameObject& widget, Platform::Vector2 screen, Platform::Rect& out);
    void Post(Platform::InputEvent::Kind kind, bool on);
    Platform::GameObject* WidgetUnder(Platform::Vector2 point, Platform::Vector2 screen);

    Platform::Engine& engine_;
    std::unique_ptr<Window> window_;
    SceneRenderer scene_;
    TextRenderer text_;
    UiRenderer ui_;
    SpriteCache sprites_;
    TextMeshRenderer textMeshes_;
    ParticleRenderer particles_;
    AudioOutput audio_;
    InputFeeder input_;
    std::vector<Platform::Canvas*> roots_;
    std::vector<Platform::Camera*> overlays_;
    std::vector<Platform::UiNode> pickNodes_;
    bool keepAwake_ = false;
    bool ownsClipboard_ = false;
    bool advertShown_ = false;
    UiPresenter presenter_{ui_, text_, sprites_};
    std::unique_ptr<DevOverlay> overlay_;
    std::unique_ptr<StereoView> stereo_;
    bool stereoWanted_ = false;
    bool headDrag_ = false;
    float mouseX_ = -1, mouseY_ = -1;
    FrameTimes times_;
    double lastDrawMs_ = 0;
    PixelImage capture_;
    bool captureRequested_ = false;
    // The fence after the last off-screen frame (a GLsync).
    void* frameFence_ = nullptr;
    std::string shotPath_;
    int shotCount_ = 0;
    bool quit_ = false;
    bool minimised_ = false;
    bool pausedByUs_ = false;
};

} // namespace Velmora::Frontend
