/*
 * Keeps one current mission per slot, numbered so that dividing by 4 gives the chain and the
 * remainder gives the stage, with 3 meaning the chain is finished. OnStart loads the slots from
 * the preferences and rebuilds the score multiplier from their stages. While a run goes on, a
 * named routine polls the current missions, and pausing stops it until play resumes. Both the
 * routine and GameOver go through CheckForCompletedMissions, which measures progress with Measure
 * and hands a reached goal to MissionComplete to move the slot on, save it and raise the event.
 */
#include "game/MissionManager.h"

#include "game/DataManager.h"
#include "game/GameManager.h"
#include "platform/core/Log.h"
#include "platform/data/Preferences.h"
#include "ui/GUIManager.h"

#include <string>

namespace Velmora::Game {

VELMORA_REGISTER_COMPONENT(MissionManager)

using Platform::Log;
using Platform::Preferences;

namespace {

// Starting and stopping must use this same name, or a stop would miss the running check.
constexpr const char* CheckRoutine = "InGameCheckForCompletedMissions";

std::string SlotKey(int slot) {
    return "Mission" + std::to_string(slot);
}

} // namespace

void MissionManager::Describe(Platform::TypeBuilder& t) {
    Behaviour::Describe(t);
    t.Field("scoreMultiplierIncrement", &MissionManager::scoreMultiplierIncrement);
    t.Field("instantGUINotification", &MissionManager::instantGUINotification);
    t.Field("instantGUINotificationUpdateInterval", &MissionManager::instantGUINotificationUpdateInterval);
}

void MissionManager::OnCreate() {
    instance = this;
}

void MissionManager::OnStart() {
    dataManager = DataManager::instance;
    scoreMultiplier = 1;
    for (int i = 0; i < MissionSlotCount; ++i) {
        int m = Preferences::GetInt(SlotKey(i), -1);
        // Nothing stored yet: the slot begins at the first stage of its own chain, so slot 2
        // begins at mission 8.
        if (m == -1)
            m = 4 * i;
        else if (m < 0 || m >= MissionTypeCount)
            Log::Warning("MissionManager: " + Preferences::DescribeKey(SlotKey(i)) + " holds " +
                         std::to_string(m) + ", not a mission; that slot is not checked");
        // A number that is not a mission is kept as it stands; CheckForCompletedMissions skips it
        // by range.
        activeMissions[static_cast<std::size_t>(i)] = static_cast<MissionType>(m);
        // C++ keeps the sign of m in the remainder, as the stored progress expects.
        scoreMultiplier += scoreMultiplierIncrement * static_cast<float>(m % 4);
    }
    // Without in-run notification no start event is heard, and missions are checked only when
    // GameOver is called.
    if (!instantGUINotification) return;
    guiManager = GUIManager::instance;
    if (instantGUINotificationUpdateInterval <= 0) {
        Log::Warning("MissionManager '" + gameObject().name + "': instantGUINotificationUpdateInterval is " +
                     std::to_string(instantGUINotificationUpdateInterval) +
                     ", expected more than 0; checking every frame");
    }
    if (GameManager* game = GameManager::instance) game->OnStartGame.Add(this, &MissionManager::StartGame);
}

void MissionManager::OnDestroy() {
    if (GameManager* game = GameManager::instance) {
        game->OnStartGame.Remove(this, &MissionManager::StartGame);
        game->OnPauseGame.Remove(this, &MissionManager::GamePaused);
    }
}

void MissionManager::StartGame() {
    if (GameManager* game = GameManager::instance) {
        // StartGame can come twice without a game over between (start pressed again from the menu):
        // listen once.
        game->OnPauseGame.Remove(this, &MissionManager::GamePaused);
        game->OnPauseGame.Add(this, &MissionManager::GamePaused);
    }
    if (instantGUINotification) {
        // Stopping first leaves one checker when a start follows a start.
        StopRoutine(CheckRoutine);
        StartRoutine(CheckRoutine, InGameCheckForCompletedMissions());
    }
}

void MissionManager::GameOver() {
    CheckForCompletedMissions(false);
    if (GameManager* game = GameManager::instance)
        game->OnPauseGame.Remove(this, &MissionManager::GamePaused);
    StopRoutine(CheckRoutine);
}

void MissionManager::GamePaused(bool paused) {
    if (!instantGUINotification) return;
    if (paused) {
        StopRoutine(CheckRoutine);
    } else {
        // A resume with no pause before it must not leave a second checker. The new routine waits
        // a full interval before its first check.
        StopRoutine(CheckRoutine);
        StartRoutine(CheckRoutine, InGameCheckForCompletedMissions());
    }
}

// Runs until StopRoutine ends it. A completed mission is already saved when the panel is
// considered, so a missing GUI manager costs only the announcement.
Platform::Routine MissionManager::InGameCheckForCompletedMissions() {
    for (;;) {
        if (instantGUINotificationUpdateInterval > 0)
            co_await Platform::WaitSeconds(instantGUINotificationUpdateInterval);
        else
            co_await Platform::NextFrame();
        MissionType completed = CheckForCompletedMissions(true);
        if (completed != MissionType::None && guiManager && dataManager)
            guiManager->ShowInGameMissionCompletePanel(dataManager->GetMissionCompleteText(completed));
    }
}

// Expects a mission number already checked for range, and a data manager that is present.
int MissionManager::Measure(MissionType mission, bool inGame) const {
    switch (static_cast<int>(mission) / 4) {
    case 0:
        return dataManager->GetScore(false);
    case 1:
        return dataManager->GetLevelCoins(true);
    default:
        // "Including this run": once the run is banked the stored count already holds it.
        return dataManager->GetPlayCount() + (!inGame && !dataManager->IsRunCounted() ? 1 : 0);
    }
}

// Completes one mission at most per call, the first in slot order. If two goals are reached
// together, the second waits for the next call. Returning at once also means the loop never goes
// on over the array that MissionComplete has just changed.
MissionType MissionManager::CheckForCompletedMissions(bool inGame) {
    if (!dataManager) return MissionType::None;
    for (MissionType m : activeMissions) {
        int value = static_cast<int>(m);
        if (value < 0 || value >= MissionTypeCount || value % 4 == 3) continue;
        if (Measure(m, inGame) >= dataManager->GetMissionGoal(m)) {
            MissionComplete(m);
            return m;
        }
    }
    return MissionType::None;
}

// Mission 5 becomes 6 in slot 5 / 4 = 1, saved under "Mission1", and the multiplier grows by one
// increment, which matches what OnStart would rebuild from 6 % 4 = 2. A finished chain's number,
// such as 7, moves nothing but is still counted and raised.
void MissionManager::MissionComplete(MissionType mission) {
    int m = static_cast<int>(mission);
    if ((m + 1) % 4 != 0) {
        activeMissions[static_cast<std::size_t>(m / 4)] = static_cast<MissionType>(m + 1);
        scoreMultiplier += scoreMultiplierIncrement;
        Preferences::SetInt(SlotKey(m / 4), m + 1);
    }
    completed += 1;
    OnMissionComplete.Raise(mission);
}

MissionType MissionManager::GetMission(int slot) const {
    if (slot < 0 || slot >= MissionSlotCount) {
        Log::Error("MissionManager: there is no mission slot " + std::to_string(slot));
        return MissionType::None;
    }
    return activeMissions[static_cast<std::size_t>(slot)];
}

} // namespace Velmora::Game
