#pragma once

#include <string>

namespace Velmora::Platform {
class Engine;
}

namespace Velmora::App {

struct WindowRunOptions {
    int width = 1280;
    int height = 720;
    bool fullscreen = false;
    // Stop after this many frames (0: run until the window is closed). Runs with a frame count use a
    // fixed step and no frame cap, so a screenshot after N frames is the same on every machine.
    long long frames = 0;
    // Stop after `frames` but keep to the frame cap, as when watching a replay.
    bool realTime = false;
    // Saved as PNG after the last frame.
    std::string screenshot;
    // Start with the developer overlay shown.
    bool overlay = false;
    // The side-by-side headset view from the start.
    bool stereo = false;
};

class RunSession;

// Plays in a window (or an off-screen context when there is no display) until it is closed or the
// frame count is reached, then finishes the session (its recording and report). Returns the process
// exit code.
int RunWindow(Platform::Engine& engine, const WindowRunOptions& options, RunSession& session);

} // namespace Velmora::App
