#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Color.h"

namespace Velmora::Platform {

// Something a canvas draws: a tinted rectangle of some kind. Disabled, it is not drawn.
class Graphic : public Behaviour {
public:
    Color color;

    static void Describe(TypeBuilder& t) {
        Behaviour::Describe(t);
        t.Field("color", &Graphic::color);
    }
};

} // namespace Velmora::Platform
