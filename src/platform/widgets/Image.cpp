/*
 * Registers the Image component; its data and field descriptions are in the header.
 */
#include "platform/widgets/Image.h"

namespace Velmora::Platform {

VELMORA_REGISTER_COMPONENT(Image)

} // namespace Velmora::Platform
