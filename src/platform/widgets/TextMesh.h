#pragma once

#include "platform/core/Color.h"
#include "platform/core/Component.h"
#include "platform/widgets/TextAlignment.h"

#include <string>

namespace Velmora::Platform {

// Text drawn in the 3D scene at its object's pose (a dashboard read-out, a sign). `characterSize`
// is the height of a line in world units; `anchor` says which point of the text sits on the object.
// The readable side faces the object's forward (+z), as a sign's does.
class TextMesh : public Component {
    VELMORA_COMPONENT(TextMesh)
public:
    std::string text;
    Color color;
    float characterSize = 1;
    TextAlignment anchor = TextAlignment::MiddleCenter;
    std::string font;

    static void Describe(TypeBuilder& t) {
        t.Field("text", &TextMesh::text).Field("color", &TextMesh::color);
        t.Field("characterSize", &TextMesh::characterSize).Field("anchor", &TextMesh::anchor);
        t.Field("font", &TextMesh::font);
    }
};

} // namespace Velmora::Platform
