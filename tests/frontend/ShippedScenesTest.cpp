// The shipped scenes presented through the window front end, off-screen: what a player sees and
// what their device events do to it.

#include "FrontendFixture.h"

#include "game/GameManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/data/DataPaths.h"
#include "platform/data/Preferences.h"
#include "platform/data/SceneManager.h"

#include <SDL.h>

#include <cstdlib>
#include <set>

using namespace Velmora::Platform;
using namespace Velmora::Frontend;
using namespace Velmora::Frontend::Testing;

namespace {

class ShippedScenesTest : public FrontendTest {
protected:
    void SetUp() override {
        FrontendTest::SetUp();
        if (!frontend) return;
        const char* dir = std::getenv("VELMORA_DATA");
        ASSERT_TRUE(dir) << "the test runner sets VELMORA_DATA";
        DataPaths::SetDataDirectory(dir);
        SceneManager::ForgetCache();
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
    void Load(const char* scene) {
        ASSERT_TRUE(SceneManager::LoadSceneNow(scene)) << scene;
        Frame();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
    void Window(SDL_WindowEventID id) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = static_cast<Uint8>(id);
        e.window.windowID = frontend->window().windowId();
        SDL_PushEvent(&e);
    }
    static std::size_t Colours(const PixelImage& image) {
        std::set<int> seen;
        for (int y = 0; y < image.height; y += 3)
            for (int x = 0; x < image.width; x += 3) {
                Rgb c = PixelAt(image, x, y);
                seen.insert((c.r / 16) << 8 | (c.g / 16) << 4 | (c.b / 16));
            }
        return seen.size();
    }
};

TEST_F(ShippedScenesTest, LosingFocusInARunPausesItAndGettingItBackResumes) {
    Load("RunScene");
    Velmora::Game::GameManager* game = Velmora::Game::GameManager::instance;
    ASSERT_NE(game, nullptr);
    game->StartGame(false);
    Frames(5);
    ASSERT_TRUE(game->IsGameActive());
    ASSERT_FALSE(game->IsGamePaused());
    EXPECT_GT(Colours(Frame()), 8u);
    Window(SDL_WINDOWEVENT_FOCUS_LOST);
    Frame();
    EXPECT_TRUE(engine.applicationPaused());
    EXPECT_TRUE(game->IsGamePaused());
    Window(SDL_WINDOWEVENT_FOCUS_GAINED);
    Frame();
    EXPECT_FALSE(engine.applicationPaused());
}

} // namespace
