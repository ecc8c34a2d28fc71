#include "race/rpm.h"

#include "platform/widgets/Text.h"
#include "platform/widgets/TextMesh.h"

namespace Velmora::Game {

using namespace Platform;

VELMORA_REGISTER_COMPONENT(rpm)

void rpm::OnStart() {
    obj2 = GameObject::FindWithTag(SourceTag);
}

void rpm::OnUpdate() {
    if (!obj2) return;
    auto* from = obj2->GetComponent<Text>();
    auto* to = GetComponent<TextMesh>();
    if (from && to) to->text = from->text;
}

} // namespace Velmora::Game
