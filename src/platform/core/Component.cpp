/*
 * Answers component queries through the owning object and passes Behaviour requests on to the
 * current engine. Behaviour itself holds just the enabled flag; the engine runs the hooks and
 * keeps the routines. Stopping or asking about routines does nothing without an engine, while
 * starting one on an active object needs an engine to be current.
 */
#include "platform/core/Behaviour.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"

namespace Velmora::Platform {

VELMORA_REGISTER_COMPONENT(Component)
VELMORA_REGISTER_COMPONENT(Behaviour)

Transform& Component::transform() const {
    return owner_->transform();
}
const std::string& Component::name() const {
    return owner_->name;
}
const std::string& Component::tag() const {
    return owner_->tag;
}
bool Component::CompareTag(std::string_view t) const {
    return owner_->tag == t;
}

bool Component::IsActiveAndEnabled() const {
    if (!owner_->activeInHierarchy()) return false;
    // The cast is valid because Behaviour's constructor sets the flag that IsBehaviour reads.
    return !IsBehaviour() || static_cast<const Behaviour*>(this)->enabled();
}

void Behaviour::SetEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    // Outside the active scene just the flag changes, so switching a template on or off runs no
    // hooks.
    if (Engine* e = Engine::Current(); e && gameObject().scene().IsActive()) e->NotifyEnabledChanged(this);
}

RoutineId Behaviour::StartRoutine(Routine routine) {
    return StartRoutine("", std::move(routine));
}

RoutineId Behaviour::StartRoutine(std::string_view name, Routine routine) {
    if (!gameObject().activeInHierarchy()) {
        Log::Warning("routine '" + std::string(name) + "' not started: object '" + gameObject().name +
                     "' is inactive");
        return 0;
    }
    return Engine::Current()->StartRoutine(this, name, std::move(routine));
}

void Behaviour::StopRoutine(std::string_view name) {
    if (Engine* e = Engine::Current()) e->StopRoutines(this, name);
}
void Behaviour::StopRoutine(RoutineId id) {
    if (Engine* e = Engine::Current()) e->StopRoutine(this, id);
}
void Behaviour::StopAllRoutines() {
    if (Engine* e = Engine::Current()) e->StopAllRoutines(this);
}
bool Behaviour::IsRoutineRunning(std::string_view name) const {
    Engine* e = Engine::Current();
    return e && e->IsRoutineRunning(this, name);
}

} // namespace Velmora::Platform
