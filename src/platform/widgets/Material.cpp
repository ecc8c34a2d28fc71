/*
 * Finds a material's float properties by a linear search on the name, where the first match wins.
 * SetFloat overwrites that match or appends a new entry, so it never adds a second one under the
 * same name.
 */
#include "platform/widgets/Material.h"

namespace Velmora::Platform {

VELMORA_REGISTER_COMPONENT(Material)

bool Material::HasProperty(std::string_view name) const {
    for (const auto& f : floats)
        if (f.name == name) return true;
    return false;
}

float Material::GetFloat(std::string_view name) const {
    for (const auto& f : floats)
        if (f.name == name) return f.value;
    return 0;
}

void Material::SetFloat(std::string_view name, float value) {
    for (auto& f : floats)
        if (f.name == name) {
            f.value = value;
            return;
        }
    floats.push_back({std::string(name), value});
}

} // namespace Velmora::Platform
