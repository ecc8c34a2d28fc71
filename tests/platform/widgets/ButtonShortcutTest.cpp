/*
 * Checks that a shortcut component clicks the button on its own object once per key press, and not
 * while the button is non-interactable.
 */
#include "platform/widgets/ButtonShortcut.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/widgets/Button.h"
#include "platform/widgets/Input.h"

#include <gtest/gtest.h>

using namespace Velmora::Platform;

namespace {

TEST(ButtonShortcut, ItsKeyPressesTheButtonOncePerPressAndOnlyWhileItCanBeClicked) {
    // Input is static and would carry held keys into the next test, hence the reset at both ends.
    Input::ResetToDefaults();
    Engine engine;
    GameObject* go = GameObject::Create("Pause");
    auto* button = go->AddComponent<Button>();
    auto* shortcut = go->AddComponent<ButtonShortcut>();
    shortcut->key = Key::Escape;
    int clicks = 0;
    button->onClick.Add([&] { ++clicks; });
    engine.Step(0.02f);
    Input::InjectKey(Key::Escape, true);
    engine.Step(0.02f);
    engine.Step(0.02f); // held: still one press
    EXPECT_EQ(clicks, 1);
    Input::InjectKey(Key::Escape, false);
    // The release needs a frame of its own, or the next press would not count as new.
    engine.Step(0.02f);
    button->interactable = false;
    Input::InjectKey(Key::Escape, true);
    engine.Step(0.02f);
    EXPECT_EQ(clicks, 1);
    Input::InjectKey(Key::Escape, false);
    Input::InjectKey(Key::Return, true);
    button->interactable = true;
    engine.Step(0.02f);
    EXPECT_EQ(clicks, 1); // another key
    Input::ResetToDefaults();
}

} // namespace
