#include "shell/Manager_Game.h"

#include "game/SavedValues.h"
#include "platform/core/Engine.h"
#include "platform/data/Preferences.h"
#include "platform/widgets/Button.h"
#include "shell/SaveManager.h"

#include <string>

namespace Velmora::Game {

using namespace Platform;

VELMORA_REGISTER_COMPONENT(Manager_Game)

const std::array<Manager_Game::Unlock, 4>& Manager_Game::UnlockTable() {
    static const std::array<Unlock, 4> table{{
        {"blokk1", 25000, &Manager_Game::blokk1, &Manager_Game::unlockchev},
        {"blokkf1", 120000, &Manager_Game::blokkf1, &Manager_Game::unlockf1},
        {"blokklama", 50000, &Manager_Game::blokklama, &Manager_Game::unlocklama},
        {"blokknascar", 75000, &Manager_Game::blokknascar, &Manager_Game::unlocknascar},
    }};
    return table;
}

void Manager_Game::OnCreate() {
    instance = this;
}

void Manager_Game::OnStart() {
    SaveManager::CreateAndLoadData();
    for (const Unlock& u : UnlockTable()) this->*u.flag = SavedValues::ReadInt("Manager_Game", u.key);
    coins = SavedValues::ReadInt("Manager_Game", "coin");
    coinsAtStart_ = coins;
    // The flag fields keep what was read, so the results of this race announce the car once more.
    for (const Unlock& u : UnlockTable())
        if (coins >= u.threshold && this->*u.flag == 0) Preferences::SetInt(u.key, 2);
    szoroz = SavedValues::ReadInt("Manager_Game", "multi");
    if (szoroz == 1) {
        inBonus_ = true;
        for (int i = 0; i < BonusPasses; ++i) AddOnePoint();
        inBonus_ = false;
    }
}

// After the crash the car coasts on through traffic: those passes do not count, so the results, the coins
// banked and the best score are all the score of the moment of the crash.
void Manager_Game::AddOnePoint() {
    if (crashed()) return;
    score += PassPoints;
    if (!inBonus_) ++passes_;
    if (ScoreText) ScoreText->text = std::to_string(score);
}

// A race is banked once: a later contact (the car coasts on into more traffic) neither writes the total again
// nor shows the results a second time.
void Manager_Game::Die() {
    if (crashed()) return;
    crashTime_ = Engine::Current()->time;
    Preferences::SetInt("coin", SavedValues::AddToTotal(coinsAtStart_, score));
    StartRoutine("var", var());
}

Routine Manager_Game::var() {
    co_await WaitSeconds(1);
    coins = SavedValues::ReadInt("Manager_Game", "coin");
    for (const Unlock& u : UnlockTable()) {
        if (coins >= u.threshold && this->*u.flag == 0) {
            if (GameObject* a = this->*u.announcement) a->SetActive(true);
            Preferences::SetInt(u.key, 2);
        }
    }
    if (leaderscore) leaderscore->text = std::to_string(score);
    if (leaderbestscore) leaderbestscore->text = std::to_string(SaveManager::GetBestScore());
    if (ScoreCount) ScoreCount->SetActive(false);
    if (Leaderboard) Leaderboard->SetActive(true);
    if (pause)
        if (auto* b = pause->GetComponent<Button>()) b->SetEnabled(false);
    if (SaveManager::GetBestScore() < score) {
        if (newBest) newBest->SetActive(true);
        SaveManager::SetBestScore(score);
    }
    Preferences::KeepLastGood();
}

} // namespace Velmora::Game
