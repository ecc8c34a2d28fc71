#include "race/rpm.h"

namespace Velmora::Game {

VELMORA_REGISTER_COMPONENT(rpm)

} // namespace Velmora::Game
