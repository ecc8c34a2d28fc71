/*
 * Turns a scene name or index into a running scene. Names and indices are checked against one
 * process-wide cache of the scene list, Build makes the scene from its file and the shared
 * templates, and Activate swaps it in only if it was built. LoadScene queues that work for the end
 * of the frame, while the asynchronous load spreads reading, building and switching over two
 * frames. The helpers that read State() directly need the list to be loaded already, which a
 * passed index check guarantees.
 */
#include "platform/data/SceneManager.h"

#include "platform/core/Engine.h"
#include "platform/core/EngineSystem.h"
#include "platform/core/GameObject.h"
#include "platform/core/Layers.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/data/DataLoader.h"
#include "platform/data/DataPaths.h"
#include "platform/data/DataReport.h"
#include "platform/data/JsonDocument.h"
#include "platform/data/SceneList.h"
#include "platform/physics/Physics.h"
#include "platform/replay/PlaySession.h"

namespace Velmora::Platform {

namespace {

// `dir` is the folder the rest was read from. `listRead` records that a read was tried, not that
// it succeeded.
struct Cache {
    std::string dir;
    bool listRead = false;
    SceneList list;
    // Read once; each engine builds from them what its scenes use.
    std::shared_ptr<TemplateFiles> templates;
};

Cache& State() {
    static Cache cache;
    return cache;
}

// Reads the list on first use and again when the data directory has changed. Starting from an
// empty Cache also drops the templates, which came from the old directory.
const SceneList& EnsureList() {
    Cache& c = State();
    std::string dir = DataPaths::DataDirectory();
    if (c.listRead && c.dir == dir) return c.list;
    c = Cache{};
    c.dir = dir;
    // Set whatever Load returns, so a broken list is reported once and not read again on every
    // call.
    c.listRead = true;
    DataReport report;
    if (!c.list.Load(dir, report)) report.LogErrors();
    // Comes before the loop, which looks layers up by name.
    c.list.ApplyLayers();
    // Layers meet unless the list keeps them apart; code may separate more.
    for (const auto& [a, b] : c.list.separateLayers)
        Physics::SetLayerCollision(Layers::NameToLayer(a), Layers::NameToLayer(b), false);
    return c.list;
}

const TemplateFiles& EnsureTemplates() {
    Cache& c = State();
    // Has to run before the test below: after a change of directory it clears `templates` through
    // the same Cache that `c` refers to.
    EnsureList();
    if (!c.templates) {
        DataReport report;
        c.templates = DataLoader::ReadTemplateFiles(c.dir, report);
        report.LogErrors();
    }
    return *c.templates;
}

// Does no range check, so the index must have passed ValidIndex. With `dir` "data" and file
// "a.json" the result is "data/scenes/a.json".
std::string ScenePath(int index) {
    return State().dir + "/scenes/" + State().list.scenes[static_cast<std::size_t>(index)].file;
}

int IndexOfName(std::string_view name) {
    int index = EnsureList().IndexOf(name);
    if (index < 0)
        Log::Error("no scene named \"" + std::string(name) + "\" in " + State().dir + "/" +
                   SceneList::FileName);
    return index;
}

// With three scenes 0 to 2 pass, while 3 and -1 are logged. A negative index fails before the list
// is even read.
bool ValidIndex(int index) {
    if (index >= 0 && index < static_cast<int>(EnsureList().scenes.size())) return true;
    Log::Error("no scene with index " + std::to_string(index) + " in " + State().dir + "/" +
               SceneList::FileName);
    return false;
}

// With `doc` the scene comes from JSON that is already parsed; without it the file is read here.
// Null means failure, with the reasons in `report`.
std::unique_ptr<Scene> Build(Engine& engine, int index, const JsonDocument* doc, DataReport& report) {
    // Goes first because it may refill the cache that `entry` points into.
    const TemplateFiles& templates = EnsureTemplates();
    const auto& entry = State().list.scenes[static_cast<std::size_t>(index)];
    if (doc)
        return DataLoader::BuildScene(engine, *doc, entry.name, index, &State().list, report, &templates);
    return DataLoader::LoadSceneFile(engine, ScenePath(index), entry.name, index, &State().list, report,
                                     &templates);
}

// A null scene stands for a failed build: the report is logged and the active scene stays.
bool Activate(Engine& engine, int index, DataReport& report, std::unique_ptr<Scene> scene) {
    if (!scene) {
        report.LogErrors();
        Log::Error("scene \"" + State().list.scenes[static_cast<std::size_t>(index)].name +
                   "\" was not loaded: its file has problems");
        return false;
    }
    // The session gets the name while the old scene is still the active one.
    PlaySession::SceneActivating(State().list.scenes[static_cast<std::size_t>(index)].name);
    engine.ReplaceActiveScene(std::move(scene));
    return true;
}

bool LoadNow(int index, DataReport* out) {
    Engine* engine = Engine::Current();
    if (!engine || !ValidIndex(index)) return false;
    DataReport local;
    DataReport& report = out ? *out : local;
    return Activate(*engine, index, report, Build(*engine, index, nullptr, report));
}

// Reads the file in one frame, builds the scene in the next and switches at that frame's end.
class AsyncSceneLoad final : public EngineSystem {
public:
    AsyncSceneLoad(Engine& engine, int index) : engine_(engine), index_(index) {}
    // Shared with the caller, who may hold it longer than this load exists.
    std::shared_ptr<AsyncOperation> operation = std::make_shared<AsyncOperation>();
    Engine& engine() const { return engine_; }
    // Tells StartAsync that this object can be destroyed. Finish runs inside the object's own
    // callback, so it leaves the deletion to a later call.
    bool finished = false;

