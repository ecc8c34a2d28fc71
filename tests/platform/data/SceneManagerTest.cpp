/*
 * Tests scene loading against small JSON folders written for each test: by name, by index, at
 * once, at the end of a frame and spread over frames. The fixture points DataPaths at its folder
 * and drops SceneManager's cache, because both are reached through static calls and outlast a
 * single engine. Requests take effect as the engine is stepped, so tests ask, step and then look
 * at the active scene. A probe component in the scenes shows which scene's objects are alive.
 */
#include "DataTestTypes.h"

#include "platform/core/Engine.h"
#include "platform/core/Layers.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Singleton.h"
#include "platform/data/DataChecker.h"
#include "platform/data/DataPaths.h"
#include "platform/data/SceneList.h"
#include "platform/data/SceneManager.h"
#include "platform/physics/Physics.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

using namespace Velmora::Platform;
using namespace DataTest;

namespace {

// Each new probe makes itself the singleton instance in OnCreate, so after a scene change the
// instance belongs to the new scene. The progress vector is owned by the test and must outlive the
// probe's updates.
class SceneProbe : public Behaviour, public Singleton<SceneProbe> {
    VELMORA_COMPONENT(SceneProbe)
public:
    int frames = 0;
    std::vector<float>* progress = nullptr;
    std::shared_ptr<AsyncOperation> watched;
    bool resumed = false;
    void OnCreate() override { instance = this; }
    void OnUpdate() override {
        ++frames;
        // Records nothing until the test has supplied both the operation and the vector.
        if (watched && progress) progress->push_back(watched->progress);
    }
    Routine Await(std::shared_ptr<AsyncOperation> op) {
        // Suspends until the operation is done, so resumed turns true only if the engine picks the
        // routine up again.
        co_await WaitFor(op);
        resumed = true;
    }
};
VELMORA_REGISTER_COMPONENT(SceneProbe)

struct TempData {
    std::filesystem::path dir;
    TempData() {
        dir = std::filesystem::temp_directory_path() /
              ("velmora-scenes-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir / "scenes");
        std::filesystem::create_directories(dir / "templates");
    }
    ~TempData() { std::filesystem::remove_all(dir); }
    // Writes into an existing folder only, which is why the constructor creates scenes and
    // templates. The stream closes at the end of the statement.
    void Write(const std::string& rel, const std::string& text) const { std::ofstream(dir / rel) << text; }
};

// Holds three listed scenes: First at index 0, Second at 1 with a file name of its own, and Broken
// at 2, which names an unknown component. Members are destroyed in reverse order, so the engine
// goes before the folder it loaded from.
struct SceneLoading : ::testing::Test {
    TempData data;
    Engine engine;
    void SetUp() override {
        data.Write("scenes/scenes.json",
                   R"({"scenes": ["First", {"name": "Second", "file": "two.json"}, "Broken"],
                      "separateLayers": [["Coin", "Wall"]]})");
        data.Write("scenes/First.json",
                   R"({"objects": [{"name": "One", "components": {"SceneProbe": {}}}]})");
        data.Write("scenes/two.json", R"({"objects": [{"template": "Thing", "name": "Two"}]})");
        data.Write("scenes/Broken.json", R"({"objects": [{"name": "X", "components": {"Nope": {}}}]})");
        data.Write("templates/t.json",
                   R"({"templates": [{"name": "Thing", "components": {"SceneProbe": {}}}]})");
        DataPaths::SetDataDirectory(data.dir.string());
        // Without this, a scene list cached by an earlier test could be used in place of this
        // folder's.
        SceneManager::ForgetCache();
    }
    void TearDown() override {
        DataPaths::SetDataDirectory("");
        SceneManager::ForgetCache();
    }
};

TEST_F(SceneLoading, ByNameAndByIndexAtTheEndOfTheFrame) {
    EXPECT_EQ(SceneManager::SceneCount(), 3);
    SceneManager::LoadScene("First");
    EXPECT_EQ(SceneManager::ActiveSceneName(), "Untitled") << "nothing changes before the frame ends";
    engine.Step(0.02f);
    EXPECT_EQ(SceneManager::ActiveSceneName(), "First");
    EXPECT_EQ(SceneManager::ActiveSceneIndex(), 0);
    Ref<SceneProbe> first = SceneProbe::instance;
    ASSERT_TRUE(first);
    engine.Step(0.02f);
    // The scene was swapped in at the end of the first step, so the probe's first update falls in
    // the second.
    EXPECT_EQ(first->frames, 1);

    SceneManager::LoadScene(1);
    engine.Step(0.02f);
    EXPECT_EQ(SceneManager::ActiveSceneName(), "Second");
    EXPECT_EQ(SceneManager::ActiveSceneIndex(), 1);
    EXPECT_FALSE(first) << "the old scene's objects are gone";
    ASSERT_TRUE(SceneProbe::instance);
    // The scene's object takes its probe from the template Thing but its name from the scene file,
    // and it is a live object, not the template.
    EXPECT_EQ(SceneProbe::instance->gameObject().name, "Two");
    EXPECT_FALSE(SceneProbe::instance->gameObject().IsTemplate());
}

TEST_F(SceneLoading, TemplateLibraryLoadsOncePerEngine) {
    SceneManager::LoadTemplateLibrary();
    SceneManager::LoadTemplateLibrary();
    ASSERT_EQ(engine.Templates().Roots().size(), 1u);
    EXPECT_EQ(engine.Templates().Roots()[0]->name, "Thing");
    ASSERT_TRUE(SceneManager::LoadSceneNow("Second"));
    // Loading a scene that uses the template must not add the library a second time.
    EXPECT_EQ(engine.Templates().Roots().size(), 1u);
}

TEST_F(SceneLoading, TheListSetsTheLayerTable) {
    // The list is asked for before the layers are checked, since reading it is what separates Coin
    // from Wall.
    EXPECT_EQ(SceneManager::SceneCount(), 3);
    EXPECT_EQ(SceneManager::List().separateLayers.size(), 1u);
    int coin = Layers::NameToLayer("Coin"), wall = Layers::NameToLayer("Wall");
    EXPECT_FALSE(Physics::GetLayerCollision(coin, wall));
    EXPECT_FALSE(Physics::GetLayerCollision(wall, coin));
    // A listed pair is separated from each other, in both directions, but a layer still collides
    // with itself.
    EXPECT_TRUE(Physics::GetLayerCollision(coin, coin));
    // The collision table is shared beyond this engine, so the change is undone for later tests.
    Physics::ResetLayerCollisions();
}

TEST_F(SceneLoading, AFileWithProblemsLeavesTheSceneAsItWas) {
    ASSERT_TRUE(SceneManager::LoadSceneNow("First"));
    LogCapture log;
    SceneManager::LoadScene("Broken");
    engine.Step(0.02f);
    EXPECT_EQ(SceneManager::ActiveSceneName(), "First");
    EXPECT_TRUE(log.Contains("Broken.json:1:")) << "the problem names the file and line";
    EXPECT_TRUE(log.Contains("unknown component type \"Nope\""));
    EXPECT_TRUE(log.Contains("scene \"Broken\" was not loaded"));
    // Both bad requests must be reported although a single step follows them.
    SceneManager::LoadScene("Missing");
    SceneManager::LoadScene(7);
    engine.Step(0.02f);
    EXPECT_TRUE(log.Contains("no scene named \"Missing\""));
    EXPECT_TRUE(log.Contains("no scene with index 7"));
    EXPECT_EQ(SceneManager::ActiveSceneName(), "First");
}

TEST_F(SceneLoading, AsyncLoadCompletesOverLaterFrames) {
    ASSERT_TRUE(SceneManager::LoadSceneNow("First"));
    std::vector<float> progress;
    // This raw pointer is used only before the stepping starts, as the load destroys the probe
    // along with its scene.
    SceneProbe* probe = SceneProbe::instance;
    probe->progress = &progress;
    engine.Step(0.02f);
    auto op = SceneManager::LoadSceneAsync("Second");
    probe->watched = op;
    probe->StartRoutine("await", probe->Await(op));
    EXPECT_FALSE(op->isDone);
    int frames = 0;
    // The limit of 10 frames turns a load that never finishes into a failed check instead of a
    // hang.
    while (!op->isDone && frames < 10) {
        engine.Step(0.02f);
        ++frames;
    }
    EXPECT_TRUE(op->isDone);
    EXPECT_GE(frames, 2) << "the load spreads over frames";
    EXPECT_FLOAT_EQ(op->progress, 1);
    EXPECT_EQ(SceneManager::ActiveSceneName(), "Second");
    // Progress seen by the old scene rose and stayed below done.
    ASSERT_FALSE(progress.empty());
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    // The old probe stops recording when its scene is replaced, so it never sees the final 1.
    EXPECT_LT(progress.back(), 1);
    EXPECT_GT(progress.back(), 0);
    engine.Step(0.02f);
    // Waiting on a finished operation must go straight on without suspending.
    EXPECT_TRUE(WaitFor(op).await_ready());
}

TEST_F(SceneLoading, AwaitingRoutineInALiveObjectResumes) {
    ASSERT_TRUE(SceneManager::LoadSceneNow("First"));
    // A broken file completes the operation too (nothing changes), so waiters are not stuck.
    auto op = SceneManager::LoadSceneAsync(2);
    SceneProbe* probe = SceneProbe::instance;
    probe->StartRoutine("await", probe->Await(op));
    for (int i = 0; i < 5; ++i) engine.Step(0.02f);
    EXPECT_TRUE(op->isDone);
    // The same probe is still the instance, which shows that the scene was kept and that the raw
    // pointer may be read next.
    EXPECT_EQ(SceneProbe::instance.Get(), probe);
    EXPECT_TRUE(probe->resumed);
}

TEST(DataCheck, ReportsEveryProblemOfAFolder) {
    TempData data;
    data.Write("scenes/scenes.json", R"({"scenes": ["A", "Gone"], "separateLayers": [["Coin", "Lava"]]})");
    data.Write("scenes/A.json", R"({"objects": [{"name": "X", "layer": "Lava"}]})");
    data.Write("templates/t.json",
               R"({"templates": [{"name": "T", "components": {"DataProbe": {"mood": 3}}}]})");
    data.Write("templates/bad.json", "{ nope");
    DataReport report = DataChecker::Check(data.dir.string());
    EXPECT_TRUE(report.Contains("no layer is named \"Lava\"")) << report.ToString();
    EXPECT_TRUE(report.Contains("scene \"Gone\" has no file")) << report.ToString();
    EXPECT_TRUE(report.Contains("A.json:1:")) << report.ToString();
    EXPECT_TRUE(report.Contains("expected a Mood (Calm, Angry), found 3")) << report.ToString();
    // The n could begin null, so the text first goes wrong at the o, in column 4.
    EXPECT_TRUE(report.Contains("bad.json:1:4: not valid JSON")) << report.ToString();
    // Lava counts twice, once in the scene list and once in A.json; the missing file, the bad mood
    // and the bad JSON make five.
    EXPECT_EQ(report.size(), 5u) << report.ToString();
    EXPECT_FALSE(DataChecker::Check((data.dir / "nowhere").string()).ok());
}

} // namespace
