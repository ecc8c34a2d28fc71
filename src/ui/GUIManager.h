#pragma once

#include "game/CoroutineData.h"
#include "game/Enumerations.h"
#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Routine.h"
#include "platform/core/Singleton.h"
#include "platform/media/AnimationEventReceiver.h"

#include <string>
#include <vector>

namespace Velmora::Platform {
class Animation;
class Image;
class Material;
class Text;
class Transform;
} // namespace Velmora::Platform

namespace Velmora::Game {

class DataManager;
class GameManager;
class MissionManager;

// The run's screens: which one is current, the texts of the end, stats, pause, missions and revive
// panels, the in-run HUD with the running power-up's filling icon, the tutorial hints, the banner of
// a completed mission, and the store (characters and power-up upgrades, one item at a time with a
// live 3D preview). The panels it does not switch itself are switched by the scene's buttons.
class GUIManager : public Platform::Behaviour, public Platform::Singleton<GUIManager> {
    VELMORA_COMPONENT(GUIManager)
public:
    template <typename T> using Ref = Platform::Ref<T>;
    using Object = Ref<Platform::GameObject>;
    using Label = Ref<Platform::Text>;

    float clickDelay = 0.2f;
    // Off: the texts, the icon's sprite, the widget selection and the end clip are left alone.
    bool useuGUI = true;

    Object mainMenuPanel, revivePanel, endGamePanel, inGameMissionsPanel, pausePanel, tutorialPanel;
    Label inGameScoreText, inGameCoinsText, inGameSecondaryCoinsText;
    Ref<Platform::Image> inGameActivePowerUpImage;
    // Sprite names by power-up.
    std::vector<std::string> inGamePowerUpSprites;
    Ref<Platform::Material> inGameActivePowerUpCutoffMaterial;
    Label pauseScoreText, pauseCoinsText;
    Label reviveDescriptionText;
    Ref<Platform::Animation> revivePlayAnimation;
    std::string revivePlayAnimationName;
    Label endGameCoinsText;
    // This run's score and the best one, beside the run's coins.
    Label endGameScoreText, endGameHighScoreText;
    Ref<Platform::Animation> endGamePlayAnimation;
    std::string endGamePlayAnimationName;
    Label statsHighScoreText, statsPlayCountText;
    Label tutorialLabelText;
    Object missionsBackToMainMenuButton;
    Label missionsScoreMultiplierText, missionsActiveMission1Text, missionsActiveMission2Text,
        missionsActiveMission3Text;
    Label inGameMissionsMissionCompleteText;
    Ref<Platform::Animation> inGameMissionsPlayAnimation;
    std::string inGameMissionsPlayAnimationName;

    // The store.
    Object storeBackToMainMenuButton;
    Label storePowerUpSelectionButtonText;
    Label storeTitleText, storeDescriptionText, storeCoinsText;
    Object storeBuyButton;
    Object storePowerUpPreviewTransform, storeCharacterPreviewTransform;

    static void Describe(Platform::TypeBuilder& t);

    void OnCreate() override;
    void OnStart() override;

    // Refuses a click within clickDelay of the last one; every call restarts the delay.
    bool CanClick();
    virtual void ShowGUI(GUIState state);
    virtual void SetInGameScore(int score);
    virtual void SetInGameCoinCount(int coins, bool primaryCoin);
    void ActivatePowerUp(PowerUpTypes powerUpType, bool active, float length);
    virtual void ShowInGameMissionCompletePanel(const std::string& text);
    // Hides the banner a frame after its clip ended.
    Platform::Routine InGameMissionPanelHidden();
    void ShowTutorial(bool show, TutorialType tutorial);
    void GamePaused();
    void GameOver();
    Platform::Routine EnableComponents(float length, std::vector<Ref<Platform::Behaviour>> components);

    void RefreshStoreGUI();
    void RefreshStoreItem();
    void RotateStoreItem(bool next);
    void TogglePowerUpVisiblity();
    void PurchaseStoreItem();
    void RemoveStoreItemPreview();
    static void ChangeLayers(Platform::Transform& node, int layer);

    GUIState GetGUIState() const { return guiState; }
    bool IsPowerUpActive() const { return powerUpActive; }
    bool IsSelectingPowerUp() const { return storeSelectingPowerUp; }
    int GetStoreItemIndex() const { return storeItemIndex; }
    Platform::GameObject* GetStoreItemPreview() const { return storeItemPreview.Get(); }

    static constexpr const char* PowerUpProgressRoutine = "UpdatePowerUpProgress";
    static const char* TutorialText(TutorialType tutorial);

private:
    Platform::Routine UpdatePowerUpProgress();
    // The store's item and price on the current page.
    int StorePrice() const;
    void EnterStore(GUIState oldState);

    GUIState guiState = GUIState::MainMenu;
    float lastClickTime = 0;
    bool powerUpActive = false;
    bool tutorialShown = false;
    CoroutineData inGamePowerUpData;
    bool storeSelectingPowerUp = false;
    int storeItemIndex = 0;
    Object storeItemPreview;

    Ref<GameManager> gameManager;
    Ref<DataManager> dataManager;
    Ref<MissionManager> missionManager;
};

// Beside the banner's clip player: the clip's end event calls AnimationComplete, which hides the
// banner a frame later.
class AnimationEvent : public Platform::Behaviour, public Platform::AnimationEventReceiver {
    VELMORA_COMPONENT(AnimationEvent)
public:
    static void Describe(Platform::TypeBuilder& t) { Behaviour::Describe(t); }

    void AnimationComplete();
    void OnAnimationEvent(std::string_view function) override;
};

} // namespace Velmora::Game
