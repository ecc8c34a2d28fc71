#pragma once

#include "frontend/Frontend.h"
#include "frontend/PixelImage.h"
#include "platform/core/Engine.h"
#include "platform/services/Application.h"
#include "platform/services/RewardedVideoAd.h"
#include "platform/services/Screen.h"
#include "platform/services/VrLayer.h"
#include "platform/widgets/Input.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace Velmora::Frontend::Testing {

// An engine with an off-screen front end. Tests skip (saying why) only when no GL context can be made.
class FrontendTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        WindowOptions o;
        o.width = 320;
        o.height = 180;
        o.hidden = true;
        o.vsync = false;
        o.gles = gles;
        std::string error;
        frontend = Frontend::Create(engine, o, &error);
        // Shaders that do not build are a fault of ours, not of the machine.
        if (!frontend && error.find("shaders") != std::string::npos) FAIL() << error;
        if (!frontend) GTEST_SKIP() << "no OpenGL context can be made here: " << error;
        frontend->swapBuffers = false;
    }

    void TearDown() override {
        frontend.reset();
        // The platform's services are process-wide: leave them as a fresh start finds them.
        Platform::Input::ResetToDefaults();
        Platform::VrLayer::ResetToDefaults();
        Platform::RewardedVideoAd::ResetToDefaults();
        Platform::Screen::ResetToDefaults();
        Platform::Application::ResetToDefaults();
    }

    // Runs one frame and reads it back.
    PixelImage Frame(float dt = 1.0f / 60.0f) {
        frontend->RequestCapture();
        frontend->PumpEvents();
        engine.Step(dt);
        return frontend->TakeCapture();
    }

    Platform::Engine engine;
    std::unique_ptr<Frontend> frontend;
    // Set before SetUp for a GLES 3.0 context, the kind the browser has.
    bool gles = false;
};

struct Rgb {
    int r, g, b;
};
inline Rgb PixelAt(const PixelImage& image, int x, int y) {
    const auto* p = image.At(x, y);
    return {p[0], p[1], p[2]};
}
inline bool Near(Rgb a, Rgb b, int tolerance) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
}
inline Rgb ToRgb(float r, float g, float b) {
    return {static_cast<int>(r * 255 + 0.5f), static_cast<int>(g * 255 + 0.5f),
            static_cast<int>(b * 255 + 0.5f)};
}

} // namespace Velmora::Frontend::Testing
