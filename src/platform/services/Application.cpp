/*
 * Serves web links, the clipboard, network reachability and two engine settings. A link is checked
 * first, then goes to the installed launcher or to a fallback that logs and reports failure;
 * clipboard text likewise goes through installed callbacks or stays in a local string. These share
 * one EngineLocal State, while the frame rate and background flag live on the current Engine.
 */
#include "platform/services/Application.h"

#include "platform/core/Engine.h"
#include "platform/core/EngineLocal.h"
#include "platform/core/Log.h"

#include <cctype>
#include <string>

namespace Velmora::Platform {

namespace {
struct State {
    Application::UrlLauncher launcher;
    NetworkReachability reachability = NetworkReachability::ReachableViaLocalAreaNetwork;
    std::string clipboard;
    std::function<std::string()> clipboardGet;
    std::function<void(const std::string&)> clipboardSet;
};

State& S() {
    return EngineLocal<State>();
}

// Nothing can open an address here, and saying so is all there is to do.
bool HeadlessLauncher(const std::string& url) {
    Log::Warning("Could not open " + url + ": no system opener in this run");
    return false;
}

bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
    if (s.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
    return true;
}
} // namespace

bool Application::IsOpenableUrl(std::string_view url) {
    std::size_t rest;
    if (StartsWithNoCase(url, "http://"))
        rest = 7;
    else if (StartsWithNoCase(url, "https://"))
        rest = 8;
    else
        return false;
    if (rest >= url.size() || url[rest] == '/' || url[rest] == '?' || url[rest] == '#') return false;
    // The unsigned cast lets UTF-8 bytes above 0x7f through; as negative chars they would count as
    // below a space.
    for (char c : url)
        if (static_cast<unsigned char>(c) <= ' ' || c == 0x7f) return false;
    return true;
}

bool Application::OpenURL(std::string_view url) {
    if (!IsOpenableUrl(url)) {
        Log::Warning("Refused to open \"" + std::string(url) +
                     "\": only http and https addresses are opened");
        return false;
    }
    auto& launcher = S().launcher;
    return launcher ? launcher(std::string(url)) : HeadlessLauncher(std::string(url));
}

void Application::SetUrlLauncher(UrlLauncher launcher) {
    S().launcher = std::move(launcher);
}

bool Application::runInBackground() {
    Engine* e = Engine::Current();
    return e && e->runInBackground;
}

void Application::SetRunInBackground(bool run) {
    if (Engine* e = Engine::Current()) e->runInBackground = run;
}

int Application::targetFrameRate() {
    Engine* e = Engine::Current();
    // With no current engine this reads 60, and the setter has no effect.
    return e ? e->targetFrameRate : 60;
}

void Application::SetTargetFrameRate(int fps) {
    if (Engine* e = Engine::Current()) e->targetFrameRate = fps;
}

NetworkReachability Application::internetReachability() {
    return S().reachability;
}

void Application::SetInternetReachability(NetworkReachability r) {
    S().reachability = r;
}

std::string Application::clipboardText() {
    return S().clipboardGet ? S().clipboardGet() : S().clipboard;
}

void Application::SetClipboardText(std::string text) {
    // Text given to a backend is not copied into the local string, so removing the backend brings
    // back what was kept before it.
    if (S().clipboardSet)
        S().clipboardSet(text);
    else
        S().clipboard = std::move(text);
}

void Application::SetClipboardBackend(std::function<std::string()> get,
                                      std::function<void(const std::string&)> set) {
    S().clipboardGet = std::move(get);
    S().clipboardSet = std::move(set);
}

void Application::ResetToDefaults() {
    // The engine's own settings are not part of State and keep their values.
    S() = State{};
}

} // namespace Velmora::Platform
