/*
 * Registers the component; CarLockCover does the work, using the flag key.
 */
#include "shell/f1unlock.h"

namespace Velmora::Game {

VELMORA_REGISTER_COMPONENT(f1unlock)

} // namespace Velmora::Game
