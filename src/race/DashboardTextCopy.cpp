#include "race/DashboardTextCopy.h"

#include "platform/widgets/Text.h"
#include "platform/widgets/TextMesh.h"

namespace Velmora::Game {

using namespace Platform;

void DashboardTextCopy::OnStart() {
    obj2 = GameObject::FindWithTag(SourceTag());
}

void DashboardTextCopy::OnUpdate() {
    if (!obj2) return;
    auto* from = obj2->GetComponent<Text>();
    auto* to = GetComponent<TextMesh>();
    if (from && to) to->text = from->text;
}

} // namespace Velmora::Game
