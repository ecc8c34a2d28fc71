/*
 * Registers the browser launcher, opens one address and checks what reaches a small xdg-open
 * script placed first on PATH. The script writes down its argument count and arguments, and the
 * test waits for that file, since OpenURL may return before the opener has run.
 */
#include "frontend/UrlOpener.h"
#include "platform/services/Application.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>

using namespace Velmora::Frontend;
using Velmora::Platform::Application;

namespace {

TEST(UrlOpenerTest, SystemOpenerGetsTheAddressAsOneArgumentWithoutAShell) {
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / ("velmora-opener-" + std::to_string(getpid()));
    fs::create_directories(dir);
    fs::path out = dir / "args";
    {
        std::ofstream script(dir / "xdg-open");
        // Writing to a second name and moving it makes args appear complete, so the wait below
        // cannot lead to reading half a file.
        script << "#!/bin/sh\nprintf '%s|' \"$#\" \"$@\" > '" << out.string() << ".tmp'\nmv '" << out.string()
               << ".tmp' '" << out.string() << "'\n";
    }
    fs::permissions(dir / "xdg-open", fs::perms::owner_all);
    std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    setenv("PATH", (dir.string() + ":" + oldPath).c_str(), 1);
    Application::SetUrlLauncher(&OpenInBrowser);
    // Shell syntax in an address must reach the opener untouched.
    std::string url = "https://example.com/;touch${IFS}pwned;$(touch${IFS}pwned)&x=`touch${IFS}pwned`";
    EXPECT_TRUE(Application::OpenURL(url));
    setenv("PATH", oldPath.c_str(), 1);
    // Up to 200 waits of 10 ms, two seconds; without a file the text stays empty and the
    // comparison fails.
    for (int i = 0; i < 200 && !fs::exists(out); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::ifstream in(out);
    std::stringstream got;
    got << in.rdbuf();
    EXPECT_EQ(got.str(), "1|" + url + "|");
    // A shell would have run the touch and left this file in the current directory.
    EXPECT_FALSE(fs::exists(fs::current_path() / "pwned"));
    fs::remove_all(dir);
}

} // namespace
