/*
 * Follows the music volume from the slider through Preferences to the music of the next scene, and
 * checks the small click and headset components beside it. The slider calls musicop when its value
 * changes, musicop stores the value, and musicload in the race scene applies it to its
 * AudioSource. Each step is checked on its own, so a failure shows where the value was lost.
 */
#include "shell/ShellFixture.h"

#include "platform/core/Scene.h"
#include "platform/media/AudioSource.h"
#include "platform/widgets/Button.h"
#include "platform/widgets/Slider.h"
#include "shell/klikk.h"
#include "shell/musicload.h"
#include "shell/musicop.h"
#include "shell/vr.h"

using namespace Velmora::Platform;
using namespace Velmora::Tests;
using Velmora::Game::klikk;
using Velmora::Game::musicload;
using Velmora::Game::musicop;
using Velmora::Game::vr;

namespace {

struct Music : ShellTest {
    Slider* slider = nullptr;
    musicop* op = nullptr;
    // The Slider is added before musicop, which looks for one on its own object. The call to
    // Musicsave is bound by name only after both exist.
    void MakeSlider() {
        GameObject* go = GameObject::Create("Volume");
        slider = go->AddComponent<Slider>();
        op = go->AddComponent<musicop>();
        UiCall call;
        call.target = go;
        call.method = "musicop.Musicsave";
        slider->onValueChangedCalls.push_back(call);
    }
    // Returns -1 when the scene has no Music object, which no expected volume equals. It also
    // checks that the component's own vol agrees with the volume the source plays at.
    float SceneMusicVolume() {
        GameObject* music = engine.ActiveScene().Find("Music");
        if (!music) return -1;
        EXPECT_FLOAT_EQ(music->GetComponent<musicload>()->vol, music->GetComponent<AudioSource>()->volume);
        return music->GetComponent<AudioSource>()->volume;
    }
};

TEST_F(Music, TheSliderValueReachesTheNextScenesMusic) {
    MakeSlider();
    // The value is read with no frame in between, so musicop has to set the slider while it is
    // being created.
    EXPECT_FLOAT_EQ(slider->value(), 0.7f) << "nothing stored: the default";
    EXPECT_FALSE(Preferences::HasKey("Musicsave")) << "showing the default stores nothing";
    SceneManager::LoadScene("Dravik3");
    // The first frame carries out the requested load, and the second gives the new scene's objects
    // a frame of their own before the volume is read.
    Frame();
    Frame();
    EXPECT_FLOAT_EQ(SceneMusicVolume(), 0.7f);

    ASSERT_TRUE(SceneManager::LoadSceneNow("Start"));
    MakeSlider();
    // SetValue fires the bound call, so both the field and the stored key must follow without a
    // frame passing.
    slider->SetValue(0.3f);
    EXPECT_FLOAT_EQ(op->slider1, 0.3f);
    EXPECT_FLOAT_EQ(Preferences::GetFloat("Musicsave"), 0.3f);
    SceneManager::LoadScene("Dravik3");
    Frame();
    Frame();
    EXPECT_FLOAT_EQ(SceneMusicVolume(), 0.3f);

    ASSERT_TRUE(SceneManager::LoadSceneNow("Start"));
    MakeSlider();
    EXPECT_FLOAT_EQ(slider->value(), 0.3f) << "the slider shows what was stored";
}

TEST_F(Music, ExitButtonLeavesForTheMenu) {
    GameObject* sliderObject = GameObject::Create("Volume");
    sliderObject->AddComponent<Slider>();
    auto* op = sliderObject->AddComponent<musicop>();
    auto* back = Bind(GameObject::Create("Back")->AddComponent<Button>(), *op, "musicop.exit");
    Frame();
    back->Press();
    // The press only asks for the menu; the scene changes in this frame.
    Frame();
    EXPECT_EQ(Scene(), "Dravikmenu");
}

TEST_F(Music, MissingPartsAreReportedByObjectName) {
    LogCapture log;
    // Each component sits alone on an object named after the part it lacks, so the messages can be
    // told apart by object name.
    GameObject::Create("NoSlider")->AddComponent<musicop>();
    GameObject::Create("NoSource")->AddComponent<musicload>();
    GameObject::Create("NoButton")->AddComponent<klikk>();
    Frame();
    EXPECT_TRUE(log.Contains("musicop on 'NoSlider': no Slider on the object"));
    EXPECT_TRUE(log.Contains("musicload on 'NoSource': no AudioSource on the object"));
    EXPECT_TRUE(log.Contains("klikk on 'NoButton': no Button on the object"));
}

TEST_F(ShellTest, KlikkLogsEveryClick) {
    GameObject* go = GameObject::Create("Test");
    auto* button = go->AddComponent<Button>();
    go->AddComponent<klikk>();
    Frame();
    // The capture starts after the first frame, so start-up messages stay out of the exact count
    // of two lines.
    LogCapture log;
    button->Press();
    button->Press();
    ASSERT_EQ(log.Lines().size(), 2u);
    EXPECT_EQ(log.Lines()[0].text, "You have clicked the button!");
    EXPECT_EQ(log.Lines()[0].level, LogLevel::Info);
}

TEST_F(ShellTest, VrStartsTheHeadsetOnlyWhenItIsOff) {
    struct Case {
        bool alreadyOn;
    };
    for (Case c : {Case{false}, Case{true}}) {
        ASSERT_TRUE(SceneManager::LoadSceneNow("Start"));
        // The layer outlives a scene change, so without this reset the second pass would begin
        // with what the first one loaded.
        VrLayer::ResetToDefaults();
        if (c.alreadyOn) {
            ASSERT_TRUE(VrLayer::LoadDeviceByName("Cardboard"));
            VrLayer::SetEnabled(true);
        }
        auto* v = GameObject::Create("VR")->AddComponent<vr>();
        Frame();
        // From off, the first frame loads the device and leaves the routine waiting, and the
        // second turns the view on. When it was already on, no routine starts and the view stays
        // enabled throughout.
        EXPECT_EQ(v->IsRoutineRunning("LoadDevice"), !c.alreadyOn) << c.alreadyOn;
        EXPECT_EQ(VrLayer::loadedDeviceName(), "Cardboard");
        EXPECT_EQ(VrLayer::enabled(), c.alreadyOn) << "the view turns on a frame after the device loads";
        Frame();
        EXPECT_TRUE(VrLayer::enabled());
        EXPECT_FALSE(v->IsRoutineRunning("LoadDevice"));
    }
}

} // namespace
