// Distance curves: single segments, lists, the looping tail, the forward-only search and the
// appearance weight with its rule-out chance.

#include "objects/DistanceValueList.h"
#include "objects/AppearanceProbability.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"

#include <gtest/gtest.h>

using namespace Velmora::InfiniteObjects;

namespace {

TEST(DistanceValue, ValueAtDistance) {
    // The arguments read start distance, start value, end distance, end value and whether the end
    // counts. Halfway along the ramp the value is 1 + 2 * 50 / 100 = 2. The open segment holds 0.2
    // from 500 on, and a segment that starts and ends at 40 gives its start value 7, not 9.
    DistanceValue ramp(0, 1.0f, 100, 3.0f, true), open(500, 0.2f, 0, 0, false), point(40, 7, 40, 9, true);
    struct Case {
        const DistanceValue* v;
        float d, expected;
    } cases[] = {{&ramp, 0, 1},   {&ramp, 50, 2},    {&ramp, 100, 3},    {&ramp, 100.5f, 0},
                 {&ramp, -1, 0},  {&open, 499, 0},   {&open, 500, 0.2f}, {&open, 1e6f, 0.2f},
                 {&point, 40, 7}, {&point, 40.5f, 0}};
    for (const auto& c : cases) EXPECT_FLOAT_EQ(c.v->GetValue(c.d), c.expected) << c.d;
    // The end itself still belongs to the segment, which decides who owns a shared border in a
    // list.
    EXPECT_TRUE(ramp.WithinDistance(100));
    EXPECT_FALSE(ramp.WithinDistance(100.5f));
    EXPECT_TRUE(open.WithinDistance(1e6f));
}

TEST(DistanceValueList, ListsLookUpForwardOnly) {
    DistanceValueList list;
    list.values = {DistanceValue(0, 1, 100, 1, true), DistanceValue(100, 2, 200, 2, true)};
    list.Init();
    // Both segments touch 100. The search stays on the first one that still covers the distance,
    // so the answer is 1, and only 100.5 moves it on.
    EXPECT_FLOAT_EQ(list.GetValue(100), 1);
    EXPECT_FLOAT_EQ(list.GetValue(100.5f), 2);
    EXPECT_FLOAT_EQ(list.GetValue(150), 2);
    // The search never goes back: 50 is still read from the second segment, where it gives 0.
    EXPECT_FLOAT_EQ(list.GetValue(50), 0);
    // The reset puts the search back on the first segment, so the same 50 that just gave 0 now
    // gives 1.
    list.ResetValues();
    EXPECT_FLOAT_EQ(list.GetValue(50), 1);
    // Past the end the last segment is asked, and it has ended.
    EXPECT_FLOAT_EQ(list.GetValue(1000), 0);
    // A list without segments answers 0.
    EXPECT_FLOAT_EQ(DistanceValueList().GetValue(10), 0);
}

TEST(DistanceValueList, ALoopingTailRepeatsForEver) {
    DistanceValueList list(true, 1);
    list.values = {DistanceValue(0, 1, 100, 1, true), DistanceValue(100, 2, 200, 2, true),
                   DistanceValue(200, 3, 300, 3, true)};
    list.Init();
    struct Case {
        float d, expected;
    } cases[] = {{50, 1}, {150, 2}, {250, 3}, {300, 2}, {350, 2}, {450, 3}, {500, 2}, {1050, 3}, {20, 1}};
    // The cases share one list, so their order is part of the test.
    for (const auto& c : cases) EXPECT_FLOAT_EQ(list.GetValue(c.d), c.expected) << c.d;
}

TEST(DistanceValueList, MinAndMaxCountEndsOfRampsOnly) {
    DistanceValueList list;
    // The first segment has no end, so its end value 100 must not become the maximum.
    list.values = {DistanceValue(0, 5, 0, 100, false), DistanceValue(0, 2, 10, 8, true)};
    float min = 0, max = 0;
    list.GetMinMaxValue(min, max);
    // Both variables came in as 0, so a minimum of 2 also shows that the incoming value is
    // overwritten and not compared.
    EXPECT_EQ(min, 2);
    EXPECT_EQ(max, 8);
}

TEST(DistanceValueList, ProblemsDesignersShouldHear) {
    struct Case {
        std::vector<DistanceValue> values;
        bool loop;
        int back;
        const char* fragment; // empty: fine
    } cases[] = {
        {{DistanceValue(0, 1, 100, 1, true), DistanceValue(100, 2, 200, 2, true)}, false, 0, ""},
        {{DistanceValue(50, 1, 100, 1, true), DistanceValue(0, 2, 0, 0, false)},
         false,
         0,
         "before segment 0"},
        {{DistanceValue(0, 1, 100, 1, true), DistanceValue(50, 2, 200, 2, true)},
         false,
         0,
         "inside segment 0"},
        {{DistanceValue(100, 1, 50, 1, true)}, false, 0, "ends (50) before it starts (100)"},
        {{DistanceValue(0, 1, 100, 1, true)}, true, 1, "loopBackToIndex 1 is not a segment"},
        {{DistanceValue(0, 1, 0, 1, false)}, true, 0, "last endDistance above 0"},
    };
    for (const auto& c : cases) {
        DistanceValueList list(c.loop, c.back);
        list.values = c.values;
        std::string problem = list.Problem();
        // Searching for an empty fragment would succeed in any text, so the fine case needs its
        // own comparison.
        if (*c.fragment == 0)
            EXPECT_EQ(problem, "");
        else
            EXPECT_NE(problem.find(c.fragment), std::string::npos) << problem;
    }
}

TEST(AppearanceProbability, ARuleOutChanceOfOneAlwaysGivesZero) {
    Velmora::Platform::Engine engine;
    // A fixed seed makes the 4000 draws below the same on each run.
    Velmora::Platform::Random::Seed(3);
    auto* p = Velmora::Platform::GameObject::Create("t")->AddComponent<AppearanceProbability>();
    p->occurProbabilities = DistanceValueList(DistanceValue(0, 0.7f, 0, 0, false));
    p->Init();
    for (int i = 0; i < 20; ++i) EXPECT_FLOAT_EQ(p->GetProbability(10), 0.7f);
    p->noOccurProbabilities = DistanceValueList(DistanceValue(0, 1, 0, 0, false));
    p->Init();
    for (int i = 0; i < 20; ++i) EXPECT_FLOAT_EQ(p->GetProbability(10), 0);
    // A rule-out chance of one half removes about half the choices.
    p->noOccurProbabilities = DistanceValueList(DistanceValue(0, 0.5f, 0, 0, false));
    p->Init();
    int zeros = 0;
    // The occurrence value is 0.7, so a zero can only come from the rule-out. The share of zeros
    // spreads by about 0.008 for 4000 draws, which leaves the tolerance of 0.04 ample room.
    for (int i = 0; i < 4000; ++i) zeros += p->GetProbability(10) == 0;
    EXPECT_NEAR(zeros / 4000.0, 0.5, 0.04);
}

} // namespace
