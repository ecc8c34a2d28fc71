/*
 * Registers the TestPiece component from one source file, not from the header.
 */
#include "generator/TrackFixture.h"

namespace Velmora::TrackTest {
VELMORA_REGISTER_COMPONENT(TestPiece)
}
