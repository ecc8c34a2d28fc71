/*
 * Names the kinds of network connection and registers them with the type system; the registered
 * numbers must match the enumerators' order.
 */
#pragma once

#include "platform/core/TypeInfo.h"

namespace Velmora::Platform {

enum class NetworkReachability { NotReachable, ReachableViaCarrierDataNetwork, ReachableViaLocalAreaNetwork };

} // namespace Velmora::Platform

VELMORA_ENUM(Velmora::Platform::NetworkReachability, "NetworkReachability",
             {{"NotReachable", 0},
              {"ReachableViaCarrierDataNetwork", 1},
              {"ReachableViaLocalAreaNetwork", 2}})
