#pragma once

#include "game/Enumerations.h"
#include "game/Events.h"
#include "game/StartOrder.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Routine.h"
#include "platform/core/Singleton.h"

#include <array>

namespace Velmora::Game {

class DataManager;
class GUIManager;

// Three chains of missions (score, primary coins, play count), each Novice -> Competent -> Expert ->
// Complete. Every completion moves its chain on and raises the lasting score multiplier.
class MissionManager : public Platform::Behaviour, public Platform::Singleton<MissionManager> {
    VELMORA_COMPONENT(MissionManager)
public:
    MissionCompleteHandler OnMissionComplete;

    float scoreMultiplierIncrement = 0;
    // Check and announce during the run, not only at game over.
    bool instantGUINotification = true;
    float instantGUINotificationUpdateInterval = 0.1f;

    static void Describe(Platform::TypeBuilder& t);

    void OnCreate() override;
    void OnStart() override;
    int StartPriority() const override { return StartOrder::Missions; }
    void OnDestroy() override;

    void StartGame();
    void GameOver();
    void GamePaused(bool paused);
    MissionType CheckForCompletedMissions(bool inGame);
    void MissionComplete(MissionType mission);

    float GetScoreMultiplier() const { return scoreMultiplier; }
    // Missions completed since the scene began.
    int Completed() const { return completed; }
    MissionType GetMission(int slot) const;

private:
    Platform::Routine InGameCheckForCompletedMissions();
    int Measure(MissionType mission, bool inGame) const;

    std::array<MissionType, MissionSlotCount> activeMissions{};
    float scoreMultiplier = 1;
    int completed = 0;
    Platform::Ref<DataManager> dataManager;
    Platform::Ref<GUIManager> guiManager;
};

} // namespace Velmora::Game
