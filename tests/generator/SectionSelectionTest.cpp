// Section choice in each mode.

#include "generator/SectionSelection.h"
#include "generator/InfiniteObjectHistory.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"

#include <gtest/gtest.h>

using namespace Velmora;
using namespace Velmora::InfiniteGenerator;
using InfiniteObjects::DistanceValue;
using InfiniteObjects::DistanceValueList;

namespace {

struct Sections : ::testing::Test {
    Platform::Engine engine;
    InfiniteObjectHistory* history = nullptr;
    // Builds a new object with its own history and selection and points `history` at the newest
    // one. Reseeding each time makes the random modes repeat, whichever case runs first.
    SectionSelection* Make(SectionSelectionType type, DistanceValueList curve, int start = 0, int end = 0) {
        Platform::Random::Seed(9);
        Platform::GameObject* go = Platform::GameObject::Create("Sections");
        history = go->AddComponent<InfiniteObjectHistory>();
        // No templates are needed here, since the tests use only the history's distances and
        // queued sections.
        history->Init(0);
        auto* s = go->AddComponent<SectionSelection>();
        s->sectionSelectionType = type;
        s->sectionList = curve;
        s->startSection = start;
        s->endSection = end;
        // The mode, curve and range are already set when the first frame runs.
        engine.Step(0.02f);
        return s;
    }
};

// A curve with the same value v from distance 0 on. Read as a chance of change, 1 changes at each
// placement and 0 never does.
DistanceValueList Always(float v) {
    return DistanceValueList(DistanceValue(0, v, 0, v, false));
}

TEST_F(Sections, NoneIsSectionZeroEverywhere) {
    SectionSelection* s = Make(SectionSelectionType::None, Always(1));
    for (bool scene : {false, true}) EXPECT_EQ(s->GetSection(500, scene), 0);
}

TEST_F(Sections, LinearReadsTheCurveCutTowardZero) {
    DistanceValueList curve;
    // 1.7 gives 1 and -0.5 gives 0, where rounding down would give -1. The last span has no end,
    // so 250 still reads 3.
    curve.values = {DistanceValue(0, 1.7f, 100, 1.7f, true), DistanceValue(100, -0.5f, 200, -0.5f, true),
                    DistanceValue(200, 3, 0, 0, false)};
    SectionSelection* s = Make(SectionSelectionType::Linear, curve);
    EXPECT_EQ(s->GetSection(50, false), 1);
    EXPECT_EQ(s->GetSection(150, false), 0);
    // Scenery reads on its own, behind the platforms.
    EXPECT_EQ(s->GetSection(20, true), 1);
    EXPECT_EQ(s->GetSection(250, false), 3);
    // The platforms have already read at 250, in the last span; scenery at 120 must still get the
    // middle one.
    EXPECT_EQ(s->GetSection(120, true), 0);
    s->ResetValues();
    EXPECT_EQ(s->GetSection(10, false), 1);
}

TEST_F(Sections, ProbabilityLoopCyclesOrRestarts) {
    // With 3 and 0 the section climbs from 0 to 3 and then falls back to 0, while with 0 and 3
    // each change lands on 0 again.
    struct Case {
        int start, end;
        std::vector<int> expected;
    } cases[] = {{3, 0, {1, 2, 3, 0, 1}}, {0, 3, {0, 0, 0}}};
    for (const auto& c : cases) {
        SectionSelection* s = Make(SectionSelectionType::ProbabilityLoop, Always(1), c.start, c.end);
        for (int expected : c.expected) EXPECT_EQ(s->GetSection(10, false), expected);
    }
}

// A section lasts its least length after a change before the next may come, however sure the
// change; a restart measures from distance 0 again.
TEST_F(Sections, ASectionLastsItsLeastLengthBeforeTheNextChange) {
    SectionSelection* s = Make(SectionSelectionType::ProbabilityLoop, Always(1), 3, 0);
    s->minSectionLength = 50;
    std::vector<int> seen;
    // The change at 60 is the first reading at least 50 from the start; the next must wait until
    // 110, which the reading at 120 is the first to pass.
    for (float d = 0; d <= 140; d += 20) seen.push_back(s->GetSection(d, false));
    EXPECT_EQ(seen, (std::vector<int>{0, 0, 0, 1, 1, 1, 2, 2})); // changes at 60 and 120
    s->ResetValues();
    EXPECT_EQ(s->GetSection(20, false), 0);
    // Exactly 50 is long enough. Without the restart this distance would lie behind the last
    // change at 120.
    EXPECT_EQ(s->GetSection(50, false), 1);
}

TEST_F(Sections, ProbabilityRandomChangesOnEveryPlacementWithinTheRange) {
    SectionSelection* s = Make(SectionSelectionType::ProbabilityRandom, Always(1), 2, 4);
    bool seen[5] = {};
    for (int i = 0; i < 200; ++i) {
        int section = s->GetSection(10, false);
        ASSERT_GE(section, 2);
        ASSERT_LE(section, 4);
        seen[section] = true;
    }
    EXPECT_TRUE(seen[2] && seen[3] && seen[4]);
    // Never changing: the section stays.
    SectionSelection* still = Make(SectionSelectionType::ProbabilityRandom, Always(0), 2, 4);
    // The section stays at its initial 0, although that lies outside the range 2 to 4, because the
    // range applies only when a change is drawn.
    for (int i = 0; i < 20; ++i) EXPECT_EQ(still->GetSection(10, false), 0);
}

TEST_F(Sections, SceneryFollowsThePlatformItStandsBeside) {
    SectionSelection* s = Make(SectionSelectionType::ProbabilityRandom, Always(1), 2, 4);
    EXPECT_EQ(s->GetSection(0, true), -1); // no platform queued yet
    // Queues a platform of section 3; scenery takes its section from this queue, not from a draw
    // of its own.
    history->AddTotalDistance(10, Game::ObjectLocation::Center, false, 3);
    EXPECT_EQ(s->GetSection(0, true), 3);
}

} // namespace
