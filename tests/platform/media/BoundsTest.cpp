#include "platform/media/Bounds.h"

#include <gtest/gtest.h>

namespace Velmora::Platform {
namespace {

TEST(BoundsTest, ClosestPointClampsEachAxisToTheBox) {
    const Bounds box{{0, 1, 0}, {0.5f, 1, 0.5f}}; // x -0.5..0.5, y 0..2, z -0.5..0.5
    struct Case {
        Vector3 from, closest;
    };
    const Case cases[] = {
        {{0, 1, 0}, {0, 1, 0}},             // inside: itself
        {{0, 1, 5}, {0, 1, 0.5f}},          // ahead: the front face
        {{3, 1, 0}, {0.5f, 1, 0}},          // beside: the side face
        {{0, -4, 0}, {0, 0, 0}},            // below: the bottom
        {{2, 3, -2}, {0.5f, 2, -0.5f}},     // off a corner: the corner
        {{0.5f, 2, 0.5f}, {0.5f, 2, 0.5f}}, // on the corner itself
    };
    for (const Case& c : cases) {
        Vector3 p = box.ClosestPoint(c.from);
        EXPECT_EQ(p, c.closest) << c.from.x << "," << c.from.y << "," << c.from.z;
        EXPECT_TRUE(box.Contains(p));
    }
}

} // namespace
} // namespace Velmora::Platform
