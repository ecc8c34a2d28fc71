/*
 * Registers the cover; CarLockCover supplies the behaviour, FlagKey the flag.
 */
#include "shell/nascarunlock1.h"

namespace Velmora::Game {

VELMORA_REGISTER_COMPONENT(nascarunlock1)

} // namespace Velmora::Game
