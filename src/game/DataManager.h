#pragma once

#include "game/Enumerations.h"
#include "game/StartOrder.h"
#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Routine.h"
#include "platform/core/Singleton.h"

#include <array>
#include <string>

namespace Velmora::Game {

class GUIManager;
class MissionManager;
class StaticData;

// The progress store: the current run's score and coins, and what is kept between runs (coin
// totals, power-up levels, characters, high score, play count) in the preference store.
//
// A run's coins, high score and play count are banked once the run really ends (see BankRun).
// Banking moves only what has not been banked yet, so calling it again, or after a revive, never
// counts a coin twice.
class DataManager : public Platform::Behaviour, public Platform::Singleton<DataManager> {
    VELMORA_COMPONENT(DataManager)
public:
    // Factor on every score addition.
    float scoreMult = 1;
    // Carries the audio source played after an upgrade.
    Platform::Ref<Platform::GameObject> buy;

    static void Describe(Platform::TypeBuilder& t);

    void OnCreate() override;
    void OnStart() override;
    int StartPriority() const override { return StartOrder::Progress; }

    void AddToScore(float amount);
    int GetScore() const { return GetScore(false); }
    int GetScore(bool withMultiplier) const;

    void AddToCoins(int amount, bool primaryCoin);
    int GetLevelCoins(bool primaryCoin) const { return primaryCoin ? levelCoins : levelSecondaryCoins; }
    int GetTotalCoins(bool primaryCoin) const { return primaryCoin ? totalCoins : totalSecondaryCoins; }
    // What of this run's coins has gone into the totals.
    int GetBankedCoins(bool primaryCoin) const { return primaryCoin ? bankedCoins : bankedSecondaryCoins; }
    void AdjustTotalCoins(int amount, bool primaryCoin);

    int GetHighScore() const;
    int GetPlayCount() const;

    bool CanPurchaseRevive() const;
    int GetReviveCost() const;
    void Revive();

    // Adds the run's coins not banked yet to "Coins" and "SecondaryCoins", raises "HighScore" to the
    // run's score with the mission multiplier, and counts the run in "PlayCount" the first time.
    void BankRun();
    // The current run is already in "PlayCount".
    bool IsRunCounted() const { return runCounted; }

    void ResetValues();

    int GetCharacterCount() const;
    const std::string& GetCharacterTitle(int character) const;
    const std::string& GetCharacterDescription(int character) const;
    Platform::GameObject* GetCharacterPrefab(int character) const;
    Platform::GameObject* GetChaseObjectPrefab() const;
    int GetCharacterCost(int character) const;
    void PurchaseCharacter(int character);
    void SetSelectedCharacter(int character);
    int GetSelectedCharacter() const;

    const std::string& GetPowerUpTitle(PowerUpTypes type) const;
    const std::string& GetPowerUpDescription(PowerUpTypes type) const;
    Platform::GameObject* GetPowerUpPrefab(PowerUpTypes type) const;
    int GetPowerUpLevel(PowerUpTypes type) const;
    float GetPowerUpLength(PowerUpTypes type) const;
    int GetPowerUpCost(PowerUpTypes type) const;
    void UpgradePowerUp(PowerUpTypes type);

    int GetMissionGoal(MissionType mission) const;
    const std::string& GetMissionDescription(MissionType mission) const;
    const std::string& GetMissionCompleteText(MissionType mission) const;

    // Loads the headset device, waits a frame, then turns stereo on; start it as a routine.
    Platform::Routine LoadDevice(std::string newDevice);

private:
    static bool ValidPowerUp(PowerUpTypes type);
    void ShowCoins(bool primaryCoin) const;
    const StaticData* Tables() const;
    void PlayBuySound() const;

    float score = 0;
    int totalCoins = 0;
    int levelCoins = 0;
    int totalSecondaryCoins = 0;
    int levelSecondaryCoins = 0;
    // How much of the run counts is already in the stored totals.
    int bankedCoins = 0;
    int bankedSecondaryCoins = 0;
    bool runCounted = false;
    std::array<int, PowerUpTypeCount> currentPowerupLevel{};

    Platform::Ref<GUIManager> guiManager;
    Platform::Ref<MissionManager> missionManager;
    Platform::Ref<StaticData> staticData;
};

} // namespace Velmora::Game
