/*
 * Registers the TextMesh component, whose fields and description are all in the header.
 */
#include "platform/widgets/TextMesh.h"

namespace Velmora::Platform {

VELMORA_REGISTER_COMPONENT(TextMesh)

} // namespace Velmora::Platform
