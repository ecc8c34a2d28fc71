#pragma once

#include "platform/core/EngineLocal.h"
#include "platform/core/EngineSystem.h"
#include "platform/core/Quaternion.h"
#include "platform/core/Routine.h"
#include "platform/core/Vector3.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Velmora::Platform {

class Behaviour;
class Component;
class GameObject;
class Scene;
class Transform;

// Runs the frame. Step(dt) does, in order:
//  1. application pause and focus notifications posted since the last frame;
//  2. physics steps at the fixed step (components' step hooks, then each system's OnFixedStep);
//  3. before-first-frame hooks of components that have none yet, by their StartPriority (lower
//     first) and, within one priority, in scene order: roots in the order of the scene file, each
//     tree depth first, an object's components in its own order; components created by those hooks
//     start after them in the same frame;
//  4. each-frame hooks;
//  5. routines due this frame (seconds, next frame, conditions);
//  6. after-all-updates hooks, then systems' OnFrameUpdated;
//  7. present (systems' OnPresent);
//  8. end-of-frame routines;
//  9. destroys, then end-of-frame tasks such as a requested scene load.
class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The engine the game runs on; null when there is none. An engine is current while it steps.
    static Engine* Current();
    // What this game keeps of each module's state (see EngineLocals).
    EngineLocals& locals() { return locals_; }

    Scene& ActiveScene() { return *active_; }
    // Templates loaded from files; dormant, never changed by Instantiate.
    Scene& Templates() { return *templates_; }
    // Destroys every object of the active scene (with their hooks) and makes `next` active, running
    // the creation hooks of its objects.
    void ReplaceActiveScene(std::unique_ptr<Scene> next);

    void Step(float dt);

    // Copies an object tree, designer fields included; references inside the tree point to the copies.
    GameObject* Instantiate(const GameObject& original, Transform* parent = nullptr);
    GameObject* Instantiate(const GameObject& original, Vector3 position, Quaternion rotation,
                            Transform* parent = nullptr);
    // The same copy into a given scene (a scene being loaded, the template library).
    GameObject* InstantiateInto(Scene& scene, const GameObject& original, Transform* parent = nullptr);
    // Takes effect at the end of the frame.
    void Destroy(GameObject* go);
    void Destroy(Component* c);
    // Now, hooks included; for loaders and teardown, not for game code inside a frame.
    void DestroyImmediate(GameObject* go);
    // Runs the creation and enable hooks of a tree built while hooks were held back.
    void BeginBuild() { ++buildDepth_; }
    void EndBuild(GameObject* root);

    void AtEndOfFrame(std::function<void()> task);
    void PostApplicationPause(bool paused);
    void PostApplicationFocus(bool focused);
    bool applicationPaused() const { return appPaused_; }
    bool applicationFocused() const { return appFocused_; }

    void AddSystem(EngineSystem* system);
    void RemoveSystem(EngineSystem* system);
    // Adds a system the engine keeps until it is destroyed, after every object has gone.
    EngineSystem* AdoptSystem(std::unique_ptr<EngineSystem> system);
    template <typename T> T* FindSystem() const {
        for (EngineSystem* s : systems_)
            if (auto* t = dynamic_cast<T*>(s)) return t;
        return nullptr;
    }
    // True while a whole scene is being torn down (engine shutdown or scene replacement), when
    // systems should not call into game code for the objects going away.
    bool tearingDown() const { return tearingDown_; }

    // Application settings the game writes and the front end reads.
    int targetFrameRate = 60;
    bool runInBackground = false;

    // Clocks (read through Time).
    double time = 0, unscaledTime = 0, realtime = 0;
    float deltaTime = 0, unscaledDeltaTime = 0;
    float fixedDeltaTime = 0.02f;
    float timeScale = 1;
    std::int64_t frameCount = 0;
    // Game time not yet taken by physics steps. A replay that starts in the middle of a session
    // puts back the recorded value, so its physics steps fall on the same frames.
    double fixedAccumulator() const { return fixedAccumulator_; }
    void SetFixedAccumulator(double seconds) { fixedAccumulator_ = seconds; }
    // Physics steps in one frame are capped so a long frame cannot snowball.
    int maxFixedStepsPerFrame = 8;

    // Routines (through Behaviour).
    RoutineId StartRoutine(Behaviour* owner, std::string_view name, Routine routine);
    void StopRoutines(Behaviour* owner, std::string_view name);
    void StopRoutine(Behaviour* owner, RoutineId id);
    void StopAllRoutines(Behaviour* owner);
    bool IsRoutineRunning(const Behaviour* owner, std::string_view name) const;
    std::size_t RoutineCount() const;
    bool InEndOfFramePhase() const { return phase_ == Phase::EndOfFrame; }

    // Component hook dispatch from GameObject and Behaviour.
    void OnComponentAttached(Component* c);
    void RefreshActivation(GameObject& go);
    void NotifyEnabledChanged(Component* c);

