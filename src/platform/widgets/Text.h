#pragma once

#include "platform/widgets/Graphic.h"
#include "platform/widgets/TextAlignment.h"

#include <string>

namespace Velmora::Platform {

// A text label. `fontSize` is in canvas units; "\n" breaks lines. `font` names a font the front
// end knows; empty for its default.
class Text : public Graphic {
    VELMORA_COMPONENT(Text)
public:
    std::string text;
    int fontSize = 14;
    TextAlignment alignment = TextAlignment::UpperLeft;
    std::string font;

    static void Describe(TypeBuilder& t) {
        Graphic::Describe(t);
        t.Field("text", &Text::text)
            .Field("fontSize", &Text::fontSize)
            .Range(1, 512)
            .Field("alignment", &Text::alignment);
        t.Field("font", &Text::font);
    }
};

} // namespace Velmora::Platform
