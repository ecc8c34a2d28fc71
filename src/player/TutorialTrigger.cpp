/*
 * Turns player contacts into hint changes: entering or leaving the volume starts a routine that
 * waits for the end of the frame, then tells the GUI to show or hide the hint of this
 * tutorialType.
 */
#include "player/TutorialTrigger.h"

#include "platform/core/GameObject.h"
#include "platform/core/Layers.h"
#include "platform/core/Routine.h"
#include "platform/physics/Collider.h"
#include "ui/GUIManager.h"

namespace Velmora::Player {

VELMORA_REGISTER_COMPONENT(TutorialTrigger)

void TutorialTrigger::Describe(Platform::TypeBuilder& t) {
    Behaviour::Describe(t);
    t.Field("tutorialType", &TutorialTrigger::tutorialType);
}

void TutorialTrigger::OnCreate() {
    playerLayer = Platform::Layers::NameToLayer("Player");
    // Contacts reach it switched off; it has nothing to do each frame.
    SetEnabled(false);
}

void TutorialTrigger::OnTriggerEnter(Platform::Collider& other) {
    if (other.gameObject().layer() == playerLayer) StartRoutine(ShowAtEndOfFrame(true));
}

void TutorialTrigger::OnTriggerExit(Platform::Collider& other) {
    if (other.gameObject().layer() == playerLayer) StartRoutine(ShowAtEndOfFrame(false));
}

Platform::Routine TutorialTrigger::ShowAtEndOfFrame(bool show) {
    co_await Platform::EndOfFrame();
    // The GUI is looked up after the wait, not at the contact, so a change with no GUI present by
    // then is dropped.
    if (Game::GUIManager* gui = Game::GUIManager::instance) gui->ShowTutorial(show, tutorialType);
}

} // namespace Velmora::Player
