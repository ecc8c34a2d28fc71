/*
 * Presses buttons wired to PanelSwitch and VrToggle and checks the objects, the label and the VR
 * layer they change. Each test sets its fields before the first Frame(), then presses.
 */
#include "shell/ShellFixture.h"

#include "platform/widgets/Button.h"
#include "platform/widgets/Text.h"
#include "shell/VrToggle.h"
#include "shell/vr.h"
#include "ui/PanelSwitch.h"

using namespace Velmora::Platform;
using namespace Velmora::Tests;
using namespace Velmora::Game;

namespace {

TEST_F(ShellTest, PanelSwitchHidesThenShows) {
    GameObject* menu = GameObject::Create("Menu");
    GameObject* credits = GameObject::Create("Credits");
    credits->SetActive(false);
    GameObject* both = GameObject::Create("Both");
    both->SetActive(false);
    auto* sw = OnButton<PanelSwitch>("Open", "PanelSwitch.Switch");
    auto* button = sw->GetComponent<Button>();
    // The null entry has to be skipped. The object in both lists ends up shown because hiding
    // comes first.
    sw->show = {credits, both, nullptr};
    sw->hide = {menu, both};
    Frame();
    button->Press();
    EXPECT_TRUE(credits->activeSelf());
    EXPECT_FALSE(menu->activeSelf());
    EXPECT_TRUE(both->activeSelf()) << "shown wins";
}

TEST_F(ShellTest, VrToggleStartsTheHeadsetThroughItsStarterThenSwitchesIt) {
    GameObject* starter = GameObject::Create("VrStart");
    starter->SetActive(false);
    starter->AddComponent<vr>();
    auto* toggle = OnButton<VrToggle>("VrButton", "VrToggle.Toggle");
    auto* button = toggle->GetComponent<Button>();
    toggle->starter = starter;
    toggle->label = GameObject::Create("Label")->AddComponent<Text>();
    Frame();
    EXPECT_EQ(toggle->label->text, "VR: OFF");
    EXPECT_FALSE(VrLayer::enabled()) << "the starter waits for the button";

    button->Press();
    EXPECT_TRUE(starter->activeSelf());
    // The first press only activates the starter, which needs frames to load the device; the label
    // follows a frame later.
    Frame();
    Frame();
    EXPECT_TRUE(VrLayer::enabled());
    EXPECT_EQ(VrLayer::loadedDeviceName(), "Cardboard");
    Frame();
    EXPECT_EQ(toggle->label->text, "VR: ON");

    // The starter has done its work by now, so these presses switch the layer at once, with no
    // Frame() between press and check.
    button->Press();
    EXPECT_FALSE(VrLayer::enabled());
    button->Press();
    EXPECT_TRUE(VrLayer::enabled()) << "later switches are direct";
}

} // namespace
