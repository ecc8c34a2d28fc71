/*
 * Feeds raw key, mouse, touch, tilt and gamepad events to the static Input and checks what it
 * reports frame by frame. An injected key changes the held state at once, but pressed and released
 * edges, swipes and taps appear when the next engine step begins a frame, and they last for that
 * frame. The order of injections and steps is therefore the substance of these tests. Input is
 * reset around each test because its state is shared.
 */
#include "platform/widgets/Input.h"
#include "platform/core/Engine.h"

#include <gtest/gtest.h>

using namespace Velmora::Platform;

namespace {

struct InputTest : ::testing::Test {
    Engine engine;
    void SetUp() override { Input::ResetToDefaults(); }
    void TearDown() override { Input::ResetToDefaults(); }
    // The default of 0.05 s is the unit behind the frame counts in the case tables: 16 frames make
    // 0.8 s.
    void Frames(int n, float dt = 0.05f) {
        for (int i = 0; i < n; ++i) engine.Step(dt);
    }
};

TEST_F(InputTest, KeyPressesAndReleasesLastOneFrame) {
    Input::InjectKey(Key::Space, true);
    EXPECT_TRUE(Input::GetKey(Key::Space));
    EXPECT_FALSE(Input::GetKeyDown(Key::Space)); // until the frame begins
    Frames(1);
    EXPECT_TRUE(Input::GetKeyDown(Key::Space));
    Frames(1);
    EXPECT_FALSE(Input::GetKeyDown(Key::Space));
    EXPECT_TRUE(Input::GetKey(Key::Space));
    Input::InjectKey(Key::Space, false);
    Frames(1);
    EXPECT_TRUE(Input::GetKeyUp(Key::Space));
    EXPECT_FALSE(Input::GetKey(Key::Space));

    // A tap shorter than a frame still shows as pressed and released.
    Input::InjectMouseButton(0, true);
    Input::InjectMouseButton(0, false);
    // Both events fall between two steps, so the edges must be kept apart from the held state,
    // which is already false again.
    Frames(1);
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_FALSE(Input::GetMouseButton(0));
    Frames(1);
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
}

TEST_F(InputTest, SwipesNeedDistanceAlongTheMainAxisAndSpeed) {
    struct Case {
        Vector2 delta;
        int frames; // 0.05 s each between touch down and lift
        SwipeDirection expected;
    };
    // Screen y grows downwards, so a delta of -90 is a swipe up. The larger component picks the
    // direction, which makes (80, -60) a swipe to the right, while (30, 30) is too short along
    // either axis.
    const Case cases[] = {
        {{120, 0}, 4, SwipeDirection::Right},  {{-120, 10}, 4, SwipeDirection::Left},
        {{0, -90}, 2, SwipeDirection::Up},     {{5, 60}, 2, SwipeDirection::Down},
        {{80, -60}, 2, SwipeDirection::Right}, {{30, 30}, 2, SwipeDirection::None},
        {{200, 0}, 16, SwipeDirection::None}, // 0.8 s: too slow
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.delta.x << "," << c.delta.y << " in " << c.frames);
        Vector2 start{400, 300};
        Input::InjectTouch(3, TouchPhase::Began, start);
        Frames(1);
        ASSERT_EQ(Input::touchCount(), 1);
        EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
        for (int i = 0; i < c.frames; ++i) {
            // Using i + 1 makes the last move land exactly on the end point: 120 over 4 frames
            // goes 30, 60, 90, 120. The lift then adds no distance.
            Input::InjectTouch(3, TouchPhase::Moved, start + c.delta * (float(i + 1) / float(c.frames)));
            Frames(1);
        }
        EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
        Input::InjectTouch(3, TouchPhase::Ended, start + c.delta);
        // Lifting alone reports nothing; the stroke is judged when the next frame begins.
        EXPECT_TRUE(Input::swipes().empty());
        Frames(1);
        // A lifted touch stays listed for one frame with phase Ended, so a caller can still see
        // it, and is gone in the frame after.
        EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
        if (c.expected == SwipeDirection::None) {
            EXPECT_TRUE(Input::swipes().empty());
        } else {
            ASSERT_EQ(Input::swipes().size(), 1u);
            EXPECT_EQ(Input::swipes()[0].direction, c.expected);
            EXPECT_EQ(Input::swipes()[0].fingerId, 3);
        }
        Frames(1);
        EXPECT_EQ(Input::touchCount(), 0);
        EXPECT_TRUE(Input::swipes().empty());

        // The same stroke dragged with the mouse: the left button swipes, the right one (which
        // turns the head in the headset view) does not.
        for (int button : {0, 1}) {
            SCOPED_TRACE(button == 0 ? "left button" : "right button");
            // The pointer is put at the start before the press, or the stroke would be measured
            // from where the previous one ended.
            Input::InjectMouseMove(start);
            Input::InjectMouseButton(button, true);
            Frames(1);
            for (int i = 0; i < c.frames; ++i) {
                Input::InjectMouseMove(start + c.delta * (float(i + 1) / float(c.frames)));
                Frames(1);
            }
            Input::InjectMouseButton(button, false);
            Frames(1);
            if (c.expected == SwipeDirection::None || button != 0) {
                EXPECT_TRUE(Input::swipes().empty());
            } else {
                ASSERT_EQ(Input::swipes().size(), 1u);
                EXPECT_EQ(Input::swipes()[0].direction, c.expected);
                // Mouse swipes carry a fixed finger id in place of a touch's own.
                EXPECT_EQ(Input::swipes()[0].fingerId, Input::MouseSwipeFinger);
            }
            // Clears this button's swipe, so that the next pass cannot mistake it for its own.
            Frames(1);
            EXPECT_TRUE(Input::swipes().empty());
        }
    }
}

