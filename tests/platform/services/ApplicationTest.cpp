/*
 * Exercises the static application, screen and headset services, whose state outlives a single
 * test. The fixture therefore restores Application and VrLayer before a test and all three
 * services after it. The URL launcher is swapped for one that records addresses, so no browser
 * opens and the tests can see what got through the filter.
 */
#include "platform/services/Application.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/services/Screen.h"
#include "platform/services/VrLayer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

using namespace Velmora::Platform;

namespace {

struct ApplicationTest : ::testing::Test {
    Engine engine;
    std::vector<std::string> launched;
    void SetUp() override {
        Application::ResetToDefaults();
        VrLayer::ResetToDefaults();
        // The launcher captures the fixture, so TearDown has to reset Application before the
        // fixture is destroyed.
        Application::SetUrlLauncher([this](const std::string& u) {
            launched.push_back(u);
            return true;
        });
    }
    void TearDown() override {
        Application::ResetToDefaults();
        VrLayer::ResetToDefaults();
        Screen::ResetToDefaults();
    }
};

TEST_F(ApplicationTest, OpensOnlyHttpAndHttpsAddresses) {
    const std::vector<std::string> accepted = {"http://example.com", "https://velmora.example/game?id=1",
                                               "HTTPS://Example.com/x"};
    // The entries fail for different reasons: another scheme, no host after the slashes, a space
    // or line break inside, a leading dash, or a scheme that merely starts with "http".
    const std::vector<std::string> refused = {"",
                                              "ftp://example.com",
                                              "file:///etc/passwd",
                                              "javascript:alert(1)",
                                              "mailto:someone@example.com",
                                              "http://",
                                              "https:///path",
                                              "https://exa mple.com",
                                              "http://example.com/\n--help",
                                              "-https://example.com",
                                              "httpx://example.com"};
    for (const auto& u : accepted) EXPECT_TRUE(Application::OpenURL(u)) << u;
    // Comparing the whole list shows that addresses reach the launcher unaltered and in order, the
    // upper-case scheme included.
    EXPECT_EQ(launched, accepted);
    LogCapture log;
    for (const auto& u : refused) EXPECT_FALSE(Application::OpenURL(u)) << u;
    // An unchanged count proves that a refused address never gets as far as the launcher.
    EXPECT_EQ(launched.size(), accepted.size());
    EXPECT_EQ(log.Count(LogLevel::Warning), static_cast<int>(refused.size()));
    EXPECT_TRUE(log.Contains("Refused to open \"ftp://example.com\""));
}

TEST_F(ApplicationTest, EngineSettingsReachabilityClipboardAndScreen) {
    Application::SetTargetFrameRate(30);
    Application::SetRunInBackground(true);
    EXPECT_EQ(engine.targetFrameRate, 30);
    EXPECT_TRUE(engine.runInBackground);
    EXPECT_NE(Application::internetReachability(), NetworkReachability::NotReachable);
    Application::SetOffline(true);
    EXPECT_EQ(Application::internetReachability(), NetworkReachability::NotReachable);

    Application::SetClipboardText("My new highscore 250! Try to beat it! ");
    EXPECT_EQ(Application::clipboardText(), "My new highscore 250! Try to beat it! ");
    std::string system;
    // The "sys:" prefix proves that reads and writes go through the backend and not an internal
    // copy. Both lambdas refer to a local, so nothing may touch the clipboard between the end of
    // this test and the reset in TearDown.
    Application::SetClipboardBackend([&] { return system; },
                                     [&](const std::string& t) { system = "sys:" + t; });
    Application::SetClipboardText("x");
    EXPECT_EQ(Application::clipboardText(), "sys:x");

    Screen::SetOrientation(ScreenOrientation::LandscapeLeft);
    Screen::SetSleepTimeout(Screen::NeverSleep);
    Screen::SetSize(0, 600);
    EXPECT_EQ(Screen::orientation(), ScreenOrientation::LandscapeLeft);
    EXPECT_EQ(Screen::sleepTimeout(), Screen::NeverSleep);
    // The zero width was raised to 1, while the valid height was kept.
    EXPECT_EQ(Screen::size(), (Vector2{1, 600}));
}

TEST_F(ApplicationTest, VrLoadsOnlyTheCardboardDevice) {
    LogCapture log;
    VrLayer::SetEnabled(true);
    EXPECT_FALSE(VrLayer::enabled()); // no device yet
    // Names must match exactly: a lower-case initial or a trailing space is enough to miss.
    for (const char* name : {"Oculus", "cardboard", "Cardboard ", "daydream"}) {
        EXPECT_FALSE(VrLayer::LoadDeviceByName(name)) << name;
        EXPECT_TRUE(log.Contains(std::string("no device named \"") + name + "\"")) << name;
    }
    EXPECT_EQ(VrLayer::loadedDeviceName(), "");
    EXPECT_TRUE(VrLayer::LoadDeviceByName("Cardboard"));
    // A failed load leaves the device that is already loaded in place.
    EXPECT_FALSE(VrLayer::LoadDeviceByName("Oculus"));
    EXPECT_EQ(VrLayer::loadedDeviceName(), "Cardboard");
    VrLayer::SetEnabled(true);
    EXPECT_TRUE(VrLayer::enabled());
    // Being enabled does not carry over this load: it succeeds, yet VR ends up off with no active
    // device.
    EXPECT_TRUE(VrLayer::LoadDeviceByName(""));
    EXPECT_FALSE(VrLayer::enabled());
    EXPECT_FALSE(VrLayer::isDeviceActive());
}

} // namespace
