#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Rigidbody.h"
#include "ui/ClickType.h"

#include <string>

namespace Velmora::Game {

// The button of the race menus and the race pause screen: what a click does depends on clickType.
// A button's click calls OnClick through its scene data.
class GUIClickEventReceiver : public Platform::Behaviour {
    VELMORA_COMPONENT(GUIClickEventReceiver)
public:
    ClickType clickType = ClickType::StartGame;
    Platform::Ref<Platform::GameObject> credits;
    Platform::Ref<Platform::GameObject> pause;
    // The game's web page, opened by `pro`.
    std::string webPage = "https://www.velmora.games/";

    // The race car, looked up by its tag when the race is paused or resumed.
    Platform::Ref<Platform::GameObject> car;

    static void Describe(Platform::TypeBuilder& t) {
        Behaviour::Describe(t);
        t.Field("clickType", &GUIClickEventReceiver::clickType);
        t.Field("credits", &GUIClickEventReceiver::credits).Field("pause", &GUIClickEventReceiver::pause);
        t.Field("webPage", &GUIClickEventReceiver::webPage);
    }

    static constexpr const char* MenuScene = "Dravikmenu";
    static constexpr const char* CarTag = "kocsi";
    static constexpr float StartDelay = 3;
    static constexpr float PauseDelay = 0.25f;
    static constexpr float CreditsDelay = 3;
    static constexpr const char* PauseRoutine = "Example";

    void OnStart() override;

    void OnClick();
    Platform::Routine Startgame();
    Platform::Routine Example();
    Platform::Routine muted();

    // The race's frozen state, shared with the offline freeze: time stopped, the car held at its
    // height, the sound muted.
    static void FreezeRace(Platform::GameObject* raceCar);

private:
    void Pause();
    void HoldCar();
    void ReleaseHold();
    static bool AnyFreezePending();
    void LoadThisObjectsScene();
    void LoadByName(const char* scene);
    void Resume();
    void ClearAllData();

    // The car's motion while a pause holds it, given back on resume.
    Platform::Ref<Platform::Rigidbody> held_;
    Platform::Vector3 heldVelocity_;
    Platform::Vector3 heldSpin_;
    bool heldControl_ = true;
};

} // namespace Velmora::Game
