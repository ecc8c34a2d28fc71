/*
 * Runs the registration macro for both test components the header declares.
 */
#include "DataTestTypes.h"

namespace DataTest {
VELMORA_REGISTER_COMPONENT(DataProbe)
VELMORA_REGISTER_COMPONENT(DataMarker)
} // namespace DataTest
