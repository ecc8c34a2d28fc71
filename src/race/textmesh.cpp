/*
 * Copies the text every frame from the object in obj to this one; if either component is missing,
 * the target keeps its last text.
 */
#include "race/textmesh.h"

#include "platform/widgets/Text.h"
#include "platform/widgets/TextMesh.h"

namespace Velmora::Game {

using namespace Platform;

VELMORA_REGISTER_COMPONENT(textmesh)

void textmesh::OnUpdate() {
    if (!obj) return;
    auto* from = from_.Of(*obj);
    auto* to = to_.Of(gameObject());
    if (from && to) to->text = from->text;
}

} // namespace Velmora::Game
