#pragma once

#include "platform/services/NetworkReachability.h"

#include <functional>
#include <string>
#include <string_view>

namespace Velmora::Platform {

// The application's services: web links, the engine's background and frame-rate settings, whether
// the internet is reachable, and the clipboard.
class Application {
public:
    // Hands an http or https address to the URL launcher; anything else is refused with a log line.
    // True when the launcher took it.
    static bool OpenURL(std::string_view url);
    // The check OpenURL makes: an http:// or https:// address with a host and no spaces or control
    // characters.
    static bool IsOpenableUrl(std::string_view url);

    using UrlLauncher = std::function<bool(const std::string& url)>;
    // A headless run only logs the address; the window front end installs the system's browser.
    static void SetUrlLauncher(UrlLauncher launcher);

    // The current engine's settings.
    static bool runInBackground();
    static void SetRunInBackground(bool run);
    static int targetFrameRate();
    static void SetTargetFrameRate(int fps);

    // Reachable by default; `--offline` or a test makes it NotReachable.
    static NetworkReachability internetReachability();
    static void SetInternetReachability(NetworkReachability r);
    static void SetOffline(bool offline) {
        SetInternetReachability(offline ? NetworkReachability::NotReachable
                                        : NetworkReachability::ReachableViaLocalAreaNetwork);
    }

    // Headless the text is kept here; the front end plugs in the system clipboard.
    static std::string clipboardText();
    static void SetClipboardText(std::string text);
    static void SetClipboardBackend(std::function<std::string()> get,
                                    std::function<void(const std::string&)> set);

    // Back to a fresh start: headless launcher, reachable, empty clipboard.
    static void ResetToDefaults();
};

} // namespace Velmora::Platform
