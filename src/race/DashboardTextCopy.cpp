/*
 * Start looks the source up by tag, replacing any obj2 set beforehand; without it or either text
 * component, nothing is written.
 */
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
    auto* from = from_.Of(*obj2);
    auto* to = to_.Of(gameObject());
    if (from && to) to->text = from->text;
}

} // namespace Velmora::Game
