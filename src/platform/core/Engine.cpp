/*
 * Runs the life of a scene: it activates, copies and destroys objects, resumes routines and calls
 * the hooks of each frame in a fixed order. Activation runs OnCreate and OnEnable at once but
 * queues OnStart for the start phase of Step. Destroy also queues, and the cleanup phase carries
 * it out. While a tree is being built its hooks are held back until the outermost EndBuild. Game
 * code finds the engine through one current pointer, which the constructor, the destructor and
 * Step switch.
 */
#include "platform/core/Engine.h"

#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"

#include <algorithm>
#include <cassert>
#include <set>
#include <string>
#include <unordered_map>

namespace Velmora::Platform {

namespace {
Engine* current = nullptr;

EngineLocals& FreeLocals() {
    static EngineLocals free;
    return free;
}

bool IsTransform(const Component* c) {
    return &c->Type() == &Transform::StaticType();
}

// Copies described fields and no others: a member that Describe leaves out keeps the value its
// constructor gave it in the copy.
void CopyFields(const ComponentType& type, Component* dst, const Component* src) {
    for (const FieldInfo& f : type.fields) f.type->copy(f.access(dst), f.access(const_cast<Component*>(src)));
}

// Redirects references inside a copied tree: one to a part of the source becomes its counterpart,
// one to anything outside stays as it is. Lists and records are walked recursively, since
// references can sit at any depth.
void RemapField(const FieldType& type, void* value, const std::unordered_map<const Object*, Object*>& map) {
    switch (type.kind) {
    case FieldKind::ObjectRef:
    case FieldKind::ComponentRef:
        if (Object* target = type.getRef(value)) {
            if (auto it = map.find(target); it != map.end()) type.setRef(value, it->second);
        }
        break;
    case FieldKind::List:
        for (std::size_t i = 0, n = type.size(value); i < n; ++i)
            RemapField(*type.element, type.at(value, i), map);
        break;
    case FieldKind::Record:
        for (const FieldInfo& f : type.record->fields) RemapField(*f.type, f.access(value), map);
        break;
    default:
        break;
    }
}

// A game has a few dozen routine names and starts the same ones again and again: each name is copied
// once, so starting a routine copies nothing.
std::string_view InternRoutineName(std::string_view name) {
    static std::set<std::string, std::less<>> names;
    auto it = names.find(name);
    if (it == names.end()) it = names.emplace(name).first;
    return *it;
}

} // namespace

// Engines nest: each remembers the one that was current and its destructor puts that back, so they
// must be destroyed in the reverse order of their creation.
Engine::Engine()
    : active_(std::make_unique<Scene>("Untitled")), templates_(std::make_unique<Scene>("Templates")),
      previous_(current) {
    // The first engine takes over what was set up before it (the seed, the opened preferences).
    if (!previous_) locals_ = std::move(FreeLocals());
    current = this;
}

Engine::~Engine() {
    tearingDown_ = true;
    for (GameObject* root : active_->Roots()) DestroyTreeNow(root);
    for (auto& r : routines_)
        if (r.handle) r.handle.destroy();
    routines_.clear();
    templates_.reset();
    active_.reset();
    current = previous_;
    // What the game left (its preferences, its log counts) stays readable after it.
    if (!previous_) FreeLocals() = std::move(locals_);
}

Engine* Engine::Current() {
    return current;
}

std::size_t EngineLocals::NextSlot() {
    static std::size_t next = 0;
    return next++;
}

EngineLocals& CurrentLocals() {
    return current ? current->locals() : FreeLocals();
}

void ResetFreeLocals() {
    FreeLocals().Clear();
}

// ---- objects -------------------------------------------------------------------------------

void Engine::ListComponent(Component* c) {
    components_.push_back(c);
    unsigned hooks = c->Type().frameHooks;
    if (hooks & FixedUpdateHook) fixedUpdates_.push_back(c);
    if (hooks & UpdateHook) updates_.push_back(c);
    if (hooks & LateUpdateHook) lateUpdates_.push_back(c);
}

void Engine::OnComponentAttached(Component* c) {
    if (!IsTransform(c)) ListComponent(c);
    // During a build activation waits for EndBuild, when fields, references and parents are all in
    // place.
    if (buildDepth_ == 0 && c->owner_->activeInHierarchy()) ActivateComponent(c);
}

// Runs OnCreate once in a component's life, even for a disabled Behaviour, and OnEnable at each
// change from off to on. enableNotified_ remembers that change, so repeated calls do nothing, and
// OnStart is queued just until it has run.
void Engine::ActivateComponent(Component* c) {
    if (c->destroyRequested_ && phase_ == Phase::Cleanup) return;
    if (!c->created_) {
        c->created_ = true;
        c->OnCreate();
        // OnCreate may have switched its own object off; OnEnable then waits for the next
        // activation.
        if (!c->owner_->activeInHierarchy()) return;
    }
    bool on = !c->IsBehaviour() || static_cast<Behaviour*>(c)->enabled();
    if (on && !c->enableNotified_) {
        c->enableNotified_ = true;
        c->OnEnable();
        if (!c->started_ && !c->startQueued_) {
            c->startQueued_ = true;
            startQueue_.push_back(c);
        }
    }
}

void Engine::DeactivateComponent(Component* c) {
    if (c->enableNotified_) {
        // Cleared before the hook, so that switching off again from inside OnDisable does not call
        // it twice.
        c->enableNotified_ = false;
        c->OnDisable();
    }
}

void Engine::RefreshActivation(GameObject& go) {
    if (buildDepth_ > 0) return;
    bool active = go.activeInHierarchy();
    for (std::size_t i = 0; i < go.components_.size(); ++i) {
        Component* c = go.components_[i].get();
        if (active) {
            ActivateComponent(c);
        } else {
            DeactivateComponent(c);
            // Routines end when their object goes inactive. Disabling just the Behaviour leaves
            // them running, as NotifyEnabledChanged does not stop them.
            if (c->IsBehaviour()) StopAllRoutines(static_cast<Behaviour*>(c));
        }
    }
    Transform& t = go.transform();
    for (std::size_t i = 0; i < t.children().size(); ++i) RefreshActivation(t.children()[i]->gameObject());
}

void Engine::NotifyEnabledChanged(Component* c) {
    if (!c->owner_->activeInHierarchy()) return;
    if (static_cast<Behaviour*>(c)->enabled())
        ActivateComponent(c);
    else
        DeactivateComponent(c);
}

void Engine::EndBuild(GameObject* root) {
    assert(buildDepth_ > 0);
    // A tree built or copied field by field: its fields were written without their setters.
    Transform::NoteChange();
    Component::NoteFieldChange();
    // Builds nest, and only the outermost one wakes the tree. Instantiate with a position opens a
    // build of its own around the plain one, so that OnCreate and OnEnable already see the final
    // placement. Trees outside the active scene are not woken.
    if (--buildDepth_ == 0 && root && root->scene().IsActive()) {
        root->RefreshActiveInHierarchy();
        RefreshActivation(*root);
    }
}

GameObject* Engine::Instantiate(const GameObject& original, Transform* parent) {
    return InstantiateInto(parent ? parent->gameObject().scene() : *active_, original, parent);
}

// Copies in two passes. The first creates the objects and notes each source with its copy; the
// second redirects references, which has to wait for the whole tree because a field may point to a
// part that is copied later.
GameObject* Engine::InstantiateInto(Scene& scene, const GameObject& original, Transform* parent) {
    std::unordered_map<const Object*, Object*> map;
    BeginBuild();
    auto copyTree = [&](auto& self, const GameObject& src, Transform* into) -> GameObject* {
        GameObject* dst = scene.CreateObject(src.name, nullptr);
        dst->tag = src.tag;
        dst->layer_ = src.layer_;
        dst->activeSelf_ = src.activeSelf_;
        Transform& dt = dst->transform();
        const Transform& st = src.transform();
        dt.localPosition_ = st.localPosition_;
        dt.localRotation_ = st.localRotation_;
        dt.localScale_ = st.localScale_;
        if (into) dt.SetParent(into, false);
        map[&src] = dst;
        map[&st] = &dt;
        for (const auto& sc : src.components_) {
            if (IsTransform(sc.get())) continue;
            const ComponentType& type = sc->Type();
            auto c = type.create();
            CopyFields(type, c.get(), sc.get());
            map[sc.get()] = c.get();
            dst->Attach(std::move(c));
        }
        for (Transform* child : st.children()) self(self, child->gameObject(), &dt);
        return dst;
    };
    GameObject* root = copyTree(copyTree, original, nullptr);
    for (const auto& [src, dst] : map) {
        auto* c = dynamic_cast<Component*>(dst);
        if (!c) continue;
        const ComponentType& type = c->Type();
        for (const FieldInfo& f : type.fields) RemapField(*f.type, f.access(c), map);
    }
    if (parent) root->transform().SetParent(parent, false);
    root->RefreshActiveInHierarchy();
    EndBuild(root);
    return root;
}

GameObject* Engine::Instantiate(const GameObject& original, Vector3 position, Quaternion rotation,
                                Transform* parent) {
    BeginBuild();
    GameObject* root = Instantiate(original, parent);
    root->transform().SetPosition(position);
    root->transform().SetRotation(rotation);
    EndBuild(root);
    return root;
}

// Queues the tree and marks it, so a second request is ignored. The object stays usable until
// FlushDestroys runs in the cleanup phase of Step.
void Engine::Destroy(GameObject* go) {
    if (!go || go->destroyRequested_) return;
    go->destroyRequested_ = true;
    destroyObjects_.push_back(go);
}

void Engine::Destroy(Component* c) {
    if (!c || c->destroyRequested_) return;
    if (IsTransform(c)) return Destroy(&c->gameObject());
    c->destroyRequested_ = true;
    destroyComponents_.push_back(c);
}

void Engine::DestroyImmediate(GameObject* go) {
    if (go) DestroyTreeNow(go);
}

void Engine::DestroyComponentNow(Component* c) {
    bool live = c->owner_->scene().IsActive();
    if (live) {
        DeactivateComponent(c);
        if (c->IsBehaviour()) StopAllRoutines(static_cast<Behaviour*>(c));
        if (c->created_) c->OnDestroy();
        // Nulling keeps the other entries in their places; FlushDestroys sweeps the nulls out
        // once, after all queued destroys.
        ForEachList([c](std::vector<Component*>& list) {
            auto it = std::find(list.begin(), list.end(), c);
            if (it != list.end()) *it = nullptr;
        });
        std::replace(startQueue_.begin(), startQueue_.end(), c, static_cast<Component*>(nullptr));
        componentsDirty_ = true;
    }
    auto& list = c->owner_->components_;
    list.erase(std::find_if(list.begin(), list.end(), [c](const auto& p) { return p.get() == c; }));
}

// Children go first, from last to first, and each call unlinks its object from the parent, which
// is what ends the loop below. Within one object all components are disabled before the first
// OnDestroy runs, and none is freed until after the last, so these hooks can still reach their
// siblings.
void Engine::DestroyTreeNow(GameObject* go) {
    Transform& t = go->transform();
    while (!t.children().empty()) DestroyTreeNow(&t.children().back()->gameObject());
    if (go->scene().IsActive()) {
        for (std::size_t i = 0; i < go->components_.size(); ++i) {
            Component* c = go->components_[i].get();
            DeactivateComponent(c);
            if (c->IsBehaviour()) StopAllRoutines(static_cast<Behaviour*>(c));
        }
        for (std::size_t i = 0; i < go->components_.size(); ++i)
            if (go->components_[i]->created_) go->components_[i]->OnDestroy();
        for (const auto& c : go->components_) {
            if (c->startQueued_)
                std::replace(startQueue_.begin(), startQueue_.end(), c.get(),
                             static_cast<Component*>(nullptr));
        }
        ForEachList([go](std::vector<Component*>& list) {
            std::erase_if(list, [go](Component* c) { return c && c->owner_ == go; });
        });
    }
    if (t.parent_) std::erase(t.parent_->children_, &t);
    t.parent_ = nullptr;
    Transform::NoteChange();
    go->scene_->Remove(go);
}

// Components go before objects: a queued component may sit on a queued object, and its pointer
// would dangle if the object went first. Each loop reads the size anew, so a request of the same
// kind made by a hook is carried out in the same pass.
void Engine::FlushDestroys() {
    for (std::size_t i = 0; i < destroyComponents_.size(); ++i) {
        Component* c = destroyComponents_[i];
        if (c) DestroyComponentNow(c);
    }
    destroyComponents_.clear();
    for (std::size_t i = 0; i < destroyObjects_.size(); ++i) {
        GameObject* go = destroyObjects_[i];
        if (!go) continue;
        // Children of this tree that were also asked for go with it.
        for (std::size_t j = i + 1; j < destroyObjects_.size(); ++j)
            if (destroyObjects_[j] && destroyObjects_[j]->transform().IsChildOf(&go->transform()))
                destroyObjects_[j] = nullptr;
        DestroyTreeNow(go);
    }
    destroyObjects_.clear();
    if (componentsDirty_) {
        ForEachList([](std::vector<Component*>& list) { std::erase(list, nullptr); });
        componentsDirty_ = false;
    }
}

// Tears the old scene down with its hooks, then empties the queues and lists that may still point
// into it, and only then installs the next one.
void Engine::ReplaceActiveScene(std::unique_ptr<Scene> next) {
    tearingDown_ = true;
    for (GameObject* root : active_->Roots()) DestroyTreeNow(root);
    tearingDown_ = false;
    destroyObjects_.clear();
    destroyComponents_.clear();
    ForEachList([](std::vector<Component*>& list) { list.clear(); });
    startQueue_.clear();
    active_ = std::move(next);
    // All components are listed before the first hook runs. Objects that those hooks create list
    // themselves, and would be listed twice if this loop came later or were mixed with the
    // activation.
    for (const auto& go : active_->objects())
        for (const auto& c : go->components_)
            if (!IsTransform(c.get())) ListComponent(c.get());
    for (GameObject* root : active_->Roots()) {
        root->RefreshActiveInHierarchy();
        RefreshActivation(*root);
    }
    for (EngineSystem* s : systems_) s->OnSceneChanged();
}

// ---- routines ------------------------------------------------------------------------------

RoutineId Engine::StartRoutine(Behaviour* owner, std::string_view name, Routine routine) {
    // Release hands the coroutine frame over to the entry; from then on Resume, Stop or the
    // engine's destructor destroys it.
    Routine::Handle h = routine.Release();
    if (!h) return 0;
    RoutineId id = nextRoutineId_++;
    routines_.push_back(RoutineEntry{owner, InternRoutineName(name), h, id});
    // A routine that never waits has already ended when its id is returned, and stopping that id
    // does nothing.
    Resume(routines_.back());
    return id;
}

bool Engine::Resume(RoutineEntry& entry) {
    // Resuming can start routines, which can move the vector: keep the index, not the reference.
    std::size_t index = static_cast<std::size_t>(&entry - routines_.data());
    entry.running = true;
    entry.handle.promise().wait = WaitKind::None;
    entry.handle.resume();
    RoutineEntry& e = routines_[index];
    e.running = false;
    if (e.handle.done() || e.stopped) {
        e.handle.destroy();
        e.handle = {};
        e.stopped = true;
        routinesDirty_ = true;
        return false;
    }
    return true;
}

void Engine::ResumeRoutines(bool endOfFrame) {
    // The count is taken first: a routine started during this loop has already run to its first
    // wait and is not looked at again in this pass.
    std::size_t n = routines_.size();
    for (std::size_t i = 0; i < n; ++i) {
        RoutineEntry& e = routines_[i];
        if (e.stopped || e.running) continue;
        auto& p = e.handle.promise();
        bool due = false;
        if (endOfFrame) {
            // With p.frame at 10, an end-of-frame wait is due in frame 10 already, while the other
            // kinds are due from frame 11 on.
            due = p.wait == WaitKind::EndOfFrame && frameCount >= p.frame;
        } else {
            switch (p.wait) {
            case WaitKind::Seconds:
                due = frameCount > p.frame && time >= p.until;
                break;
            case WaitKind::NextFrame:
                due = frameCount > p.frame;
                break;
            case WaitKind::Until:
                due = frameCount > p.frame &&
                      (p.operation ? p.operation->isDone : (p.condition && p.condition()));
                break;
            default:
                break;
            }
        }
        if (due) Resume(e);
    }
}

// Stopped entries stay in the vector until this call, which Step makes when no routine loop is
// running, so the indices used by Resume and ResumeRoutines keep their meaning.
void Engine::SweepRoutines() {
    if (!routinesDirty_) return;
    std::erase_if(routines_, [](const RoutineEntry& e) { return e.stopped && !e.running; });
    routinesDirty_ = false;
}

// A routine that is running now stops at its next suspension; Resume destroys it then.
void Engine::Stop(RoutineEntry& e) {
    e.stopped = true;
    routinesDirty_ = true;
    if (!e.running) {
        e.handle.destroy();
        e.handle = {};
    }
}

void Engine::StopRoutines(Behaviour* owner, std::string_view name) {
    for (auto& e : routines_)
        if (e.owner == owner && !e.stopped && e.name == name) Stop(e);
}

void Engine::StopRoutine(Behaviour* owner, RoutineId id) {
    for (auto& e : routines_)
        if (e.owner == owner && !e.stopped && e.id == id) Stop(e);
}

void Engine::StopAllRoutines(Behaviour* owner) {
    for (auto& e : routines_)
        if (e.owner == owner && !e.stopped) Stop(e);
}

bool Engine::IsRoutineRunning(const Behaviour* owner, std::string_view name) const {
    for (const auto& e : routines_)
        if (e.owner == owner && !e.stopped && e.name == name) return true;
    return false;
}

std::size_t Engine::RoutineCount() const {
    std::size_t n = 0;
    for (const auto& e : routines_) n += !e.stopped;
    return n;
}

// ---- the frame -----------------------------------------------------------------------------

void Engine::AtEndOfFrame(std::function<void()> task) {
    endOfFrameTasks_.push_back(std::move(task));
}
void Engine::PostApplicationPause(bool paused) {
    appEvents_.push_back(paused ? AppEvent::Paused : AppEvent::Resumed);
}
void Engine::PostApplicationFocus(bool focused) {
    appEvents_.push_back(focused ? AppEvent::Focused : AppEvent::FocusLost);
}

void Engine::AddSystem(EngineSystem* system) {
    systems_.push_back(system);
}
void Engine::RemoveSystem(EngineSystem* system) {
    std::erase(systems_, system);
}
EngineSystem* Engine::AdoptSystem(std::unique_ptr<EngineSystem> system) {
    EngineSystem* raw = system.get();
    ownedSystems_.push_back(std::move(system));
    systems_.push_back(raw);
    return raw;
}

void Engine::RunStarts() {
    // Stable: the queue is already in scene order, which breaks ties. An insertion sort, as it
    // needs no buffer: a frame that switches a pooled object back on allocates nothing.
    auto priority = [](const Component* c) { return c ? c->StartPriority() : 0; };
    for (std::size_t i = 1; i < startQueue_.size(); ++i) {
        Component* c = startQueue_[i];
        int p = priority(c);
        std::size_t j = i;
        // Priorities 0, 5, 0, -1 become -1, 0, 0, 5. The strict comparison keeps the two zeros in
        // their order, and a nulled entry counts as 0.
        for (; j > 0 && priority(startQueue_[j - 1]) > p; --j) startQueue_[j] = startQueue_[j - 1];
        startQueue_[j] = c;
    }
    // The size is read anew, so a component queued by an OnStart starts in this same pass, after
    // the sorted ones whatever its priority.
    for (std::size_t i = 0; i < startQueue_.size(); ++i) {
        Component* c = startQueue_[i];
        if (!c) continue;
        c->startQueued_ = false;
        // One switched off since it was queued is passed over here and queued again after its next
        // OnEnable.
        if (!c->started_ && c->IsActiveAndEnabled()) {
            c->started_ = true;
            c->OnStart();
        }
    }
    startQueue_.clear();
}

namespace {
// Component::IsActiveAndEnabled, inline for the frame loop.
bool Live(const Component* c) {
    return c && c->HasStarted() && c->gameObject().activeInHierarchy() &&
           (!c->IsBehaviour() || static_cast<const Behaviour*>(c)->enabled());
}
} // namespace

template <typename F> static void ForEachLive(std::vector<Component*>& list, F&& hook) {
    // The count is fixed first, so components attached by a hook wait for the next pass. Entries
    // are read by index because the list may grow and move meanwhile.
    std::size_t n = list.size();
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = list[i];
        if (Live(c)) hook(c);
    }
}

