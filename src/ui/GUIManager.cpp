/*
 * Shows the game's panels, in-run labels, power-up gauge, mission banner and store. ShowGUI is the
 * hub: it prepares what the new state needs, looks at the old state where that matters, and
 * records the new one last. The store keeps a page flag and an item index; after a change to them,
 * RefreshStoreGUI rewrites the labels and RefreshStoreItem builds a new preview copy. The gauge is
 * a routine that ActivatePowerUp starts and stops. The banner closes through AnimationEvent, whose
 * clip event starts InGameMissionPanelHidden.
 */
#include "ui/GUIManager.h"

#include "game/DataManager.h"
#include "game/GameManager.h"
#include "game/MissionManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Layers.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/media/Animation.h"
#include "platform/media/Animator.h"
#include "platform/media/MeshRenderer.h"
#include "platform/media/ParticleSystem.h"
#include "platform/physics/Rigidbody.h"
#include "platform/widgets/EventSystem.h"
#include "platform/widgets/Image.h"
#include "platform/widgets/Material.h"
#include "platform/widgets/Text.h"
#include "platform/widgets/TextMesh.h"
#include "platform/widgets/UiActions.h"
#include "player/PlayerAnimation.h"
#include "player/PlayerController.h"

#include <cstdio>

namespace Velmora::Game {

using namespace Platform;

VELMORA_REGISTER_COMPONENT(GUIManager)
VELMORA_REGISTER_COMPONENT(AnimationEvent)
VELMORA_UI_ACTION(GUIManager, ShowGUI)
VELMORA_UI_ACTION(GUIManager, GamePaused)
VELMORA_UI_ACTION(GUIManager, GameOver)
VELMORA_UI_ACTION(GUIManager, RotateStoreItem)
VELMORA_UI_ACTION(GUIManager, TogglePowerUpVisiblity)
VELMORA_UI_ACTION(GUIManager, PurchaseStoreItem)
VELMORA_UI_ACTION(GUIManager, RemoveStoreItemPreview)

namespace {

constexpr float ProgressStep = 0.05f;
constexpr float ProgressWait = 0.04f;
constexpr const char* Cutoff = "_Cutoff";

// An unset panel is skipped, so callers pass their fields without testing them first. Write does
// the same for labels.
void Show(const Ref<GameObject>& go, bool on) {
    if (go) go->SetActive(on);
}

void Write(const Ref<Text>& label, std::string text) {
    if (label) label->text = std::move(text);
}

// Starts a panel's clip from its beginning at normal speed.
void PlayFromStart(const Ref<Animation>& player, const std::string& clip) {
    if (!player) return;
    player->SetEnabled(true);
    player->Stop();
    // The speed has to be put back, because a pause sets the banner's clip to 2 and that would
    // carry over to the next banner.
    if (AnimationState* state = player->GetState(clip)) state->speed = 1;
    player->Play(clip);
}

// What the preview keeps running: what draws it. Its scripts, colliders and the rest are switched off.
bool Draws(const Component& c) {
    const ComponentType& t = c.Type();
    // Compares the exact type, so a class derived from one of these three does not count as
    // drawing and is switched off in the preview.
    return &t == &MeshRenderer::StaticType() || &t == &TextMesh::StaticType() ||
           &t == &ParticleSystem::StaticType();
}

} // namespace

void GUIManager::Describe(TypeBuilder& t) {
    // Running state such as guiState, storeItemIndex and powerUpActive is not registered here; the
    // methods below set it.
    Behaviour::Describe(t);
    t.Field("clickDelay", &GUIManager::clickDelay).Field("useuGUI", &GUIManager::useuGUI);
    t.Field("mainMenuPanel", &GUIManager::mainMenuPanel).Field("revivePanel", &GUIManager::revivePanel);
    t.Field("endGamePanel", &GUIManager::endGamePanel)
        .Field("inGameMissionsPanel", &GUIManager::inGameMissionsPanel);
    t.Field("pausePanel", &GUIManager::pausePanel).Field("tutorialPanel", &GUIManager::tutorialPanel);
    t.Field("inGameScoreText", &GUIManager::inGameScoreText)
        .Field("inGameCoinsText", &GUIManager::inGameCoinsText)
        .Field("inGameSecondaryCoinsText", &GUIManager::inGameSecondaryCoinsText);
    t.Field("inGameActivePowerUpImage", &GUIManager::inGameActivePowerUpImage)
        .Field("inGamePowerUpSprites", &GUIManager::inGamePowerUpSprites)
        .Field("inGameActivePowerUpCutoffMaterial", &GUIManager::inGameActivePowerUpCutoffMaterial);
    t.Field("pauseScoreText", &GUIManager::pauseScoreText)
        .Field("pauseCoinsText", &GUIManager::pauseCoinsText);
    t.Field("reviveDescriptionText", &GUIManager::reviveDescriptionText)
        .Field("revivePlayAnimation", &GUIManager::revivePlayAnimation)
        .Field("revivePlayAnimationName", &GUIManager::revivePlayAnimationName);
    t.Field("endGameCoinsText", &GUIManager::endGameCoinsText)
        .Field("endGameScoreText", &GUIManager::endGameScoreText)
        .Field("endGameHighScoreText", &GUIManager::endGameHighScoreText)
        .Field("endGamePlayAnimation", &GUIManager::endGamePlayAnimation)
        .Field("endGamePlayAnimationName", &GUIManager::endGamePlayAnimationName);
    t.Field("statsHighScoreText", &GUIManager::statsHighScoreText)
        .Field("statsPlayCountText", &GUIManager::statsPlayCountText);
    t.Field("tutorialLabelText", &GUIManager::tutorialLabelText);
    t.Field("missionsBackToMainMenuButton", &GUIManager::missionsBackToMainMenuButton)
        .Field("missionsScoreMultiplierText", &GUIManager::missionsScoreMultiplierText)
        .Field("missionsActiveMission1Text", &GUIManager::missionsActiveMission1Text)
        .Field("missionsActiveMission2Text", &GUIManager::missionsActiveMission2Text)
        .Field("missionsActiveMission3Text", &GUIManager::missionsActiveMission3Text);
    t.Field("inGameMissionsMissionCompleteText", &GUIManager::inGameMissionsMissionCompleteText)
        .Field("inGameMissionsPlayAnimation", &GUIManager::inGameMissionsPlayAnimation)
        .Field("inGameMissionsPlayAnimationName", &GUIManager::inGameMissionsPlayAnimationName);
    t.Field("storeBackToMainMenuButton", &GUIManager::storeBackToMainMenuButton)
        .Field("storePowerUpSelectionButtonText", &GUIManager::storePowerUpSelectionButtonText);
    t.Field("storeTitleText", &GUIManager::storeTitleText)
        .Field("storeDescriptionText", &GUIManager::storeDescriptionText)
        .Field("storeCoinsText", &GUIManager::storeCoinsText);
    t.Field("storeBuyButton", &GUIManager::storeBuyButton)
        .Field("storePowerUpPreviewTransform", &GUIManager::storePowerUpPreviewTransform)
        .Field("storeCharacterPreviewTransform", &GUIManager::storeCharacterPreviewTransform);
}

void GUIManager::OnCreate() {
    instance = this;
}

void GUIManager::OnStart() {
    // The other managers must have set their instance by now. One that is missing stays null,
    // which is why later methods test these pointers before use.
    gameManager = GameManager::instance;
    dataManager = DataManager::instance;
    missionManager = MissionManager::instance;
    guiState = GUIState::MainMenu;
    inGamePowerUpData = CoroutineData{};
    // Puts the last click one full delay before time 0, so the first click at a time above 0 is
    // accepted.
    lastClickTime = -clickDelay;
    Show(mainMenuPanel, true);
    Show(revivePanel, false);
    Show(inGameMissionsPanel, false);
}

bool GUIManager::CanClick() {
    float now = Time::time();
    bool accepted = lastClickTime + clickDelay < now;
    // A refused click restarts the delay too. With a delay of 0.5, clicks at 1.0, 1.3 and 1.7 give
    // accepted, refused, refused: the last is measured from 1.3, not from 1.0.
    lastClickTime = now;
    return accepted;
}

// ---- states ---------------------------------------------------------------------------------------

void GUIManager::ShowGUI(GUIState state) {
    GUIState oldState = guiState;
    switch (state) {
    case GUIState::InGame:
        if (useuGUI) {
            // The icon comes back only if a power-up is running; ActivatePowerUp keeps
            // powerUpActive for this.
            if (inGameActivePowerUpImage) inGameActivePowerUpImage->gameObject().SetActive(powerUpActive);
            if (EventSystem::current) EventSystem::current->SetSelectedGameObject(nullptr);
        }
        break;
    case GUIState::EndGame:
        Write(endGameCoinsText, std::to_string(dataManager ? dataManager->GetLevelCoins(true) : 0));
        if (dataManager) {
            int score = dataManager->GetScore(true);
            Write(endGameScoreText, std::to_string(score));
            // Taking the larger value shows a new record even if the stored one has not been
            // raised yet: a score of 1200 over a stored 900 shows 1200.
            Write(endGameHighScoreText, std::to_string(std::max(score, dataManager->GetHighScore())));
        }
        Show(endGamePanel, true);
        if (useuGUI && endGamePlayAnimation) {
            // Set up to play backwards from its end; the panel's own buttons start it.
            if (AnimationState* clip = endGamePlayAnimation->GetState(endGamePlayAnimationName)) {
                clip->speed = -1;
                clip->time = clip->length();
            }
        }
        break;
    case GUIState::Store:
        // The back button depends on where the store was opened from: hidden after a run, shown
        // from the main menu. From another state it stays as it was.
        if (oldState == GUIState::EndGame) Show(storeBackToMainMenuButton, false);
        if (oldState == GUIState::MainMenu) Show(storeBackToMainMenuButton, true);
        EnterStore(oldState);
        break;
    case GUIState::Stats:
        if (useuGUI && dataManager) {
            Write(statsHighScoreText, std::to_string(dataManager->GetHighScore()));
            Write(statsPlayCountText, std::to_string(dataManager->GetPlayCount()));
        }
        break;
    case GUIState::Pause:
        if (tutorialShown) Show(tutorialPanel, false);
        // A banner caught by the pause plays out at double speed. PlayFromStart returns the clip
        // to normal speed for the next one.
        if (inGameMissionsPanel && inGameMissionsPanel->activeSelf() && inGameMissionsPlayAnimation)
            if (AnimationState* clip = inGameMissionsPlayAnimation->GetState(inGameMissionsPlayAnimationName))
                clip->speed = 2;
        // A pause the player did not ask for (the window lost focus) needs its panel too, or the run
        // has no way on.
        Show(pausePanel, true);
        if (useuGUI && dataManager) Write(pauseScoreText, std::to_string(dataManager->GetScore(false)));
        break;
    case GUIState::Missions:
        Show(missionsBackToMainMenuButton, oldState == GUIState::MainMenu);
        if (useuGUI && missionManager && dataManager) {
            char multiplier[32];
            // %.7g drops trailing zeros, so 2 is written "2x" and 1.5 is written "1.5x", where
            // std::to_string would give "2.000000".
            std::snprintf(multiplier, sizeof multiplier, "%.7gx",
                          double(missionManager->GetScoreMultiplier()));
            Write(missionsScoreMultiplierText, multiplier);
            const Label* texts[] = {&missionsActiveMission1Text, &missionsActiveMission2Text,
                                    &missionsActiveMission3Text};
            // The array holds three labels, so MissionSlotCount must not be greater than 3 unless
            // labels are added with it.
            for (int slot = 0; slot < MissionSlotCount; ++slot)
                Write(*texts[slot], dataManager->GetMissionDescription(missionManager->GetMission(slot)));
        }
        break;
    case GUIState::Revive:
        Show(revivePanel, true);
        if (useuGUI && dataManager) {
            // What the player has is the total plus the coins of this run: 40 and 5 are shown as
            // 45.
            int have = dataManager->GetTotalCoins(false) + dataManager->GetLevelCoins(false);
            Write(reviveDescriptionText,
                  "Do you want to use " + std::to_string(dataManager->GetReviveCost()) +
                      " defib to revive?\n\nYou have " + std::to_string(have) + " defibs.");
        }
        PlayFromStart(revivePlayAnimation, revivePlayAnimationName);
        break;
    default:
        break;
    }
    // Set after the switch, so guiState still holds the old state while the cases run. A state
    // without a case is just recorded.
    guiState = state;
}

void GUIManager::SetInGameScore(int score) {
    if (useuGUI) Write(inGameScoreText, std::to_string(score));
}

void GUIManager::SetInGameCoinCount(int coins, bool primaryCoin) {
    if (useuGUI) Write(primaryCoin ? inGameCoinsText : inGameSecondaryCoinsText, std::to_string(coins));
}

// ---- the running power-up -------------------------------------------------------------------------

void GUIManager::ActivatePowerUp(PowerUpTypes powerUpType, bool active, float length) {
    if (active) {
        // The gauge has to be emptied before the routine starts, because UpdatePowerUpProgress
        // takes its starting point from the material.
        if (inGameActivePowerUpCutoffMaterial) inGameActivePowerUpCutoffMaterial->SetFloat(Cutoff, 0);
        auto sprite = static_cast<std::size_t>(powerUpType);
        // The sprite list is indexed by the power-up's enum value, so its order must follow the
        // enum. A value past the end keeps the sprite shown before.
        if (useuGUI && inGameActivePowerUpImage && sprite < inGamePowerUpSprites.size())
            inGameActivePowerUpImage->sprite = inGamePowerUpSprites[sprite];
        inGamePowerUpData.duration = length;
        // A power-up picked up while another runs replaces its routine; two at once would both
        // push the same gauge.
        StopRoutine(PowerUpProgressRoutine);
        StartRoutine(PowerUpProgressRoutine, UpdatePowerUpProgress());
    } else {
        StopRoutine(PowerUpProgressRoutine);
    }
    if (useuGUI && inGameActivePowerUpImage) inGameActivePowerUpImage->gameObject().SetActive(active);
    powerUpActive = active;
}

// Fills in 20 x duration steps of 0.04 s, so a little before the power-up runs out. It runs on
// through a pause: the pause does not stop game time.
Routine GUIManager::UpdatePowerUpProgress() {
    inGamePowerUpData.startTime = Time::time();
    Ref<Material> material = inGameActivePowerUpCutoffMaterial;
    float cutoff = material ? material->GetFloat(Cutoff) : 0;
    // A duration of zero or less shows a full gauge at once and keeps the division below from
    // dividing by zero.
    if (inGamePowerUpData.duration <= 0) {
        if (material) material->SetFloat(Cutoff, 1);
        co_return;
    }
    // A duration of 10 gives a step of 0.005, so about 200 steps with 0.04 s of waiting each, some
    // 8 s in all. Without a material the loop still counts to 1 and ends.
    float step = ProgressStep / inGamePowerUpData.duration;
    while (cutoff < 1) {
        cutoff += step;
        if (material) material->SetFloat(Cutoff, cutoff);
        co_await WaitSeconds(ProgressWait);
    }
}

// ---- banner, tutorial, panels ---------------------------------------------------------------------

void GUIManager::ShowInGameMissionCompletePanel(const std::string& text) {
    // A banner still showing is not queued behind.
    if (!inGameMissionsPanel || inGameMissionsPanel->activeSelf()) return;
    // The panel's active flag doubles as the busy mark: until InGameMissionPanelHidden clears it,
    // further banners are dropped.
    inGameMissionsPanel->SetActive(true);
    if (useuGUI) Write(inGameMissionsMissionCompleteText, text);
    PlayFromStart(inGameMissionsPlayAnimation, inGameMissionsPlayAnimationName);
}

Routine GUIManager::InGameMissionPanelHidden() {
    co_await NextFrame();
    // Goes through instance rather than this, and tests it after the wait: the routine runs on an
    // AnimationEvent, and the manager may be gone a frame later.
    if (instance) Show(instance->inGameMissionsPanel, false);
}

const char* GUIManager::TutorialText(TutorialType tutorial) {
    switch (tutorial) {
    case TutorialType::Jump:
        return "Swipe up to jump";
    case TutorialType::Slide:
        return "Swipe down to slide";
    case TutorialType::Strafe:
        return "Tilt to turn";
    case TutorialType::Attack:
        return "Tap to attack";
    case TutorialType::Turn:
        return "Swipe left or right\nto turn";
    case TutorialType::GoodLuck:
        return "Good luck!";
    }
    // A value without a case above leaves the label empty.
    return "";
}

void GUIManager::ShowTutorial(bool show, TutorialType tutorial) {
    // Remembered so that a pause knows whether there is a tutorial panel to hide.
    tutorialShown = show;
    Show(tutorialPanel, show);
    if (show && useuGUI) Write(tutorialLabelText, TutorialText(tutorial));
}

// Unlike ShowGUI with Pause, this leaves guiState alone and writes the coins instead of the score.
// GameOver differs from the EndGame state in the same way: just the panel and the coins.
void GUIManager::GamePaused() {
    Show(pausePanel, true);
    Write(pauseCoinsText, std::to_string(dataManager ? dataManager->GetLevelCoins(true) : 0));
}

void GUIManager::GameOver() {
    Show(endGamePanel, true);
    Write(endGameCoinsText, std::to_string(dataManager ? dataManager->GetLevelCoins(true) : 0));
}

Routine GUIManager::EnableComponents(float length, std::vector<Ref<Behaviour>> components) {
    co_await WaitSeconds(length);
    // The list is taken by value, so the routine owns its copy across the wait. Each entry is
    // tested afterwards, since a component may have gone in the meantime.
    for (auto& c : components)
        if (c) c->SetEnabled(true);
}

// ---- the store ------------------------------------------------------------------------------------

void GUIManager::EnterStore(GUIState /*oldState*/) {
    // The store opens on the character page at the selected character, whatever was looked at last
    // time.
    storeSelectingPowerUp = false;
    storeItemIndex = dataManager ? dataManager->GetSelectedCharacter() : 0;
    RefreshStoreGUI();
    RefreshStoreItem();
}

int GUIManager::StorePrice() const {
    // -1 means there is nothing to buy: RefreshStoreGUI then hides the buy button and writes
    // "Purchased". A price of 0 would still count as for sale.
    if (!dataManager) return -1;
    return storeSelectingPowerUp ? dataManager->GetPowerUpCost(static_cast<PowerUpTypes>(storeItemIndex))
                                 : dataManager->GetCharacterCost(storeItemIndex);
}

void GUIManager::RefreshStoreGUI() {
    if (!dataManager) return;
    int price = StorePrice();
    Show(storeBuyButton, price != -1);
    if (!useuGUI) return;
    if (storeSelectingPowerUp) {
        auto type = static_cast<PowerUpTypes>(storeItemIndex);
        Write(storeTitleText, dataManager->GetPowerUpTitle(type));
        Write(storeDescriptionText, dataManager->GetPowerUpDescription(type));
    } else {
        Write(storeTitleText, dataManager->GetCharacterTitle(storeItemIndex));
        Write(storeDescriptionText, dataManager->GetCharacterDescription(storeItemIndex));
    }
    // The label names the other page.
    Write(storePowerUpSelectionButtonText, storeSelectingPowerUp ? "Characters" : "Power Ups");
    // A price of 500 with 1200 coins gives "Cost: 500" and, on the next line, "(1200 Coins
    // Available)".
    std::string cost = price == -1 ? "Purchased\n" : "Cost: " + std::to_string(price) + "\n";
    Write(storeCoinsText,
          cost + "  (" + std::to_string(dataManager->GetTotalCoins(true)) + " Coins Available)");
}

void GUIManager::RefreshStoreItem() {
    // The old copy goes first, so an item without a template leaves the store empty instead of
    // showing the previous item.
    RemoveStoreItemPreview();
    if (!dataManager) return;
    GameObject* preview = nullptr;
    Ref<GameObject> reference;
    if (storeSelectingPowerUp) {
        reference = storePowerUpPreviewTransform;
        if (GameObject* prefab = dataManager->GetPowerUpPrefab(static_cast<PowerUpTypes>(storeItemIndex))) {
            preview = Instantiate(*prefab);
            if (useuGUI) {
                if (reference) preview->transform().SetParent(reference->transform().parent());
                if (auto* clips = preview->GetComponent<Animation>()) clips->Play();
            }
        }
    } else {
        reference = storeCharacterPreviewTransform;
        if (GameObject* prefab = dataManager->GetCharacterPrefab(storeItemIndex)) {
            // Making the copy registers it as the player; the spawned player stays the one.
            Ref<Player::PlayerController> player = Player::PlayerController::instance;
            preview = Instantiate(*prefab);
            if (auto* copy = preview->GetComponentInChildren<Player::PlayerController>(true))
                copy->ActivatePowerUp(PowerUpTypes::CoinMagnet, false);
            // Put back even when it was null, so that the preview copy is not left registered as
            // the player.
            Player::PlayerController::instance = player;
            if (useuGUI && reference) preview->transform().SetParent(reference->transform().parent());
        }
    }
    if (!preview) {
        Log::Warning(std::string("GUIManager: the store has no template to show for ") +
                     (storeSelectingPowerUp ? "power-up " : "character ") + std::to_string(storeItemIndex));
        return;
    }
    storeItemPreview = preview;
    Transform& t = preview->transform();
    // Comes after the parenting above, because a local scale counts from the parent. The reference
    // object marks the place, size and turn of the preview.
    if (reference) {
        t.SetLocalScale(reference->transform().localScale());
        t.SetPositionAndRotation(reference->transform().position(), reference->transform().rotation());
    }
    ChangeLayers(t, useuGUI ? Layers::NameToLayer("UI") : 0);

    // The copy is only looked at: its scripts and colliders stay off, its root clip player on.
    auto* rootClips = preview->GetComponent<Animation>();
    std::vector<Behaviour*> behaviours;
    preview->GetComponentsInChildren(behaviours, true);
    for (Behaviour* b : behaviours) {
        if (Draws(*b)) continue;
        b->SetEnabled(false);
        // The root clip player can itself be in this list. Switching it on again after each
        // component leaves it running wherever it comes in the order.
        if (rootClips) rootClips->SetEnabled(true);
    }
    // A kinematic body is not moved by gravity or forces, so the copy stays where it was placed.
    if (auto* body = preview->GetComponent<Rigidbody>()) body->SetKinematic(true);
    // A character idles in the store: its state machine at rest, or its idle clip.
    if (auto* look = preview->GetComponent<Player::PlayerAnimation>()) {
        if (!look->useMecanim) {
            if (rootClips) rootClips->SetEnabled(true);
            look->Idle();
        } else if (auto* animator = preview->GetComponent<Animator>()) {
            // Has to follow the sweep above, which would otherwise switch the animator off again.
            animator->SetEnabled(true);
            animator->SetFloat("Speed", 0);
        }
    }
}

void GUIManager::ChangeLayers(Transform& node, int layer) {
    node.gameObject().SetLayer(layer);
    // A layer belongs to a single object and is not passed down, so the whole tree is walked.
    for (Transform* child : node.children()) ChangeLayers(*child, layer);
}

void GUIManager::RotateStoreItem(bool next) {
    int d = next ? 1 : -1;
    if (storeSelectingPowerUp) {
        storeItemIndex = (storeItemIndex + d) % PowerUpTypeCount;
        // In C++ the remainder keeps the sign: stepping back from 0 gives -1, which wraps to the
        // last item. Stepping on from the last gives 0 through the remainder alone.
        if (storeItemIndex < 0) storeItemIndex = PowerUpTypeCount - 1;
    } else {
        int count = dataManager ? dataManager->GetCharacterCount() : 0;
        // With no characters the remainder below would divide by zero, so the store stays as it
        // is.
        if (count <= 0) return;
        storeItemIndex = (storeItemIndex + d) % count;
        if (storeItemIndex < 0) storeItemIndex = count - 1;
        // Browsing onto an owned character chooses it.
        if (gameManager) gameManager->SelectCharacter(storeItemIndex);
    }
    RefreshStoreGUI();
    RefreshStoreItem();
}

void GUIManager::TogglePowerUpVisiblity() {
    // The index counts in a different list on each page, so the old one could lie outside the new
    // list.
    storeItemIndex = 0;
    storeSelectingPowerUp = !storeSelectingPowerUp;
    RefreshStoreGUI();
    RefreshStoreItem();
}

void GUIManager::PurchaseStoreItem() {
    if (!gameManager) return;
    if (storeSelectingPowerUp) {
        gameManager->UpgradePowerUp(static_cast<PowerUpTypes>(storeItemIndex));
    } else {
        // The purchase comes first, so that the selection can find the character already owned.
        gameManager->PurchaseCharacter(storeItemIndex);
        gameManager->SelectCharacter(storeItemIndex);
    }
    // Reads the price again, so the label and buy button follow the result. The item is the same,
    // so its preview is kept.
    RefreshStoreGUI();
}

void GUIManager::RemoveStoreItemPreview() {
    if (storeItemPreview) Destroy(storeItemPreview.Get());
    // Cleared so that a second call has nothing left to destroy.
    storeItemPreview = nullptr;
}

// ---- the banner's clip end ------------------------------------------------------------------------

void AnimationEvent::AnimationComplete() {
    // The routine is the manager's, but it is started on this component and so runs here.
    if (GUIManager::instance) StartRoutine(GUIManager::instance->InGameMissionPanelHidden());
}

// Clip events arrive by name; a name other than this one is ignored. The string must match the
// event name set in the clip, or the banner stays up and blocks later ones.
void AnimationEvent::OnAnimationEvent(std::string_view function) {
    if (function == "AnimationComplete") AnimationComplete();
}

} // namespace Velmora::Game
