/*
 * Collects coins on contact: a collider entering the volume must be on the Coin layer, and the
 * coin component found on it or on a parent then collects itself.
 */
#include "player/CoinMagnetTrigger.h"

#include "objects/CoinObject.h"
#include "platform/core/GameObject.h"
#include "platform/core/Layers.h"
#include "platform/physics/Collider.h"

namespace Velmora::Player {

VELMORA_REGISTER_COMPONENT(CoinMagnetTrigger)

void CoinMagnetTrigger::OnTriggerEnter(Platform::Collider& other) {
    if (other.gameObject().layer() != Platform::Layers::NameToLayer("Coin")) return;
    if (auto* coin = other.GetComponentInParent<InfiniteObjects::CoinObject>()) coin->CollectCoin();
}

} // namespace Velmora::Player
