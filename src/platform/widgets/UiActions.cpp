/*
 * Keeps one table of component methods that can be called by name, and runs the calls that scene
 * data binds to widget events. Register fills the table and Find searches it. Check tests a call
 * in full before Invoke runs it, and Validate applies the same test to a whole list without
 * calling anything.
 */
#include "platform/widgets/UiActions.h"

#include "platform/core/Log.h"

#include <memory>

namespace Velmora::Platform {

namespace {
// A function-local static is built on first use, so registrars in other source files can run in
// any order during static initialisation. Each action has its own allocation, so a pointer from
// Find survives growth of the list.
std::vector<std::unique_ptr<UiActions::Action>>& Actions() {
    static std::vector<std::unique_ptr<UiActions::Action>> list;
    return list;
}

Component* FindOn(GameObject& go, const std::string& type) {
    for (const auto& c : go.components())
        if (c->Type().name == type) return c.get();
    return nullptr;
}
} // namespace

// Registering a name again overwrites the entry in place, so names stay unique and pointers to the
// entry stay valid.
void UiActions::Register(Action a) {
    for (auto& existing : Actions())
        if (existing->name == a.name) {
            *existing = std::move(a);
            return;
        }
    Actions().push_back(std::make_unique<Action>(std::move(a)));
}

const UiActions::Action* UiActions::Find(std::string_view name) {
    for (const auto& a : Actions())
        if (a->name == name) return a.get();
    return nullptr;
}

std::string UiActions::Check(const UiCall& call) {
    const Action* a = Find(call.method);
    if (!a) return "no widget action \"" + call.method + "\"";
    GameObject* target = call.target.Get();
    if (!target) return "\"" + call.method + "\" has no target object";
    if (!FindOn(*target, a->componentType))
        return "target \"" + target->name + "\" has no " + a->componentType + " component";
    return {};
}

bool UiActions::Invoke(const UiCall& call, const std::string& where, const float* dynamicValue) {
    if (std::string problem = Check(call); !problem.empty()) {
        Log::Error(where + ": " + problem);
        return false;
    }
    const Action* a = Find(call.method);
    // Check has just found the action, the target and the component, so none of them is tested
    // again here.
    a->call(*FindOn(*call.target.Get(), a->componentType), call, dynamicValue);
    return true;
}

void UiActions::Validate(const std::vector<UiCall>& calls, const GameObject& widget, std::string_view event) {
    for (std::size_t i = 0; i < calls.size(); ++i)
        if (std::string problem = Check(calls[i]); !problem.empty())
            Log::Error("\"" + widget.name + "\" " + std::string(event) + "[" + std::to_string(i) +
                       "]: " + problem);
}

} // namespace Velmora::Platform
