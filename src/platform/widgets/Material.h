#pragma once

#include "platform/core/Component.h"

#include <string>
#include <string_view>
#include <vector>

namespace Velmora::Platform {

// A named float a shader reads, such as an icon's "_Cutoff" fill.
struct MaterialFloat {
    static constexpr const char* RecordName = "MaterialFloat";
    std::string name;
    float value = 0;
    static void Describe(TypeBuilder& t) {
        t.Field("name", &MaterialFloat::name).Field("value", &MaterialFloat::value);
    }
};

// How an image is drawn: a shader the front end knows by name and its float properties. Images
// that share one material change together. "_Cutoff" (0..1) is the share of the image shown, filled
// from the bottom: the power-up icon's progress.
class Material : public Component {
    VELMORA_COMPONENT(Material)
public:
    std::string shader;
    std::vector<MaterialFloat> floats;

    static void Describe(TypeBuilder& t) {
        t.Field("shader", &Material::shader).Field("floats", &Material::floats);
    }

    bool HasProperty(std::string_view name) const;
    // 0 for a property the material does not have.
    float GetFloat(std::string_view name) const;
    // Adds the property when it is missing.
    void SetFloat(std::string_view name, float value);
};

} // namespace Velmora::Platform
