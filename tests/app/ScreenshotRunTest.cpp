/*
 * Runs the built game as a child process and judges it from outside, by its exit code, the picture
 * it writes or the text it prints. The screenshot tests go through RunVelmora, which discards the
 * output and returns the code. The plain run opens its own pipe because it has to read standard
 * output. Temporary names carry the process id, so test programs running side by side do not share
 * files.
 */
#include "app/VelmoraBinary.h"
#include "platform/core/Log.h"

#include <gtest/gtest.h>
#include <stb_image.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>

namespace {

namespace fs = std::filesystem;

// Gives the exit code, or -1 when there is no binary or the child did not exit normally, a value
// no caller expects. The arguments go to the shell as they are, so a caller has to quote paths
// itself.
int RunVelmora(const std::string& args) {
    const char* binary = VelmoraBinary();
    if (!binary) {
        ADD_FAILURE() << "VELMORA_BINARY is not set: run the tests through ctest";
        return -1;
    }
    // With both display variables removed the child cannot find a desktop, and the offscreen
    // driver stands in for one.
    std::string cmd = std::string("env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=offscreen '") + binary +
                      "' " + args + " >/dev/null 2>&1";
    int status = std::system(cmd.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(ScreenshotRunTest, WithoutADisplayAScreenshotRunWritesAPictureOfTheFrame) {
    fs::path file = fs::temp_directory_path() / ("velmora_shot_" + std::to_string(::getpid()) + ".png");
    ASSERT_EQ(RunVelmora("--seed 3 --width 400 --height 240 --frames 3 --screenshot '" + file.string() + "'"),
              0);
    int w = 0, h = 0, n = 0;
    // The final 4 makes stb_image return four bytes a pixel whatever the file holds, which is why
    // the loop below steps by i * 4 and ignores n.
    unsigned char* pixels = stbi_load(file.string().c_str(), &w, &h, &n, 4);
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(w, 400);
    EXPECT_EQ(h, 240);
    // A picture of the menu, not one flat colour.
    std::set<int> colours;
    // Samples every seventh pixel and keeps 16 levels per channel, so slight shading does not pass
    // for many colours. A pixel of (255, 128, 0) becomes 15, 8, 0 and is stored as 0xF80.
    for (int i = 0; i < w * h; i += 7) {
        const unsigned char* p = pixels + i * 4;
        colours.insert((p[0] / 16) << 8 | (p[1] / 16) << 4 | (p[2] / 16));
    }
    EXPECT_GT(colours.size(), 20u);
    stbi_image_free(pixels);
    fs::remove(file);
}

TEST(ScreenshotRunTest, AnUnwritableScreenshotFileFailsTheRun) {
    EXPECT_EQ(RunVelmora("--frames 1 --screenshot /nonexistent-dir/x.png"), 1);
    // On Linux /dev/full opens normally but refuses writes, so this reaches the write failure,
    // while the missing directory above already fails at opening.
    EXPECT_EQ(RunVelmora("--frames 1 --screenshot /dev/full"), 1) << "a file that cannot take it all";
}

TEST(ScreenshotRunTest, BadWindowSizesAreRefused) {
    // Refused arguments exit with 2, which keeps them apart from the 1 of a failed screenshot.
    EXPECT_EQ(RunVelmora("--width 10 --frames 1"), 2);
    EXPECT_EQ(RunVelmora("--height lots --frames 1"), 2);
}

} // namespace

namespace {

// SDL_VIDEODRIVER is removed too, so the game has to cope without being told which driver to use.
// The new profile folder holds no earlier coins, which the comparison of coins with score relies
// on.
TEST(PlainRunTest, WithoutADisplayPlainVelmoraPlaysAnAutopilotRaceAndSaysHowItWent) {
    const char* binary = VelmoraBinary();
    ASSERT_NE(binary, nullptr) << "run the tests through ctest";
    fs::path profile = fs::temp_directory_path() / ("velmora_plain_" + std::to_string(::getpid()));
    fs::create_directories(profile);
    std::string cmd = std::string("env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER '") + binary +
                      "' --seed 4 --seconds 30 --profile '" + profile.string() + "' 2>/dev/null";
    FILE* out = popen(cmd.c_str(), "r");
    ASSERT_NE(out, nullptr);
    std::string text;
    char buf[512];
    while (std::fgets(buf, sizeof buf, out)) text += buf;
    // Called after reading to the end of the output, so the child is not cut off while it is still
    // printing.
    int status = pclose(out);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << text;
    for (const char* part :
         {"autopilot drove a race on Dravik2", "seed 4", "score ", "cars passed", "coins ", "best score "})
        EXPECT_NE(text.find(part), std::string::npos) << part << " missing from:\n" << text;
    // The race ended in a crash that banked its score: what was scored is now the coin total.
    auto number = [&](const char* after) {
        // Takes the first match, and "best score " contains "score " as well, so the race's own
        // score has to be printed before the best one. For "score 120" it skips six characters and
        // atoi reads 120.
        auto at = text.find(after);
        return at == std::string::npos ? -1 : std::atoi(text.c_str() + at + std::strlen(after));
    };
    EXPECT_NE(text.find("crashed after"), std::string::npos) << text;
    EXPECT_EQ(number("coins "), number("score "));
    fs::remove_all(profile);
}

} // namespace
