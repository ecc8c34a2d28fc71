/*
 * Drives the menu scene frame by frame and reads the page report at three points: under the
 * splash, once the menu is usable, and after the race has loaded. Each report is a parsed
 * snapshot, so a new one is taken after the frames that change the scene. The button rectangle
 * read from the second report is fed back as a mouse click, so the third one shows whether the
 * reported coordinates really lead to the race.
 */
#include "app/PageReport.h"
#include "frontend/FrontendFixture.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/data/DataPaths.h"
#include "platform/data/Preferences.h"
#include "platform/data/SceneManager.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace Velmora::Platform;
using namespace Velmora::Frontend::Testing;
using nlohmann::json;

namespace {

class PageReportTest : public FrontendTest {
protected:
    void SetUp() override {
        FrontendTest::SetUp();
        if (!frontend) return;
        DataPaths::SetDataDirectory(DataPaths::DataDirectory());
        SceneManager::ForgetCache();
        // The preferences start in memory and empty, so the coin count in the report can only be
        // the one the test sets.
        Preferences::OpenInMemory();
        Preferences::DeleteAll();
        Random::Seed(11);
        Log::SetEcho(false);
    }
    void TearDown() override {
        Log::SetEcho(true);
        DataPaths::SetDataDirectory("");
        SceneManager::ForgetCache();
        FrontendTest::TearDown();
    }
    // The 7 is an arbitrary frame number handed in by the caller; the test expects it back
    // unchanged as "frame".
    json Report() { return json::parse(Velmora::App::PageReport(*frontend, 7)); }
    static std::vector<json> Labelled(const json& report, const std::string& text) {
        std::vector<json> found;
        for (const json& b : report["buttons"])
            if (b["text"] == text) found.push_back(b);
        return found;
    }
    // Queues a move, a press and a release at one point, in that order. Nothing reacts until later
    // frames take the events from SDL's queue, so callers must run frames after it.
    void Click(float x, float y) {
        for (Uint32 type : {SDL_MOUSEMOTION, SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
            SDL_Event e{};
            e.type = type;
            if (type == SDL_MOUSEMOTION) {
                e.motion.x = int(x), e.motion.y = int(y);
                e.motion.windowID = frontend->window().windowId();
            } else {
                e.button.button = SDL_BUTTON_LEFT;
                e.button.x = int(x), e.button.y = int(y);
                e.button.windowID = frontend->window().windowId();
            }
            SDL_PushEvent(&e);
        }
    }
};

// The browser test clicks where the report says RACE is, so the report must name only buttons a
// click reaches, in the window's own coordinates.
TEST_F(PageReportTest, NamesTheRaceButtonAClickReachesAndThenTheRacesScore) {
    Preferences::SetInt("coin", 120);
    ASSERT_TRUE(SceneManager::LoadSceneNow("Dravikmenu"));
    Frame();
    json menu = Report();
    EXPECT_EQ(menu["scene"], "Dravikmenu");
    EXPECT_EQ(menu["frame"], 7);
    EXPECT_EQ(menu["width"], 320);
    EXPECT_EQ(menu["height"], 180);
    EXPECT_EQ(menu["coins"], 120);
    EXPECT_FALSE(menu.contains("race"));
    EXPECT_TRUE(Labelled(menu, "RACE").empty()) << "the splash covers the menu at first";

    // Bounded, so a splash that never leaves makes the button count below fail instead of hanging
    // the test.
    for (int i = 0; i < 300 && engine.ActiveScene().Find("Splash"); ++i) Frame();
    Frame();
    json ready = Report();
    // Only the first car is unlocked: the other cars' RACE buttons sit under their lock covers.
    std::vector<json> race = Labelled(ready, "RACE");
    ASSERT_EQ(race.size(), 1u) << ready.dump();
    const json& b = race[0];
    EXPECT_GT(b["width"].get<float>(), 0);
    EXPECT_LE(b["x"].get<float>() + b["width"].get<float>(), 320);
    EXPECT_LE(b["y"].get<float>() + b["height"].get<float>(), 180);

    // The middle of the rectangle: x 100 and width 40 would give 120.
    Click(b["x"].get<float>() + b["width"].get<float>() / 2,
          b["y"].get<float>() + b["height"].get<float>() / 2);
    for (int i = 0; i < 600 && SceneManager::ActiveSceneName() == "Dravikmenu"; ++i) Frame();
    json racing = Report();
    EXPECT_EQ(racing["scene"], "Dravik2");
    ASSERT_TRUE(racing.contains("race"));
    EXPECT_EQ(racing["race"]["score"], 0);
    EXPECT_EQ(racing["race"]["crashed"], false);
    EXPECT_GT(racing["time"].get<double>(), 0);
}

} // namespace
