/*
 * Checks the menu components that turn stored numbers into labels, open locks and owned cars. Each
 * test writes Preferences first, then builds the objects, sets their fields and steps the engine
 * once, because the components read their values in that step. Reopen then empties the scene while
 * Preferences and the static best score live on, which lets a test follow a value from one visit
 * to the next.
 */
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/data/Preferences.h"
#include "platform/widgets/Text.h"
#include "shell/SaveManager.h"
#include "shell/bestt.h"
#include "shell/chevyunlock.h"
#include "shell/coin.h"
#include "shell/coin20k.h"
#include "shell/f1unlock.h"
#include "shell/kocsi1megveve.h"
#include "shell/nascarunlock1.h"
#include "shell/takaro2.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace Velmora::Platform;
using namespace Velmora::Game;

namespace {

struct RaceMenu : ::testing::Test {
    Engine engine;
    void SetUp() override {
        Preferences::OpenInMemory();
        Preferences::DeleteAll();
        // The best score is a static, so a value set by an earlier test would still be there
        // without this.
        SaveManager::bestScore = 0;
    }
    // Clears the scene, as opening the menu again would.
    void Reopen() {
        // Destroy only marks the objects; the step below is what removes them.
        for (GameObject* root : engine.ActiveScene().Roots()) Destroy(root);
        engine.Step(0.02f);
    }
};

TEST_F(RaceMenu, CoinShowsTheStoredValuesAndOpensTheLocksInOrder) {
    struct Case {
        int total;
        const char* hidden;
    };
    // Locks open at totals of 1000, 3000, 5000 and 8000, and each limit is tried together with the
    // total just below it. The string lists the hidden locks by number, so 3000 gives "12": bl1
    // and bl2 are gone, bl3 and bl4 remain.
    const Case cases[] = {{0, ""},      {999, ""},     {1000, "1"},   {2999, "1"},    {3000, "12"},
                          {4999, "12"}, {5000, "123"}, {7999, "123"}, {8000, "1234"}, {250000, "1234"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.total);
        Preferences::SetInt("coin", c.total);
        // 640 matches none of the totals, so swapped labels would be noticed.
        Preferences::SetInt("Best Score", 640);
        auto* go = GameObject::Create("Menu");
        auto* m = go->AddComponent<coin>();
        m->Cointext = GameObject::Create("best")->AddComponent<Text>();
        m->Cointext2 = GameObject::Create("total")->AddComponent<Text>();
        GameObject* locks[4];
        for (int i = 0; i < 4; ++i) locks[i] = GameObject::Create("bl" + std::to_string(i + 1));
        m->bl1 = locks[0];
        m->bl2 = locks[1];
        m->bl3 = locks[2];
        m->bl4 = locks[3];
        engine.Step(0.02f);
        std::string hidden;
        for (int i = 0; i < 4; ++i)
            if (!locks[i]->activeSelf()) hidden += std::to_string(i + 1);
        EXPECT_EQ(hidden, c.hidden);
        EXPECT_EQ(m->Cointext->text, "640");
        EXPECT_EQ(m->Cointext2->text, std::to_string(c.total));
        Reopen();
    }
}

TEST_F(RaceMenu, LockCoversGoOnlyWhenTheirFlagIsTwo) {
    struct Cover {
        const char* key;
        // The four components share the base CarLockCover, so one loop can add any of them and
        // read its flag and cover the same way.
        std::function<CarLockCover*(GameObject*)> add;
    };
    const Cover covers[] = {
        {"blokk1", [](GameObject* g) { return g->AddComponent<chevyunlock>(); }},
        {"blokkf1", [](GameObject* g) { return g->AddComponent<f1unlock>(); }},
        {"blokklama", [](GameObject* g) { return g->AddComponent<takaro2>(); }},
        {"blokknascar", [](GameObject* g) { return g->AddComponent<nascarunlock1>(); }},
    };
    for (const Cover& cover : covers) {
        // -1 stands for no stored key, 0 to 2 are the valid flags, and 3 lies just outside them.
        for (int stored : {-1, 0, 1, 2, 3}) {
            SCOPED_TRACE(std::string(cover.key) + " = " + std::to_string(stored));
            Preferences::DeleteAll();
            if (stored >= 0) Preferences::SetInt(cover.key, stored);
            // A flag of another car must not open this one.
            for (const Cover& other : covers)
                if (&other != &cover) Preferences::SetInt(other.key, 2);
            // The Ref turns false once the cover is destroyed, which is expected for 2 and for no
            // other value.
            Ref<GameObject> takaro = GameObject::Create("cover");
            CarLockCover* c = cover.add(GameObject::Create("car"));
            c->takaro11 = takaro;
            // The flag is 1 before the first step, so the 0 expected for an absent or out-of-range
            // key must come from reading it. Stored 3 gives 0, while stored 1 stays 1.
            EXPECT_EQ(c->flag, 1);
            engine.Step(0.02f);
            EXPECT_EQ(c->flag, stored < 0 || stored > 2 ? 0 : stored)
                << "a flag outside 0..2 reads as locked";
            EXPECT_EQ(bool(takaro), stored != 2);
            Reopen();
        }
    }
}

TEST_F(RaceMenu, Coin20kAddsItsGiftEachTimeTheSceneOpens) {
    Preferences::SetInt("coin", 150);
    // The total is not cleared between the passes: 150 + 20000 is 20150, and the second visit adds
    // another 20000 to make 40150.
    for (int expected : {20150, 40150}) {
        GameObject::Create("gift")->AddComponent<coin20k>()->cc = 20000;
        engine.Step(0.02f);
        EXPECT_EQ(Preferences::GetInt("coin"), expected);
        Reopen();
    }
}

TEST_F(RaceMenu, BesttShowsTheProcessBestNotTheStoredOne) {
    // 1200 is only in the store. The label is expected to ignore it and show the process value,
    // which SetUp left at 0.
    Preferences::SetInt("Best Score", 1200);
    auto* b = GameObject::Create("best")->AddComponent<bestt>();
    b->best = GameObject::Create("label")->AddComponent<Text>();
    engine.Step(0.02f);
    EXPECT_EQ(b->best->text, "0") << "no race scene has loaded the best yet";
    Reopen();
    SaveManager::SetBestScore(1300);
    // The first component went with the scene, so a new one is needed to read the changed best.
    b = GameObject::Create("best")->AddComponent<bestt>();
    b->best = GameObject::Create("label")->AddComponent<Text>();
    engine.Step(0.02f);
    EXPECT_EQ(b->best->text, "1300");
}

TEST_F(RaceMenu, TheFirstCarIsAlwaysOwned) {
    Ref<GameObject> cover = GameObject::Create("cover");
    // Nothing is stored beforehand, so both the missing cover and the 2 under car2buy come from
    // this one component.
    GameObject::Create("car")->AddComponent<kocsi1megveve>()->takaro1 = cover;
    engine.Step(0.02f);
    EXPECT_FALSE(cover);
    EXPECT_EQ(Preferences::GetInt("car2buy"), 2);
}

} // namespace
