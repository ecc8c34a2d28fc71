/*
 * Pins down the conventions and edge cases of the math types: rotation directions, angles in
 * degrees, steps that stop at their target, rounding and random ranges. Vectors are compared one
 * component at a time within a tolerance, because the results go through floating point.
 * Repeatability is checked by seeding twice with the same value, and the ranges by many draws.
 */
#include "platform/core/Mathf.h"
#include "platform/core/Quaternion.h"
#include "platform/core/Random.h"
#include "platform/core/Vector3.h"

#include <gtest/gtest.h>

using namespace Velmora::Platform;

namespace {

void ExpectNear(Vector3 a, Vector3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST(Math, RotationConventions) {
    struct Case {
        Vector3 euler;
        Vector3 in;
        Vector3 out;
    };
    // Yaw +90 turns +z into +x; pitch +90 looks down; roll +90 turns +x into +y.
    for (Case c : {Case{{0, 90, 0}, {0, 0, 1}, {1, 0, 0}}, Case{{0, -90, 0}, {0, 0, 1}, {-1, 0, 0}},
                   Case{{90, 0, 0}, {0, 0, 1}, {0, -1, 0}}, Case{{0, 0, 90}, {1, 0, 0}, {0, 1, 0}},
                   Case{{0, 180, 0}, {1, 0, 0}, {-1, 0, 0}}}) {
        ExpectNear(Quaternion::Euler(c.euler) * c.in, c.out);
    }
}

TEST(Math, EulerAnglesRoundTrip) {
    for (Vector3 e : {Vector3{10, 20, 30}, Vector3{0, 270, 0}, Vector3{350, 45, 5}, Vector3{20, 0, 354}}) {
        Vector3 back = Quaternion::Euler(e).EulerAngles();
        // Different angles can describe the same rotation, so the rotation is compared first, on a
        // vector off every axis, and then the angles themselves with a looser tolerance.
        ExpectNear(Quaternion::Euler(back) * Vector3{0.3f, 0.5f, 0.8f},
                   Quaternion::Euler(e) * Vector3{0.3f, 0.5f, 0.8f});
        ExpectNear(back, e, 1e-2f);
    }
}

TEST(Math, LookRotationAndSlerp) {
    Quaternion q = Quaternion::LookRotation({1, 0, 0});
    ExpectNear(q * Vector3::Forward(), {1, 0, 0});
    ExpectNear(q.EulerAngles(), {0, 90, 0}, 1e-3f);
    Quaternion half = Quaternion::Slerp(Quaternion::Identity(), Quaternion::Euler(0, 90, 0), 0.5f);
    ExpectNear(half.EulerAngles(), {0, 45, 0}, 1e-3f);
    Quaternion step = Quaternion::RotateTowards(Quaternion::Identity(), Quaternion::Euler(0, 90, 0), 30);
    EXPECT_NEAR(Quaternion::Angle(Quaternion::Identity(), step), 30, 1e-2f);
    // The target is 20 degrees away, less than the step of 30, so the turn ends on it.
    EXPECT_NEAR(Quaternion::Angle(Quaternion::Identity(),
                                  Quaternion::RotateTowards({}, Quaternion::Euler(0, 20, 0), 30)),
                20, 1e-2f);
}

TEST(Math, Helpers) {
    EXPECT_FLOAT_EQ(Mathf::MoveTowards(0, 10, 3), 3);
    EXPECT_FLOAT_EQ(Mathf::MoveTowards(9, 10, 3), 10);
    ExpectNear(Vector3::MoveTowards({0, 0, 0}, {0, 0, 10}, 4), {0, 0, 4});
    ExpectNear(Vector3::MoveTowards({0, 0, 0}, {0, 0, 1}, 4), {0, 0, 1});
    struct PingPong {
        float t, expected;
    };
    // With length 2 the value rises to 2 and falls back over a period of 4, so 3 gives 1 and 5
    // gives 1 again.
    for (PingPong p :
         {PingPong{0, 0}, PingPong{1, 1}, PingPong{2, 2}, PingPong{3, 1}, PingPong{4, 0}, PingPong{5, 1}})
        EXPECT_FLOAT_EQ(Mathf::PingPong(p.t, 2), p.expected) << p.t;
    // The short way round: 10 - 350 is -340, and a full turn added gives 20.
    EXPECT_FLOAT_EQ(Mathf::DeltaAngle(350, 10), 20);
    EXPECT_FLOAT_EQ(Mathf::DeltaAngle(10, 350), -20);
    struct Round {
        float v;
        int expected;
    };
    // Halves go to the even neighbour, so 1.5 and 2.5 both give 2.
    for (Round r : {Round{0.5f, 0}, Round{1.5f, 2}, Round{2.5f, 2}, Round{-0.5f, 0}, Round{2.6f, 3}})
        EXPECT_EQ(Mathf::RoundToInt(r.v), r.expected) << r.v;
}

TEST(Math, SmoothDampArrivesWithoutOvershoot) {
    // v and vel carry the speed from one call to the next, so they must live outside the loop.
    float v = 0, x = 0, maxSeen = 0;
    Vector3 vel, p;
    for (int i = 0; i < 300; ++i) {
        x = Mathf::SmoothDamp(x, 10, v, 0.3f, 1.0f / 60);
        p = Vector3::SmoothDamp(p, {0, 5, 0}, vel, 0.3f, 1.0f / 60);
        maxSeen = std::max(maxSeen, x);
    }
    EXPECT_NEAR(x, 10, 1e-2f);
    EXPECT_LE(maxSeen, 10.0f);
    ExpectNear(p, {0, 5, 0}, 1e-2f);
}

TEST(Math, RandomIsRepeatableAndInRange) {
    Random::Seed(42);
    float a = Random::Value();
    int r = Random::Range(0, 3);
    Random::Seed(42);
    EXPECT_EQ(a, Random::Value());
    EXPECT_EQ(r, Random::Range(0, 3));
    // The upper bound is left out for integers but allowed for floats, so 2 is the highest whole
    // number that can come.
    bool sawTop = false;
    for (int i = 0; i < 2000; ++i) {
        int v = Random::Range(0, 3);
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 3);
        float f = Random::Range(2.0f, 4.0f);
        ASSERT_GE(f, 2.0f);
        ASSERT_LE(f, 4.0f);
        sawTop |= v == 2;
    }
    EXPECT_TRUE(sawTop);
    EXPECT_EQ(Random::Range(5, 5), 5);
}

} // namespace
