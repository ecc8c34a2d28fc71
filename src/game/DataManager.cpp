/*
 * Holds the current run's score and coins in memory and the lasting progress in the preference
 * store, with texts, prices and prefabs looked up in StaticData. OnStart clears the run counts and
 * loads totals and power-up levels. AddToScore and AddToCoins then change run values alone, until
 * BankRun moves the part not yet banked into the totals. ResetValues has to come between a banked
 * run and the next one, or the new run would go on from the old counts and be left out of the play
 * count.
 */
#include "game/DataManager.h"

#include "game/GameManager.h"
#include "game/MissionManager.h"
#include "game/SavedValues.h"
#include "game/StaticData.h"
#include "platform/core/Log.h"
#include "platform/core/Mathf.h"
#include "platform/data/Preferences.h"
#include "platform/media/AudioSource.h"
#include "platform/services/VrLayer.h"
#include "ui/GUIManager.h"

#include <algorithm>
#include <limits>
#include <string>

namespace Velmora::Game {

VELMORA_REGISTER_COMPONENT(DataManager)

using Platform::GameObject;
using Platform::Log;
using Platform::Preferences;

namespace {

// Getters that return a reference hand this out when there are no tables; a local string would
// dangle.
const std::string empty;

// Builds the preference key of one numbered item: "PowerUp" and 2 give "PowerUp2".
std::string Indexed(const char* key, int index) {
    return key + std::to_string(index);
}

} // namespace

void DataManager::Describe(Platform::TypeBuilder& t) {
    Behaviour::Describe(t);
    t.Field("scoreMult", &DataManager::scoreMult).Field("buy", &DataManager::buy);
}

void DataManager::OnCreate() {
    instance = this;
}

void DataManager::OnStart() {
    guiManager = GUIManager::instance;
    missionManager = MissionManager::instance;
    staticData = StaticData::instance;
    if (!staticData) Log::Error("DataManager '" + gameObject().name + "': the scene has no StaticData");

    score = 0;
    levelCoins = 0;
    levelSecondaryCoins = 0;
    bankedCoins = 0;
    bankedSecondaryCoins = 0;
    runCounted = false;
    totalCoins = SavedValues::ReadInt("DataManager", "Coins");
    totalSecondaryCoins = SavedValues::ReadInt("DataManager", "SecondaryCoins");

    const GameManager* game = GameManager::instance;
    bool enableAll = game && game->enableAllPowerUps;
    // Without tables the top is 0, so each level loads as 0, or as 1 with enableAllPowerUps. The
    // stored preferences are not rewritten.
    const int top = Tables() ? Tables()->GetTotalPowerUpLevels() : 0;
    for (int i = 0; i < PowerUpTypeCount; ++i) {
        std::string key = Indexed("PowerUp", i);
        int level = Preferences::GetInt(key, 0);
        // With a top of 5, a stored 9 is used as 5 and a stored -1 as 0.
        if (level < 0 || level > top) {
            Log::Warning("DataManager: " + Preferences::DescribeKey(key) + " holds " + std::to_string(level) +
                         ", outside 0.." + std::to_string(top) + "; using " +
                         std::to_string(std::clamp(level, 0, top)));
            level = std::clamp(level, 0, top);
        }
        // Only in memory: the stored level stays 0 until the player buys an upgrade.
        if (level == 0 && enableAll) level = 1;
        currentPowerupLevel[static_cast<std::size_t>(i)] = level;
    }
    // Character 0 is marked as owned at each start, so the fallback in GetSelectedCharacter always
    // names a character the player has.
    PurchaseCharacter(0);
}

const StaticData* DataManager::Tables() const {
    // Read through the instance when this store has not started yet, so start-up order within the
    // first frame does not matter to the game manager's spawning.
    return staticData ? staticData.Get() : StaticData::instance.Get();
}

// ---- score and coins ------------------------------------------------------------------------------

void DataManager::AddToScore(float amount) {
    // The score stays a float so that small additions add up: four additions of 0.25 make one
    // point, while rounding each of them would lose them all.
    score += scoreMult * amount;
    // The display during the run shows the score without the mission multiplier.
    if (guiManager) guiManager->SetInGameScore(Platform::Mathf::RoundToInt(score));
}

int DataManager::GetScore(bool withMultiplier) const {
    // The multiplier is applied on reading and leaves the stored score alone: 100 with a
    // multiplier of 1.5 reads as 150, and a second call reads 150 again.
    float m = withMultiplier && missionManager ? missionManager->GetScoreMultiplier() : 1.0f;
    return Platform::Mathf::RoundToInt(score * m);
}

void DataManager::ShowCoins(bool primaryCoin) const {
    if (guiManager) guiManager->SetInGameCoinCount(GetLevelCoins(primaryCoin), primaryCoin);
}

void DataManager::AddToCoins(int amount, bool primaryCoin) {
    (primaryCoin ? levelCoins : levelSecondaryCoins) += amount;
    ShowCoins(primaryCoin);
}

void DataManager::AdjustTotalCoins(int amount, bool primaryCoin) {
    if (primaryCoin) {
        // The value in memory and the preference are set from the same result, so the two cannot
        // drift apart.
        totalCoins = SavedValues::AddToTotal(totalCoins, amount);
        Preferences::SetInt("Coins", totalCoins);
    } else {
        totalSecondaryCoins = SavedValues::AddToTotal(totalSecondaryCoins, amount);
        Preferences::SetInt("SecondaryCoins", totalSecondaryCoins);
    }
}

int DataManager::GetHighScore() const {
    return SavedValues::ReadInt("DataManager", "HighScore");
}

int DataManager::GetPlayCount() const {
    return SavedValues::ReadInt("DataManager", "PlayCount");
}

// ---- revive and banking ---------------------------------------------------------------------------

bool DataManager::CanPurchaseRevive() const {
    // Run coins already banked are in the stored total; counting them twice would sell a revive the
    // player cannot pay for.
    int runCoins = std::max(levelSecondaryCoins - bankedSecondaryCoins, 0);
    // A total of 3 and 5 run coins, 2 of them banked, make 3 + 3 = 6: enough for a cost of 6, not
    // for 7.
    return totalSecondaryCoins + runCoins >= GetReviveCost();
}

int DataManager::GetReviveCost() const {
    return Tables() ? Tables()->reviveSecondaryCoinCost : 0;
}

void DataManager::Revive() {
    const int cost = GetReviveCost();
    // Coins of this run that are not banked pay first and the total covers the rest: a cost of 5
    // with 3 unbanked coins takes 3 here and 2 from the total. Nothing here checks that the player
    // can pay, so callers ask CanPurchaseRevive first.
    int taken = std::min(std::max(levelSecondaryCoins - bankedSecondaryCoins, 0), cost);
    // At most the unbanked part is taken, so this cannot push the run count below the banked mark
    // and make the next BankRun subtract coins.
    levelSecondaryCoins -= taken;
    int rest = cost - taken;
    if (rest > 0) {
        totalSecondaryCoins = SavedValues::AddToTotal(totalSecondaryCoins, -rest);
        Preferences::SetInt("SecondaryCoins", totalSecondaryCoins);
    }
    ShowCoins(false);
}

void DataManager::BankRun() {
    // With 12 coins collected and 10 banked, 2 are added and the mark moves to 12, so a repeated
    // call adds nothing.
    if (int coins = levelCoins - bankedCoins; coins != 0) {
        AdjustTotalCoins(coins, true);
        bankedCoins = levelCoins;
    }
    if (int coins = levelSecondaryCoins - bankedSecondaryCoins; coins != 0) {
        AdjustTotalCoins(coins, false);
        bankedSecondaryCoins = levelSecondaryCoins;
    }
    // The high score is compared and stored with the mission multiplier included. A later banking
    // of the same run can still raise it.
    int runScore = GetScore(true);
    if (runScore > GetHighScore()) Preferences::SetInt("HighScore", runScore);
    if (!runCounted) {
        Preferences::SetInt("PlayCount", SavedValues::AddToTotal(GetPlayCount(), 1));
        runCounted = true;
    }
    Preferences::KeepLastGood();
}

// Drops the run's values without storing them, so coins not banked by now are lost; totals, levels
// and purchases stay.
void DataManager::ResetValues() {
    score = 0;
    levelCoins = 0;
    levelSecondaryCoins = 0;
    bankedCoins = 0;
    bankedSecondaryCoins = 0;
    runCounted = false;
    if (guiManager) {
        guiManager->SetInGameScore(Platform::Mathf::RoundToInt(score));
        guiManager->SetInGameCoinCount(levelCoins, true);
        guiManager->SetInGameCoinCount(levelSecondaryCoins, false);
    }
}

// ---- characters -----------------------------------------------------------------------------------

int DataManager::GetCharacterCount() const {
    return Tables() ? Tables()->characterCount : 0;
}

const std::string& DataManager::GetCharacterTitle(int character) const {
    return Tables() ? Tables()->GetCharacterTitle(character) : empty;
}

const std::string& DataManager::GetCharacterDescription(int character) const {
    return Tables() ? Tables()->GetCharacterDescription(character) : empty;
}

GameObject* DataManager::GetCharacterPrefab(int character) const {
    return Tables() ? Tables()->GetCharacterPrefab(character) : nullptr;
}

GameObject* DataManager::GetChaseObjectPrefab() const {
    return Tables() ? Tables()->GetChaseObjectPrefab() : nullptr;
}

int DataManager::GetCharacterCost(int character) const {
    // -1 means already owned, which the store logic in GameManager tests for; 0 is a price, also
    // given when there are no tables.
    if (Preferences::GetInt(Indexed("CharacterPurchased", character), 0) == 1) return -1;
    return Tables() ? Tables()->GetCharacterCost(character) : 0;
}

// Records ownership and charges nothing; the caller takes the price from the total.
void DataManager::PurchaseCharacter(int character) {
    Preferences::SetInt(Indexed("CharacterPurchased", character), 1);
}

void DataManager::SetSelectedCharacter(int character) {
    // A character that is not owned is ignored without a message, so a purchase must be recorded
    // before the selection.
    if (Preferences::GetInt(Indexed("CharacterPurchased", character), 0) == 1)
        Preferences::SetInt("SelectedCharacter", character);
}

int DataManager::GetSelectedCharacter() const {
    int selected = Preferences::GetInt("SelectedCharacter", 0);
    // Counting at least one character keeps 0 valid, without a warning, when the tables are
    // absent.
    if (selected < 0 || selected >= std::max(GetCharacterCount(), 1)) {
        Log::Warning("DataManager: " + Preferences::DescribeKey("SelectedCharacter") + " holds " +
                     std::to_string(selected) + ", not a character; using character 0");
        return 0;
    }
    return selected;
}

// ---- power-ups ------------------------------------------------------------------------------------

bool DataManager::ValidPowerUp(PowerUpTypes type) {
    // None has the value 4, equal to PowerUpTypeCount, so it is refused; it would index one past
    // the end of the level array.
    int t = static_cast<int>(type);
    if (t >= 0 && t < PowerUpTypeCount) return true;
    Log::Error("DataManager: power-up type " + std::to_string(t) + " has no level");
    return false;
}

const std::string& DataManager::GetPowerUpTitle(PowerUpTypes type) const {
    return Tables() ? Tables()->GetPowerUpTitle(type) : empty;
}

const std::string& DataManager::GetPowerUpDescription(PowerUpTypes type) const {
    return Tables() ? Tables()->GetPowerUpDescription(type) : empty;
}

GameObject* DataManager::GetPowerUpPrefab(PowerUpTypes type) const {
    return Tables() ? Tables()->GetPowerUpPrefab(type) : nullptr;
}

int DataManager::GetPowerUpLevel(PowerUpTypes type) const {
    return ValidPowerUp(type) ? currentPowerupLevel[static_cast<std::size_t>(type)] : 0;
}

float DataManager::GetPowerUpLength(PowerUpTypes type) const {
    if (!ValidPowerUp(type) || !Tables()) return 0;
    return Tables()->GetPowerUpLength(type, currentPowerupLevel[static_cast<std::size_t>(type)]);
}

int DataManager::GetPowerUpCost(PowerUpTypes type) const {
    // -1 tells the caller there is nothing to buy: a type without levels, no tables, or a level
    // already at the top.
    if (!ValidPowerUp(type) || !Tables()) return -1;
    int level = currentPowerupLevel[static_cast<std::size_t>(type)];
    if (level >= Tables()->GetTotalPowerUpLevels()) return -1;
    // The current level selects the price of the next step, so level 0 asks for the cost of
    // reaching level 1.
    return Tables()->GetPowerUpCost(type, level);
}

void DataManager::UpgradePowerUp(PowerUpTypes type) {
    if (!ValidPowerUp(type)) return;
    // A reference, so the array changes along with the stored value. No upper limit is tested
    // here; the caller must have got a price other than -1. Where enableAllPowerUps lifted a
    // stored 0 to 1, the first upgrade stores 2.
    int& level = currentPowerupLevel[static_cast<std::size_t>(type)];
    level += 1;
    Preferences::SetInt(Indexed("PowerUp", static_cast<int>(type)), level);
    PlayBuySound();
}

void DataManager::PlayBuySound() const {
    // The sound is optional: an unset buy object stays silent, and one without an AudioSource logs
    // a warning.
    Platform::AudioSource* sound = buy ? buy->GetComponent<Platform::AudioSource>() : nullptr;
    if (sound)
        sound->Play();
    else if (buy)
        Log::Warning("DataManager: the buy object '" + buy->name + "' has no AudioSource");
}

// ---- missions -------------------------------------------------------------------------------------

int DataManager::GetMissionGoal(MissionType mission) const {
    // Without tables the goal is the largest int, so no mission counts as reached by accident.
    return Tables() ? Tables()->GetMissionGoal(mission) : std::numeric_limits<int>::max();
}

const std::string& DataManager::GetMissionDescription(MissionType mission) const {
    return Tables() ? Tables()->GetMissionDescription(mission) : empty;
}

const std::string& DataManager::GetMissionCompleteText(MissionType mission) const {
    return Tables() ? Tables()->GetMissionCompleteText(mission) : empty;
}

// ---- headset ------------------------------------------------------------------------------------

Platform::Routine DataManager::LoadDevice(std::string newDevice) {
    // The load request and the switch to stereo stand on either side of a frame wait, so they do
    // not run in the same frame.
    Platform::VrLayer::LoadDeviceByName(newDevice);
    co_await Platform::NextFrame();
    Platform::VrLayer::SetEnabled(true);
}

} // namespace Velmora::Game
