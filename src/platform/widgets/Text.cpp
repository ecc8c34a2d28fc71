/*
 * Registers the Text component, whose fields and description are all in the header.
 */
#include "platform/widgets/Text.h"

namespace Velmora::Platform {

VELMORA_REGISTER_COMPONENT(Text)

} // namespace Velmora::Platform
