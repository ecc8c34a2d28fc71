#pragma once

#include <string>

namespace Velmora::Frontend {
class Frontend;
}

namespace Velmora::App {

// What the web page shows of the running game for scripts and browser tests, as one JSON object:
// the scene, the frame count and game time, the window's size and the buttons a click reaches now
// (label and box, in window points), the saved coin total, and the race's score once a race is on.
std::string PageReport(Frontend::Frontend& frontend, long long frame);

} // namespace Velmora::App
