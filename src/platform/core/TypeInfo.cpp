/*
 * Looks up enum members, component fields and component types by name with linear searches or a
 * sorted map. Misses are reported as null or false, never by throwing.
 */
#include "platform/core/TypeInfo.h"

#include "platform/core/GameObject.h"

#include <map>

namespace Velmora::Platform {

const char* EnumInfo::NameOf(int value) const {
    for (const auto& [n, v] : members)
        if (v == value) return n.c_str();
    return nullptr;
}

bool EnumInfo::ValueOf(std::string_view member, int& value) const {
    for (const auto& [n, v] : members)
        if (n == member) {
            // Written only on a match, so the caller's value survives a miss.
            value = v;
            return true;
        }
    return false;
}

const FieldInfo* ComponentType::FindField(std::string_view field) const {
    for (const auto& f : fields)
        if (f.name == field) return &f;
    return nullptr;
}

namespace {
// Built on first use, so static registrations in other source files can add to it in whatever
// order they run.
std::map<std::string, const ComponentType*, std::less<>>& Types() {
    static std::map<std::string, const ComponentType*, std::less<>> types;
    return types;
}
} // namespace

void TypeRegistry::Add(const ComponentType& type) {
    // Keeps only the address, so the type must outlive the registry; a repeated name replaces the
    // earlier entry.
    Types()[type.name] = &type;
}

const ComponentType* TypeRegistry::Find(std::string_view name) {
    auto it = Types().find(name);
    return it == Types().end() ? nullptr : it->second;
}

std::vector<const ComponentType*> TypeRegistry::All() {
    std::vector<const ComponentType*> all;
    for (const auto& [n, t] : Types()) all.push_back(t);
    return all;
}

Component* Detail::FindComponentOn(GameObject& go, bool (*accepts)(const Component*)) {
    for (const auto& c : go.components())
        if (accepts(c.get())) return c.get();
    return nullptr;
}

} // namespace Velmora::Platform
