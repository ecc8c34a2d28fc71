#include "ui/GUIClickEventReceiver.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/data/Preferences.h"
#include "platform/data/SceneManager.h"
#include "platform/media/AudioListener.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/car/CarController.h"
#include "platform/services/Application.h"
#include "platform/widgets/UiActions.h"
#include "shell/SaveManager.h"
#include "shell/SceneLoader.h"

#include <vector>

namespace Velmora::Game {

using namespace Platform;

VELMORA_REGISTER_COMPONENT(GUIClickEventReceiver)
VELMORA_UI_ACTION(GUIClickEventReceiver, OnClick)

namespace {
constexpr const char* MultiKey = "multi";
}

// A menu left paused, or a race left frozen, must not carry over into the scene that follows.
void GUIClickEventReceiver::OnStart() {
    Application::SetTargetFrameRate(60);
    AudioListener::SetVolume(1);
    Time::SetTimeScale(1);
}

void GUIClickEventReceiver::OnClick() {
    switch (clickType) {
    case ClickType::StartGame:
    case ClickType::kocsi1:
        StartRoutine(Startgame());
        break;
    case ClickType::kocsi2:
        LoadThisObjectsScene();
        break;
    case ClickType::Restart:
        LoadByName("Dravik2");
        break;
    case ClickType::Restart2:
        LoadByName("Dravik3");
        break;
    case ClickType::Restart3:
        LoadByName("Dravik4");
        break;
    case ClickType::Restart4:
        LoadByName("Dravik5");
        break;
    case ClickType::Restart5:
        LoadByName("Dravik6");
        break;
    case ClickType::MainMenu:
    case ClickType::MainMenuRestart:
        LoadByName(MenuScene);
        break;
    case ClickType::Pause:
        Pause();
        break;
    case ClickType::Resume:
        Resume();
        break;
    case ClickType::Facebook:
        ClearAllData();
        break;
    case ClickType::creditski:
        if (credits) credits->SetActive(false);
        break;
    case ClickType::Mute:
        StartRoutine(muted());
        break;
    case ClickType::pro:
        Application::OpenURL(webPage);
        break;
    default:
        // The run mode's store and stats buttons act through the game manager, not here.
        break;
    }
}

Routine GUIClickEventReceiver::Startgame() {
    co_await WaitSeconds(StartDelay);
    LoadThisObjectsScene();
}

// A pause while paused (or while the freeze is still coming) does nothing. The car is held at once, so the
// race does not drive on under the panel while the clock runs out the delay.
void GUIClickEventReceiver::Pause() {
    if (Time::timeScale() == 0 || AnyFreezePending()) return;
    if (pause) pause->SetActive(true);
    StartRoutine(PauseRoutine, Example());
}

Routine GUIClickEventReceiver::Example() {
    car = GameObject::FindWithTag(CarTag);
    HoldCar();
    co_await WaitSeconds(PauseDelay);
    FreezeRace(car.Get());
}

void GUIClickEventReceiver::HoldCar() {
    auto* body = car ? car->GetComponent<Rigidbody>() : nullptr;
    if (!body) return;
    held_ = body;
    heldVelocity_ = body->velocity();
    heldSpin_ = body->angularVelocity();
    body->SetVelocity({});
    body->SetAngularVelocity({});
    body->SetConstraints(static_cast<int>(RigidbodyConstraints::FreezeAll));
    if (auto* control = car->GetComponent<CarController>()) {
        heldControl_ = control->canControl;
        control->canControl = false;
    }
}

// The car drives on as it was when the pause was pressed.
void GUIClickEventReceiver::ReleaseHold() {
    StopRoutine(PauseRoutine);
    Rigidbody* body = held_;
    held_ = nullptr;
    if (!body) return;
    // Before the velocity: a frozen axis would drop its share of it.
    body->SetConstraints(static_cast<int>(RigidbodyConstraints::None));
    body->SetVelocity(heldVelocity_);
    body->SetAngularVelocity(heldSpin_);
    if (auto* control = body->GetComponent<CarController>()) control->canControl = heldControl_;
}

// The pause and resume buttons are separate objects: a resume looks for every pause still pending.
template <typename F> static void ForEachReceiver(F&& f) {
    std::vector<GUIClickEventReceiver*> found;
    for (const auto& go : Engine::Current()->ActiveScene().objects()) {
        found.clear();
        go->GetComponents(found);
        for (GUIClickEventReceiver* r : found) f(*r);
    }
}

bool GUIClickEventReceiver::AnyFreezePending() {
    bool pending = false;
    ForEachReceiver([&](GUIClickEventReceiver& r) { pending |= r.IsRoutineRunning(PauseRoutine); });
    return pending;
}

Routine GUIClickEventReceiver::muted() {
    co_await WaitSeconds(CreditsDelay);
    if (credits) credits->SetActive(true);
}

void GUIClickEventReceiver::FreezeRace(GameObject* raceCar) {
    Time::SetTimeScale(0);
    if (raceCar) {
        if (auto* body = raceCar->GetComponent<Rigidbody>())
            body->SetConstraints(static_cast<int>(RigidbodyConstraints::FreezePositionY));
    }
    AudioListener::SetVolume(0);
}

void GUIClickEventReceiver::Resume() {
    ForEachReceiver([](GUIClickEventReceiver& r) { r.ReleaseHold(); });
    car = GameObject::FindWithTag(CarTag);
    Time::SetTimeScale(1);
    AudioListener::SetVolume(1);
    if (pause) pause->SetActive(false);
    if (car) {
        if (auto* body = car->GetComponent<Rigidbody>())
            body->SetConstraints(static_cast<int>(RigidbodyConstraints::None));
    }
}

void GUIClickEventReceiver::LoadThisObjectsScene() {
    if (auto* loader = GetComponent<SceneLoader>())
        loader->LOAD();
    else
        Log::Error("GUIClickEventReceiver on '" + gameObject().name + "' (" +
                   EnumInfoOf<ClickType>().NameOf(static_cast<int>(clickType)) +
                   "): no SceneLoader on the object");
}

// The load happens at the end of the frame, so the race that follows reads the cleared flag.
void GUIClickEventReceiver::LoadByName(const char* scene) {
    SceneManager::LoadScene(scene);
    Preferences::SetInt(MultiKey, 0);
}

// The best score is also held for the whole process; it goes with the stored one so that the menu
// shows 0 at once.
void GUIClickEventReceiver::ClearAllData() {
    Preferences::DeleteAll();
    Preferences::Save();
    SaveManager::bestScore = 0;
    Log::Info("All saved data cleared");
}

} // namespace Velmora::Game
