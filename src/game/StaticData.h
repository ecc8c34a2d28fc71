#pragma once

#include "game/Enumerations.h"
#include "game/StartOrder.h"
#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Singleton.h"

#include <string>
#include <vector>

namespace Velmora::Game {

// The designer's fixed tables of the run mode: revive price, power-up levels, lengths and prices,
// characters, missions and the chase object. Code only reads them.
class StaticData : public Platform::Behaviour, public Platform::Singleton<StaticData> {
    VELMORA_COMPONENT(StaticData)
public:
    int reviveSecondaryCoinCost = 0;
    // Upgrades per power-up; levels run from 0 to totalPowerUpLevels.
    int totalPowerUpLevels = 0;
    std::vector<std::string> powerUpTitle;
    std::vector<std::string> powerUpDescription;
    std::vector<Platform::Ref<Platform::GameObject>> powerUpPrefab;
    // totalPowerUpLevels + 1 entries per power-up: the length at each level.
    std::vector<float> powerUpLength;
    // totalPowerUpLevels entries per power-up: the price of the upgrade from each level.
    std::vector<int> powerUpCost;
    int characterCount = 0;
    std::vector<std::string> characterTitle;
    std::vector<std::string> characterDescription;
    std::vector<int> characterCost;
    std::vector<Platform::Ref<Platform::GameObject>> characterPrefab;
    std::vector<std::string> missionDescription;
    std::vector<std::string> missionCompleteText;
    std::vector<int> missionGoal;
    Platform::Ref<Platform::GameObject> chaseObjectPrefab;

    static void Describe(Platform::TypeBuilder& t);

    void OnCreate() override;
    void OnStart() override;
    int StartPriority() const override { return StartOrder::Tables; }

    const std::string& GetPowerUpTitle(PowerUpTypes type) const;
    const std::string& GetPowerUpDescription(PowerUpTypes type) const;
    Platform::GameObject* GetPowerUpPrefab(PowerUpTypes type) const;
    float GetPowerUpLength(PowerUpTypes type, int level) const;
    int GetPowerUpCost(PowerUpTypes type, int level) const;
    int GetTotalPowerUpLevels() const { return totalPowerUpLevels; }
    const std::string& GetCharacterTitle(int character) const;
    const std::string& GetCharacterDescription(int character) const;
    int GetCharacterCost(int character) const;
    Platform::GameObject* GetCharacterPrefab(int character) const;
    const std::string& GetMissionDescription(MissionType mission) const;
    const std::string& GetMissionCompleteText(MissionType mission) const;
    int GetMissionGoal(MissionType mission) const;
    Platform::GameObject* GetChaseObjectPrefab() const { return chaseObjectPrefab.Get(); }

    // Logs every table whose length does not fit the counts; true when all fit.
    bool Validate() const;
};

} // namespace Velmora::Game
