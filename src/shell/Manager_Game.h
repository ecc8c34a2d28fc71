#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Singleton.h"
#include "platform/widgets/Text.h"

#include <array>

namespace Velmora::Game {

// The race scene's score, and what a crash does with it: bank it into the coin total, unlock the cars
// the total has earned and keep the best score.
class Manager_Game : public Platform::Behaviour, public Platform::Singleton<Manager_Game> {
    VELMORA_COMPONENT(Manager_Game)
public:
    int score = 0;
    int coins = 0;
    int blokk1 = 0;
    int blokkf1 = 0;
    int blokklama = 0;
    int blokknascar = 0;
    int szoroz = 0;

    Platform::Ref<Platform::Text> ScoreText;
    Platform::Ref<Platform::GameObject> ScoreCount;
    Platform::Ref<Platform::GameObject> Leaderboard;
    Platform::Ref<Platform::Text> leaderscore;
    Platform::Ref<Platform::Text> leaderbestscore;
    Platform::Ref<Platform::GameObject> pause;
    Platform::Ref<Platform::GameObject> unlockchev;
    Platform::Ref<Platform::GameObject> unlockf1;
    Platform::Ref<Platform::GameObject> unlocklama;
    Platform::Ref<Platform::GameObject> unlocknascar;
    // Shown on the results when this race beat the best score kept so far (which the panel still shows).
    Platform::Ref<Platform::GameObject> newBest;

    static void Describe(Platform::TypeBuilder& t) {
        Behaviour::Describe(t);
        t.Field("ScoreText", &Manager_Game::ScoreText).Field("ScoreCount", &Manager_Game::ScoreCount);
        t.Field("Leaderboard", &Manager_Game::Leaderboard).Field("leaderscore", &Manager_Game::leaderscore);
        t.Field("leaderbestscore", &Manager_Game::leaderbestscore).Field("pause", &Manager_Game::pause);
        t.Field("unlockchev", &Manager_Game::unlockchev).Field("unlockf1", &Manager_Game::unlockf1);
        t.Field("unlocklama", &Manager_Game::unlocklama).Field("unlocknascar", &Manager_Game::unlocknascar);
        t.Field("newBest", &Manager_Game::newBest);
    }

    // One car of the unlock table: its flag key, the coin total it needs and where its flag and
    // announcement live on the manager. The order is the order of the checks.
    struct Unlock {
        const char* key;
        int threshold;
        int Manager_Game::*flag;
        Platform::Ref<Platform::GameObject> Manager_Game::*announcement;
    };
    static const std::array<Unlock, 4>& UnlockTable();
    static constexpr int PassPoints = 10;
    static constexpr int BonusPasses = 50;

    void OnCreate() override;
    void OnStart() override;

    void AddOnePoint();
    void Die();
    Platform::Routine var();

    // For reports and tests: passes scored (the start bonus excluded), and the first crash.
    int passes() const { return passes_; }
    bool crashed() const { return crashTime_ >= 0; }
    double crashTime() const { return crashTime_; }

private:
    int passes_ = 0;
    int coinsAtStart_ = 0;
    double crashTime_ = -1;
    bool inBonus_ = false;
};

} // namespace Velmora::Game