    // Stage 0 reads and parses, stage 1 builds, and stage 2 matches neither branch, so nothing is
    // repeated while the switch is pending.
    void OnFrameBegin() override {
        if (stage_ == 0) {
            stage_ = 1;
            std::string text, path = ScenePath(index_);
            if (!DataPaths::ReadFile(path, text)) {
                report_.Add({path, 0, 0, "", "cannot read the scene file"});
                return Fail();
            }
            if (!doc_.Parse(path, text, report_)) return Fail();
            operation->progress = 0.5f;
        } else if (stage_ == 1) {
            stage_ = 2;
            scene_ = Build(engine_, index_, &doc_, report_);
            if (!scene_) return Fail();
            operation->progress = 0.9f;
            engine_.AtEndOfFrame([this] {
                Activate(engine_, index_, report_, std::move(scene_));
                Finish();
            });
        }
    }

private:
    // Takes the same end-of-frame route as a success. The operation ends as done here too, so
    // `isDone` does not say whether the scene changed.
    void Fail() {
        stage_ = 2;
        engine_.AtEndOfFrame([this] {
            Activate(engine_, index_, report_, nullptr);
            Finish();
        });
    }
    void Finish() {
        operation->progress = 1;
        operation->isDone = true;
        engine_.RemoveSystem(this);
        finished = true;
    }

    Engine& engine_;
    int index_;
    int stage_ = 0;
    DataReport report_;
    JsonDocument doc_;
    std::unique_ptr<Scene> scene_;
};

// Held by pointer because the engine and the queued callbacks keep the address of a load, which
// must not move when the vector grows.
std::vector<std::unique_ptr<AsyncSceneLoad>>& Loads() {
    static std::vector<std::unique_ptr<AsyncSceneLoad>> loads;
    return loads;
}

std::shared_ptr<AsyncOperation> StartAsync(int index) {
    Engine* engine = Engine::Current();
    // Loads of engines that are gone, or that are over, are dropped without touching their engine.
    std::erase_if(Loads(), [engine](const auto& l) { return l->finished || &l->engine() != engine; });
    // Callers get an operation in every case; a finished one keeps a routine from waiting for a
    // load that never starts.
    if (!engine || !ValidIndex(index)) {
        auto op = std::make_shared<AsyncOperation>();
        op->isDone = true;
        return op;
    }
    Loads().push_back(std::make_unique<AsyncSceneLoad>(*engine, index));
    engine->AddSystem(Loads().back().get());
    return Loads().back()->operation;
}

// Checking now reports a bad index at the call. LoadNow checks again, since the cache may have
// changed by the end of the frame.
void LoadAtEndOfFrame(int index) {
    Engine* engine = Engine::Current();
    if (!engine || !ValidIndex(index)) return;
    engine->AtEndOfFrame([index] { LoadNow(index, nullptr); });
}

} // namespace

void SceneManager::LoadScene(std::string_view name) {
    if (int index = IndexOfName(name); index >= 0) LoadAtEndOfFrame(index);
}

void SceneManager::LoadScene(int buildIndex) {
    LoadAtEndOfFrame(buildIndex);
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int buildIndex) {
    return StartAsync(buildIndex);
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(std::string_view name) {
    return StartAsync(IndexOfName(name));
}

std::string SceneManager::ActiveSceneName() {
    Engine* engine = Engine::Current();
    return engine ? engine->ActiveScene().name() : std::string();
}

int SceneManager::ActiveSceneIndex() {
    Engine* engine = Engine::Current();
    return engine ? engine->ActiveScene().buildIndex() : -1;
}

int SceneManager::SceneCount() {
    return static_cast<int>(EnsureList().scenes.size());
}

bool SceneManager::LoadSceneNow(std::string_view name, DataReport* report) {
    int index = IndexOfName(name);
    return index >= 0 && LoadNow(index, report);
}

bool SceneManager::LoadSceneNow(int buildIndex, DataReport* report) {
    return LoadNow(buildIndex, report);
}

const SceneList& SceneManager::List() {
    return EnsureList();
}

void SceneManager::LoadTemplateLibrary() {
    Engine* engine = Engine::Current();
    if (!engine) return;
    DataReport report;
    DataLoader::BuildTemplates(*engine, EnsureTemplates(), &State().list, report);
    report.LogErrors();
}

// Assigns over the one Cache, so a reference from List() stays bound but sees an empty list until
// the next read.
void SceneManager::ForgetCache() {
    State() = Cache{};
}

} // namespace Velmora::Platform
