#include "race/textmesh.h"

#include "platform/widgets/Text.h"
#include "platform/widgets/TextMesh.h"

namespace Velmora::Game {

using namespace Platform;

VELMORA_REGISTER_COMPONENT(textmesh)

void textmesh::OnUpdate() {
    if (!obj) return;
    auto* from = obj->GetComponent<Text>();
    auto* to = GetComponent<TextMesh>();
    if (from && to) to->text = from->text;
}

} // namespace Velmora::Game
