#include "frontend/UrlOpener.h"

#include "platform/core/Log.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#else
#include <spawn.h>
#include <sys/wait.h>

#include <cstdio>
#include <thread>

extern char** environ;
#endif

namespace Velmora::Frontend {

using Platform::Log;

#ifdef __EMSCRIPTEN__
// A new tab that gets no handle back to the game's page. Browsers let a page open one for a few
// seconds after the player's click, which is when the game asks.
EM_JS(void, OpenTab, (const char* url), { window.open(UTF8ToString(url), "_blank", "noopener"); });

bool OpenInBrowser(const std::string& url) {
    OpenTab(url.c_str());
    Log::Info("Opened " + url);
    return true;
}
#else
bool OpenInBrowser(const std::string& url) {
    std::string program = "xdg-open";
    char* argv[] = {program.data(), const_cast<char*>(url.c_str()), nullptr};
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ);
    if (rc != 0) {
        Log::Error("Could not start xdg-open for " + url + ": error " + std::to_string(rc));
        return false;
    }
    // Reap the opener when it exits so it leaves no zombie; the game does not wait for it. Its failure (no
    // browser, no desktop) is only known then, and is said then: the log belongs to the main thread.
    std::thread([pid, url] {
        int status = 0;
        waitpid(pid, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
            std::fprintf(stderr, "velmora: xdg-open could not open %s\n", url.c_str());
    }).detach();
    Log::Info("Asked xdg-open to open " + url);
    return true;
}
#endif

} // namespace Velmora::Frontend
