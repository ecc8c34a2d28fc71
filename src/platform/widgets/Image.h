#pragma once

#include "platform/widgets/Graphic.h"
#include "platform/widgets/Material.h"

#include <string>

namespace Velmora::Platform {

// A picture: the sprite named `sprite` (an image file in data/sprites the front end loads, without
// its extension), tinted by `color`; with no sprite, a plain rectangle of that colour.
class Image : public Graphic {
    VELMORA_COMPONENT(Image)
public:
    std::string sprite;
    Ref<Material> material;
    bool preserveAspect = false;

    static void Describe(TypeBuilder& t) {
        Graphic::Describe(t);
        t.Field("sprite", &Image::sprite).Field("material", &Image::material);
        t.Field("preserveAspect", &Image::preserveAspect);
    }
};

} // namespace Velmora::Platform
