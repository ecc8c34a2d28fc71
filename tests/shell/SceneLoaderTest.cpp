/*
 * Follows a SceneLoader from the idle pulse of its text to the arrival of the next scene, and a
 * loadscreen object until it removes itself. LOAD starts a background operation that needs further
 * frames to finish, so the tests keep stepping the engine and watch the operation, the text and
 * the active scene.
 */
#include "shell/ShellFixture.h"

#include "platform/core/Time.h"
#include "platform/widgets/Text.h"
#include "shell/SceneLoader.h"
#include "shell/loadscreen.h"

using namespace Velmora::Platform;
using namespace Velmora::Tests;
using Velmora::Game::loadscreen;
using Velmora::Game::SceneLoader;

namespace {

struct Loader : ShellTest {
    Text* text = nullptr;
    SceneLoader* loader = nullptr;
    void SetUp() override {
        ShellTest::SetUp();
        text = GameObject::Create("Loading")->AddComponent<Text>();
        text->color = {0.2f, 0.4f, 0.6f, 1};
        loader = GameObject::Create("Loader")->AddComponent<SceneLoader>();
        // An index into the fixture's scene list, counted from 0, so 5 is "Dravik5".
        loader->scene = 5;
        loader->loadingText = text;
    }
};

TEST_F(Loader, LoadTwiceStartsOneLoadAndSetsTheTextOnce) {
    Frame();
    loader->LOAD();
    EXPECT_TRUE(loader->loadScene);
    EXPECT_EQ(text->text, "Loading...");
    auto op = loader->operation();
    ASSERT_TRUE(op);
    EXPECT_FALSE(op->isDone);
    // A second LOAD that set the text again would overwrite this marker.
    text->text = "marker";
    loader->LOAD();
    EXPECT_EQ(loader->operation(), op);
    EXPECT_EQ(text->text, "marker");
    int frames = 0;
    while (Scene() != "Dravik5" && frames < 20) {
        Frame();
        ++frames;
    }
    EXPECT_EQ(Scene(), "Dravik5");
    EXPECT_TRUE(op->isDone);
    EXPECT_GE(frames, 2) << "the load runs in the background over frames";
}

TEST_F(Loader, TheTextPulsesBeforeAnyLoadAndKeepsItsColour) {
    text->text = "Tap to start";
    struct Sample {
        float time;
        float alpha;
    };
    float now = 0;
    // The alpha runs up and down between 0 and 1 over two seconds: 1.75 gives 2 - 1.75 = 0.25 on
    // the way down, and 2.5 is 0.5 into the next rise.
    for (Sample s : {Sample{0.25f, 0.25f}, Sample{1.0f, 1.0f}, Sample{1.75f, 0.25f}, Sample{2.5f, 0.5f}}) {
        Run(s.time - now);
        now = s.time;
        EXPECT_NEAR(Time::time(), s.time, 1e-3f);
        EXPECT_NEAR(text->color.a, s.alpha, 1e-3f) << "at " << s.time;
    }
    EXPECT_FLOAT_EQ(text->color.r, 0.2f);
    EXPECT_FLOAT_EQ(text->color.g, 0.4f);
    EXPECT_FLOAT_EQ(text->color.b, 0.6f);
    EXPECT_EQ(text->text, "Tap to start");
    EXPECT_FALSE(loader->loadScene);
}

TEST_F(Loader, AnIndexOutsideTheSceneListIsReportedAndNothingLoads) {
    // The fixture lists seven scenes, so the last valid index is 6.
    loader->scene = 42;
    LogCapture log;
    Frame();
    loader->LOAD();
    Run(0.5f);
    EXPECT_EQ(Scene(), "Start");
    EXPECT_TRUE(log.Contains("no scene with index 42"));
}

TEST_F(ShellTest, SplashRemovesItselfAfterTwoSeconds) {
    // The Ref turns false once the object is destroyed, where a plain pointer would dangle.
    Ref<GameObject> splash = GameObject::Create("Splash");
    splash->AddComponent<loadscreen>();
    Run(1.9f);
    EXPECT_TRUE(splash);
    Run(0.2f);
    EXPECT_FALSE(splash);
}

} // namespace
