#pragma once

#include "platform/core/Component.h"
#include "platform/core/Routine.h"

#include <string_view>

namespace Velmora::Platform {

// A component that can be enabled and disabled, and that owns timed routines.
class Behaviour : public Component {
    VELMORA_COMPONENT(Behaviour)
public:
    Behaviour() { isBehaviour_ = true; }
    bool enabled() const { return enabled_; }
    void SetEnabled(bool on);
    static void Describe(TypeBuilder& t) { t.Field("enabled", &Behaviour::enabled_); }

    // Starts a routine now: it runs until its first wait. Refused (with a warning) on an inactive object.
    RoutineId StartRoutine(Routine routine);
    // Named routines can be stopped by that name.
    RoutineId StartRoutine(std::string_view name, Routine routine);
    void StopRoutine(std::string_view name);
    void StopRoutine(RoutineId id);
    void StopAllRoutines();
    bool IsRoutineRunning(std::string_view name) const;

private:
    bool enabled_ = true;
};

} // namespace Velmora::Platform
