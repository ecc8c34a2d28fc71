/*
 * Registers the component; its behaviour comes from CarLockCover and the flag key.
 */
#include "shell/chevyunlock.h"

namespace Velmora::Game {

VELMORA_REGISTER_COMPONENT(chevyunlock)

} // namespace Velmora::Game