private:
    enum class Phase { Idle, Fixed, Start, Update, Routines, Late, Present, EndOfFrame, Cleanup };
    struct RoutineEntry {
        Behaviour* owner;
        std::string_view name; // kept for good by InternRoutineName
        Routine::Handle handle;
        RoutineId id;
        bool running = false;
        bool stopped = false;
    };

    void RunStarts();
    void ResumeRoutines(bool endOfFrame);
    bool Resume(RoutineEntry& entry);
    void Stop(RoutineEntry& entry);
    void FlushDestroys();
    void DestroyTreeNow(GameObject* go);
    void DestroyComponentNow(Component* c);
    void ActivateComponent(Component* c);
    void DeactivateComponent(Component* c);
    void SweepRoutines();
    void ListComponent(Component* c);
    template <typename F> void ForEachList(F&& f) {
        f(components_);
        f(fixedUpdates_);
        f(updates_);
        f(lateUpdates_);
    }

    // Declared first so that every system and object can reach its game's state while it goes.
    EngineLocals locals_;
    // Declared early so that adopted systems outlive the scenes and their objects.
    std::vector<std::unique_ptr<EngineSystem>> ownedSystems_;
    std::unique_ptr<Scene> active_;
    std::unique_ptr<Scene> templates_;
    // Every component but transforms, in attach order; and the ones whose type implements each
    // frame hook, in the same order, so a frame visits only what has work.
    std::vector<Component*> components_;
    std::vector<Component*> fixedUpdates_, updates_, lateUpdates_;
    std::vector<Component*> startQueue_;
    std::vector<GameObject*> destroyObjects_;
    std::vector<Component*> destroyComponents_;
    std::vector<RoutineEntry> routines_;
    std::vector<std::function<void()>> endOfFrameTasks_;
    std::vector<EngineSystem*> systems_;
    enum class AppEvent { Resumed, Paused, FocusLost, Focused };
    std::vector<AppEvent> appEvents_;
    RoutineId nextRoutineId_ = 1;
    double fixedAccumulator_ = 0;
    int buildDepth_ = 0;
    bool componentsDirty_ = false;
    bool routinesDirty_ = false;
    bool appPaused_ = false;
    bool appFocused_ = true;
    bool tearingDown_ = false;
    Phase phase_ = Phase::Idle;
    Engine* previous_;
};

} // namespace Velmora::Platform

namespace Velmora::Platform {

// Shorthands for game code, on the current engine.
inline GameObject* Instantiate(const GameObject& original, Transform* parent = nullptr) {
    return Engine::Current()->Instantiate(original, parent);
}
inline GameObject* Instantiate(const GameObject& original, Vector3 position, Quaternion rotation,
                               Transform* parent = nullptr) {
    return Engine::Current()->Instantiate(original, position, rotation, parent);
}
inline void Destroy(GameObject* go) {
    Engine::Current()->Destroy(go);
}
inline void Destroy(Component* c) {
    Engine::Current()->Destroy(c);
}

} // namespace Velmora::Platform
