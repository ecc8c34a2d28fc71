/*
 * Registers the cover; CarLockCover supplies the behaviour, FlagKey the flag.
 */
#include "shell/takaro2.h"

namespace Velmora::Game {

VELMORA_REGISTER_COMPONENT(takaro2)

} // namespace Velmora::Game