// A tap is a quick stroke that is no swipe, by a finger or the left button, whose press no widget
// took; it lasts the frame after the lift, as a swipe does.
TEST_F(InputTest, TapsAreQuickStrokesThatAreNoSwipeOnNoWidget) {
    struct Case {
        const char* what;
        Vector2 delta;
        int frames; // 0.05 s each between press and lift
        bool claimed;
        bool tap;
    };
    // The short stroke and the swipe take the same 3 frames and differ in distance alone. The long
    // press does not move at all, so its 0.8 s is what rules it out.
    const Case cases[] = {
        {"a tap", {3, -2}, 1, false, true},
        {"a short stroke", {30, 20}, 3, false, true},
        {"a press held too long", {0, 0}, 16, false, false},
        {"a swipe", {120, 0}, 3, false, false},
        {"a press a widget took", {0, 0}, 1, true, false},
    };
    const Vector2 start{400, 300};
    auto expectTap = [&](const Case& c, int finger) {
        if (!c.tap) {
            EXPECT_TRUE(Input::taps().empty());
            return;
        }
        // ASSERT and return leave just this lambda, so the caller goes on with its remaining
        // frames and checks.
        ASSERT_EQ(Input::taps().size(), 1u);
        EXPECT_EQ(Input::taps()[0].fingerId, finger);
        // The tap is placed where the finger lifted, not where it pressed: a delta of (3, -2)
        // gives (403, 298).
        EXPECT_EQ(Input::taps()[0].position, start + c.delta);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Input::InjectTouch(5, TouchPhase::Began, start);
        // The claim has to come after the press it refers to and before the lift, when the stroke
        // is judged.
        if (c.claimed) Input::ClaimPress(5);
        Frames(c.frames);
        Input::InjectTouch(5, TouchPhase::Ended, start + c.delta);
        EXPECT_TRUE(Input::taps().empty()) << "not before the frame begins";
        Frames(1);
        expectTap(c, 5);
        Frames(1);
        EXPECT_TRUE(Input::taps().empty());

        for (int button : {0, 1}) {
            SCOPED_TRACE(button == 0 ? "left button" : "right button");
            Input::InjectMouseMove(start);
            Input::InjectMouseButton(button, true);
            // A mouse press is claimed under the same finger id that its taps and swipes report.
            if (c.claimed) Input::ClaimPress(Input::MouseSwipeFinger);
            Frames(c.frames);
            Input::InjectMouseMove(start + c.delta);
            Input::InjectMouseButton(button, false);
            Frames(1);
            if (button == 0)
                expectTap(c, Input::MouseSwipeFinger);
            else
                EXPECT_TRUE(Input::taps().empty());
            Frames(1);
        }
    }
}

TEST_F(InputTest, KeysEaseTheSidewaysTiltAndLetItSettleBack) {
    EXPECT_EQ(Input::acceleration(), (Vector3{0, 0, -1}));
    Input::InjectKey(Key::RightArrow, true);
    Frames(1, 0.1f); // 2 g/s for 0.1 s
    EXPECT_NEAR(Input::acceleration().x, 0.2f, 1e-5f);
    // Five more steps of 0.2 would reach 1.2, but the tilt is capped at 0.5.
    Frames(5, 0.1f);
    EXPECT_NEAR(Input::acceleration().x, 0.5f, 1e-5f);
    Input::InjectKey(Key::LeftArrow, true); // both held: level
    // With both arrows down the target is zero, so one step eases 0.5 to 0.3 and does not jump to
    // level.
    Frames(1, 0.1f);
    EXPECT_NEAR(Input::acceleration().x, 0.3f, 1e-5f);
    Input::InjectKey(Key::RightArrow, false);
    // From 0.3 to -0.5 takes four steps of 0.2; the other six show that the cap holds on this side
    // too.
    Frames(10, 0.1f);
    EXPECT_NEAR(Input::acceleration().x, -0.5f, 1e-5f);
    Input::InjectKey(Key::LeftArrow, false);
    Frames(10, 0.1f);
    EXPECT_NEAR(Input::acceleration().x, 0, 1e-5f);

    // A real sensor replaces the keys.
    Input::tiltEmulation().enabled = false;
    Input::InjectAcceleration({0.1f, -0.9f, -0.2f});
    Input::InjectKey(Key::RightArrow, true);
    Frames(3, 0.1f);
    // The injected vector comes back unchanged although an arrow is held. The exact comparison
    // would catch even a small leftover of the emulated tilt.
    EXPECT_EQ(Input::acceleration(), (Vector3{0.1f, -0.9f, -0.2f}));
}

TEST_F(InputTest, GamepadReadsOnlyWhileConnected) {
    Input::InjectGamepadAxis(GamepadAxis::LeftX, -0.75f);
    EXPECT_EQ(Input::GetAxis(GamepadAxis::LeftX), 0);
    Input::InjectGamepadConnected(true);
    // The value is injected again after connecting, so the test does not depend on what became of
    // the first one.
    Input::InjectGamepadAxis(GamepadAxis::LeftX, -0.75f);
    Input::InjectGamepadButton(GamepadButton::South, true);
    Frames(1);
    EXPECT_FLOAT_EQ(Input::GetAxis(GamepadAxis::LeftX), -0.75f);
    EXPECT_TRUE(Input::GetButtonDown(GamepadButton::South));
    Input::InjectGamepadConnected(false);
    Frames(1);
    // Disconnecting with a button held counts as a release; otherwise the button would stay down
    // with nothing left to lift it.
    EXPECT_TRUE(Input::GetButtonUp(GamepadButton::South));
    EXPECT_FALSE(Input::GetButton(GamepadButton::South));
    EXPECT_EQ(Input::GetAxis(GamepadAxis::LeftX), 0);
}

} // namespace
