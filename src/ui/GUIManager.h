#pragma once

#include "game/Enumerations.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Singleton.h"

#include <string>

namespace Velmora::Game {

// The UI state machine and the in-run HUD. It keeps the state and the numbers the HUD shows; the
// panels and widgets that present them hang off these calls, which are virtual so a variant (or a
// test double) can stand in.
class GUIManager : public Platform::Behaviour, public Platform::Singleton<GUIManager> {
    VELMORA_COMPONENT(GUIManager)
public:
    static void Describe(Platform::TypeBuilder& t) { Behaviour::Describe(t); }

    void OnCreate() override;

    virtual void ShowGUI(GUIState state) { guiState = state; }
    virtual void SetInGameScore(int score) { inGameScore = score; }
    virtual void SetInGameCoinCount(int coins, bool primaryCoin);
    virtual void ActivatePowerUp(PowerUpTypes powerUpType, bool activate, float length);
    virtual void ShowInGameMissionCompletePanel(const std::string& text) { missionCompleteText = text; }

    GUIState GetGUIState() const { return guiState; }
    int GetInGameScore() const { return inGameScore; }
    int GetInGameCoinCount(bool primaryCoin) const {
        return primaryCoin ? inGameCoins : inGameSecondaryCoins;
    }
    PowerUpTypes GetActivePowerUp() const { return activePowerUp; }
    float GetPowerUpLength() const { return powerUpLength; }
    const std::string& GetMissionCompleteText() const { return missionCompleteText; }

private:
    GUIState guiState = GUIState::MainMenu;
    int inGameScore = 0;
    int inGameCoins = 0;
    int inGameSecondaryCoins = 0;
    PowerUpTypes activePowerUp = PowerUpTypes::None;
    float powerUpLength = 0;
    std::string missionCompleteText;
};

} // namespace Velmora::Game