void Engine::Step(float dt) {
    // Game code of this frame reaches this engine's state, whichever engine was made last.
    struct MakeCurrent {
        Engine* saved;
        explicit MakeCurrent(Engine* e) : saved(current) { current = e; }
        ~MakeCurrent() { current = saved; }
    } makeCurrent(this);
    ++frameCount;
    unscaledDeltaTime = dt;
    deltaTime = dt * timeScale;
    unscaledTime += dt;
    realtime += dt;
    time += deltaTime;

    for (std::size_t i = 0; i < appEvents_.size(); ++i) {
        AppEvent ev = appEvents_[i];
        bool pause = ev == AppEvent::Paused || ev == AppEvent::Resumed;
        bool on = ev == AppEvent::Paused || ev == AppEvent::Focused;
        if (pause)
            appPaused_ = on;
        else
            appFocused_ = on;
        ForEachLive(components_, [pause, on](Component* c) {
            if (pause)
                c->OnApplicationPause(on);
            else
                c->OnApplicationFocus(on);
        });
    }
    appEvents_.clear();
    for (EngineSystem* s : systems_) s->OnFrameBegin();

    phase_ = Phase::Fixed;
    // Time not yet simulated carries over: with a fixedDeltaTime of 0.02, an empty accumulator and
    // a frame of 0.05, two steps run and 0.01 is left. Hooks see the fixed step as deltaTime until
    // the frame's own value is put back after the loop.
    fixedAccumulator_ += deltaTime;
    float frameDelta = deltaTime;
    deltaTime = fixedDeltaTime;
    int steps = 0;
    // The small margin lets a step run when rounding has left the accumulator just short of a full
    // one.
    while (fixedAccumulator_ >= fixedDeltaTime - 1e-7 && steps < maxFixedStepsPerFrame) {
        ForEachLive(fixedUpdates_, [](Component* c) { c->OnFixedUpdate(); });
        for (EngineSystem* s : systems_) s->OnFixedStep(fixedDeltaTime);
        fixedAccumulator_ -= fixedDeltaTime;
        ++steps;
    }
    // At the cap no more than one step of backlog is kept and the rest is dropped, so one long
    // frame does not burden many later ones.
    if (steps == maxFixedStepsPerFrame)
        fixedAccumulator_ = std::min<double>(fixedAccumulator_, fixedDeltaTime);
    deltaTime = frameDelta;

    // Starts follow the fixed steps, and frame hooks need a started component, so one that starts
    // here gets its first OnUpdate in this frame but its first OnFixedUpdate in a later one.
    phase_ = Phase::Start;
    RunStarts();
    phase_ = Phase::Update;
    ForEachLive(updates_, [](Component* c) { c->OnUpdate(); });
    phase_ = Phase::Routines;
    ResumeRoutines(false);
    phase_ = Phase::Late;
    ForEachLive(lateUpdates_, [](Component* c) { c->OnLateUpdate(); });
    for (EngineSystem* s : systems_) s->OnFrameUpdated();
    phase_ = Phase::Present;
    for (EngineSystem* s : systems_) s->OnPresent();
    phase_ = Phase::EndOfFrame;
    ResumeRoutines(true);
    phase_ = Phase::Cleanup;
    // Sweeping comes second because destroying a Behaviour stops its routines, which leaves more
    // entries to remove.
    FlushDestroys();
    SweepRoutines();
    // Each task is moved out before it runs, since it may add others and so move the vector; those
    // run in this pass too.
    for (std::size_t i = 0; i < endOfFrameTasks_.size(); ++i) {
        auto task = std::move(endOfFrameTasks_[i]);
        task();
    }
    endOfFrameTasks_.clear();
    phase_ = Phase::Idle;
}

} // namespace Velmora::Platform
