/*
 * Registers the component; its behaviour comes from DashboardTextCopy and the tag.
 */
#include "race/gear.h"

namespace Velmora::Game {

VELMORA_REGISTER_COMPONENT(gear)

} // namespace Velmora::Game
