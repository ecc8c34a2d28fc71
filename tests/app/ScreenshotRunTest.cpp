#include "platform/core/Log.h"

#include <gtest/gtest.h>
#include <stb_image.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

int RunVelmora(const std::string& args) {
    const char* binary = std::getenv("VELMORA_BINARY");
    if (!binary) {
        ADD_FAILURE() << "VELMORA_BINARY is not set: run the tests through ctest";
        return -1;
    }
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
    unsigned char* pixels = stbi_load(file.string().c_str(), &w, &h, &n, 4);
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(w, 400);
    EXPECT_EQ(h, 240);
    // Not one flat colour: the top and the bottom of the picture differ.
    const unsigned char* top = pixels + (5 * w + w / 2) * 4;
    const unsigned char* bottom = pixels + ((h - 5) * w + w / 2) * 4;
    EXPECT_GT(std::abs(top[0] - bottom[0]) + std::abs(top[1] - bottom[1]) + std::abs(top[2] - bottom[2]), 60);
    stbi_image_free(pixels);
    fs::remove(file);
}

TEST(ScreenshotRunTest, AnUnwritableScreenshotFileFailsTheRun) {
    EXPECT_NE(RunVelmora("--frames 1 --screenshot /nonexistent-dir/x.png"), 0);
}

TEST(ScreenshotRunTest, BadWindowSizesAreRefused) {
    EXPECT_EQ(RunVelmora("--width 10 --frames 1"), 2);
    EXPECT_EQ(RunVelmora("--height lots --frames 1"), 2);
}

} // namespace
