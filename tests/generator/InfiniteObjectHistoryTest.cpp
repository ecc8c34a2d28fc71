// The spawn history: records per location, totals, the platform-end queue, chains, junctions,
// reset and the stored form of a prebuilt stretch.

#include "generator/InfiniteObjectPersistence.h"
#include "generator/TrackFixture.h"
#include "platform/core/Log.h"

using namespace Velmora;
using namespace Velmora::TrackTest;
using Game::ObjectLocation;
using Game::ObjectType;
using InfiniteObjects::InfiniteObject;

namespace {

// Gives each test a catalogue of two platforms, one scenery piece and one obstacle, with Place
// standing in for the generator's own placing.
class History : public TrackFixture {
protected:
    void SetUp() override {
        TrackFixture::SetUp();
        // The tests use object indices as bare numbers, and these four calls fix them: p0 is 0, p1
        // is 1, s0 is 2 and o0 is 3.
        Platform("p0");
        Platform("p1");
        Scenery("s0");
        Piece("o0", ObjectType::Obstacle);
        InitCatalogue();
    }
    // Places a copy of platform `local` at a location as the generator does: newest on top.
    InfiniteObject* Place(int local, ObjectLocation at, float length = 10, bool scene = false) {
        ObjectType type = scene ? ObjectType::Scene : ObjectType::Platform;
        InfiniteObject* copy = manager->ObjectFromPool(local, type);
        copy->Activate();
        InfiniteObject* previous =
            history->ObjectSpawned(manager->LocalIndexToObjectIndex(local, type), 0, at, 0, type, copy);
        // ObjectSpawned hands back the piece that was newest until now, and it goes under the new
        // copy. The first piece at a location has no such predecessor, so it is also the bottom of
        // its chain.
        if (previous)
            previous->SetInfiniteObjectParent(copy);
        else
            history->SetBottomInfiniteObject(at, scene, copy);
        // The length is added only after the piece is recorded, so a piece is recorded at the
        // distance where it starts: the second of two platforms of length 10 is recorded at 10,
        // not 20.
        history->AddTotalDistance(length, at, scene, 0);
        return copy;
    }
};

TEST_F(History, FirstPlacementsStartTheCounters) {
    EXPECT_EQ(history->GetObjectTypeSpawnIndex(ObjectType::Platform), -1);
    EXPECT_EQ(history->GetObjectSpawnIndex(1), -1);
    EXPECT_FLOAT_EQ(history->GetLastObjectTypeSpawnDistance(ObjectType::Platform), -1);
    Place(1, ObjectLocation::Center);
    EXPECT_EQ(history->GetObjectTypeSpawnIndex(ObjectType::Platform), 0);
    EXPECT_EQ(history->GetObjectSpawnIndex(1), 0);
    EXPECT_EQ(history->GetLastLocalIndex(ObjectType::Platform), 1);
    Place(0, ObjectLocation::Center);
    // Template 0 is the second platform placed, so its index is 1: the counter runs over the
    // platforms of a location, not over the copies of one template.
    EXPECT_EQ(history->GetObjectSpawnIndex(0), 1);
    EXPECT_FLOAT_EQ(history->GetSpawnDistance(0), 10);
    EXPECT_FLOAT_EQ(history->GetTotalDistance(false), 20);
    // Another location keeps its own records.
    history->SetActiveLocation(ObjectLocation::Left);
    // The queries without a location argument read the active one, so after the switch to Left
    // they find nothing placed.
    EXPECT_EQ(history->GetObjectTypeSpawnIndex(ObjectType::Platform), -1);
    EXPECT_FLOAT_EQ(history->GetTotalDistance(false), 0);
    // A collidable is recorded with its offset along the platform, and makes no chain.
    EXPECT_EQ(history->ObjectSpawned(3, 3.5f, ObjectLocation::Center, 0, ObjectType::Obstacle, nullptr),
              nullptr);
    // The obstacle was recorded at Center, so that location has to be active again before its
    // distance is read: track total 20 plus offset 3.5 gives 23.5.
    history->SetActiveLocation(ObjectLocation::Center);
    EXPECT_FLOAT_EQ(history->GetSpawnDistance(3), 23.5f);
}

TEST_F(History, TotalsAreCutToThousandthsAndSceneryMeetsTheTrack) {
    // The digits after the third decimal are dropped, not rounded: 1.0009 becomes 1.000, where
    // rounding would give 1.001.
    history->AddTotalDistance(1.0009f, ObjectLocation::Center, false, 0);
    EXPECT_FLOAT_EQ(history->GetTotalDistance(false), 1.0f);
    history->AddTotalDistance(9, ObjectLocation::Center, false, 0);
    struct Case {
        float scenery;
        float expected;
    } cases[] = {{9.95f, 10}, {9.8f, 9.8f}};
    // Scenery that ends within 0.1 of the track's end is moved onto it, so 9.95 becomes 10, while
    // 9.8 is 0.2 short and stays as it is.
    for (const auto& c : cases) {
        // Clears both totals, which would otherwise carry over from the lines above and from the
        // previous case.
        history->SaveObjectsReset();
        history->AddTotalDistance(10, ObjectLocation::Center, false, 0);
        history->AddTotalDistance(c.scenery, ObjectLocation::Center, true, 0);
        EXPECT_FLOAT_EQ(history->GetTotalDistance(true), c.expected) << c.scenery;
    }
}

TEST_F(History, TheQueueLetsScenerySeeWhichPlatformItStandsBeside) {
    // Each platform addition queues its end distance with its section, here 10 with section 3 and
    // then 20 with section 4.
    history->AddTotalDistance(10, ObjectLocation::Center, false, 3);
    history->AddTotalDistance(10, ObjectLocation::Center, false, 4);
    EXPECT_EQ(history->GetFirstPlatformSection(), 3);
    history->AddTotalDistance(9.95f, ObjectLocation::Center, true, 0);
    EXPECT_EQ(history->GetFirstPlatformSection(), 4); // within 0.1 of the first end
    // Both remaining ends passed by one addition go one per addition.
    history->AddTotalDistance(10, ObjectLocation::Center, false, 5);
    // Scenery is now at about 35, past the ends at 20 and 30, yet only the end at 20 leaves the
    // queue, which puts section 5 in front.
    history->AddTotalDistance(25, ObjectLocation::Center, true, 0);
    EXPECT_EQ(history->GetFirstPlatformSection(), 5);
    // The length hardly matters here: the call itself takes the overdue end at 30, and an empty
    // queue answers -1 for both section and index.
    history->AddTotalDistance(0.001f, ObjectLocation::Center, true, 0);
    EXPECT_EQ(history->GetFirstPlatformSection(), -1);
    EXPECT_EQ(history->GetFirstPlatformIndex(), -1);
}

TEST_F(History, ChainsHangUnderTheNewestAndLeaveOldestFirst) {
    InfiniteObject* a = Place(0, ObjectLocation::Center);
    InfiniteObject* b = Place(1, ObjectLocation::Center);
    InfiniteObject* c = Place(0, ObjectLocation::Center);
    EXPECT_EQ(history->GetTopInfiniteObject(ObjectLocation::Center, false), c);
    EXPECT_EQ(history->GetBottomInfiniteObject(ObjectLocation::Center, false), a);
    // The links run from old to new: a hangs under b and b under c, so the parent of a piece is
    // the one laid after it.
    EXPECT_EQ(a->transform().parent(), &b->transform());
    EXPECT_EQ(b->transform().parent(), &c->transform());
    // Moving the newest moves them all.
    c->transform().SetPosition(c->transform().position() + Platform::Vector3(0, 0, -5));
    EXPECT_FLOAT_EQ(a->transform().position().z, -5);
    for (InfiniteObject* expected : {a, b, c}) {
        InfiniteObject* bottom = history->GetBottomInfiniteObject(ObjectLocation::Center, false);
        EXPECT_EQ(bottom, expected);
        // The removal comes first, while the piece is still linked to the next one up; Deactivate
        // then takes it out of the chain and back under the catalogue.
        history->ObjectRemoved(ObjectLocation::Center, false);
        bottom->Deactivate();
    }
    EXPECT_EQ(history->GetTopInfiniteObject(ObjectLocation::Center, false), nullptr);
}

TEST_F(History, ATurnMovesTheBranchToTheCentreAndLeavesTheRestBehind) {
    InfiniteObject* c0 = Place(0, ObjectLocation::Center);
    Place(1, ObjectLocation::Center); // a junction, say
    // Hands the centre's records to the side locations, so that a branch goes on counting from the
    // junction. Without it Right would start from a total of 0 and indices of -1.
    history->ResetTurnCount();
    history->SetActiveLocation(ObjectLocation::Right);
    EXPECT_FLOAT_EQ(history->GetTotalDistance(false), 20);
    EXPECT_FLOAT_EQ(history->GetTotalDistance(true), 20); // the track total, not the scenery's
    EXPECT_EQ(history->GetObjectSpawnIndex(0), 0);
    // The branch continues from the 20 it was given, so its total becomes 25, and this is the
    // third platform counted, index 2.
    InfiniteObject* r0 = Place(1, ObjectLocation::Right, 5);
    history->SetActiveLocation(ObjectLocation::Center);

    history->Turn(ObjectLocation::Right);
    EXPECT_FLOAT_EQ(history->GetTotalDistance(false), 25);
    EXPECT_EQ(history->GetObjectSpawnIndex(1), 2);
    EXPECT_EQ(history->GetObjectSpawnIndex(0), 0); // never placed on the branch: kept
    EXPECT_EQ(history->GetTopInfiniteObject(ObjectLocation::Center, false), r0);
    EXPECT_EQ(history->GetBottomInfiniteObject(ObjectLocation::Center, false), r0);
    EXPECT_EQ(history->GetTopInfiniteObject(ObjectLocation::Right, false), nullptr);
    // Nothing on the left: the leftover chain starts at the old centre's bottom.
    EXPECT_EQ(history->GetBottomTurnInfiniteObject(false), c0);
    history->TurnObjectRemoved(false);
    // With c0 released, the bottom moves up to the junction piece that was laid after it.
    EXPECT_NE(history->GetBottomTurnInfiniteObject(false), c0);
}

TEST_F(History, PiecesLeftBehindTwoJunctionsAreAllReleasedInTurn) {
    // First junction: the centre c0 c1, the left l0 (not taken), the right r0 (taken).
    InfiniteObject* c0 = Place(0, ObjectLocation::Center);
    Place(1, ObjectLocation::Center);
    history->ResetTurnCount();
    InfiniteObject* l0 = Place(0, ObjectLocation::Left);
    InfiniteObject* r0 = Place(0, ObjectLocation::Right);
    // Puts l0 below c0, so that a walk up from the bottom passes l0, c0 and c1 without a gap.
    l0->SetInfiniteObjectParent(c0); // as the generator hangs the untaken branch
    history->Turn(ObjectLocation::Right);
    // Second junction before the first's leftovers are gone: m0 left behind, n0 taken.
    Place(1, ObjectLocation::Center);
    history->ResetTurnCount();
    InfiniteObject* m0 = Place(0, ObjectLocation::Left);
    Place(0, ObjectLocation::Right);
    // Hangs m0 under r0, the oldest piece of the present centre, just as l0 was hung under c0 at
    // the first junction.
    m0->SetInfiniteObjectParent(r0);
    history->Turn(ObjectLocation::Right);
    int reached = 0;
    // Walks from the oldest leftover up through the parents. Had the second turn lost the
    // leftovers of the first, the walk would count only m0, r0 and r1.
    for (InfiniteObject* p = history->GetBottomTurnInfiniteObject(false); p; p = p->GetInfiniteObjectParent())
        ++reached;
    EXPECT_EQ(reached, 6); // l0 c0 c1 m0 r0 r1
    // Scenery only on the untaken branch: its chain is still released from its bottom.
    InfiniteObject* scenery = Place(0, ObjectLocation::Left, 10, true);
    history->Turn(ObjectLocation::Right);
    EXPECT_EQ(history->GetBottomTurnInfiniteObject(true), scenery);
    // The chain holds one piece, which is therefore its bottom and its top at once.
    EXPECT_EQ(history->GetTopTurnInfiniteObject(true), scenery);
}

TEST_F(History, AResetGathersEverythingUnderOneRoot) {
    InfiniteObject* a = Place(0, ObjectLocation::Center);
    InfiniteObject* s = Place(0, ObjectLocation::Center, 10, true);
    InfiniteObject* b = Place(1, ObjectLocation::Center);
    history->SaveObjectsReset();
    // The root is the newest platform, although scenery was placed as well.
    EXPECT_EQ(history->GetSavedInfiniteObjects(), b);
    EXPECT_TRUE(a->transform().IsChildOf(&b->transform()));
    // Scenery has a chain of its own, so s has no link to b until the reset hangs it there.
    EXPECT_TRUE(s->transform().IsChildOf(&b->transform()));
    EXPECT_FLOAT_EQ(history->GetTotalDistance(false), 0);
    EXPECT_EQ(history->GetObjectSpawnIndex(0), -1);
    EXPECT_EQ(history->GetTopInfiniteObject(ObjectLocation::Center, false), nullptr);
    // With nothing placed there is no root.
    history->SaveObjectsReset();
    // The root of the earlier reset is not kept: each reset works out its root from what is placed
    // at that moment.
    EXPECT_EQ(history->GetSavedInfiniteObjects(), nullptr);
}

TEST_F(History, AResetAfterATurnWithAnEmptyCentreUsesTheLeftoverTop) {
    Place(0, ObjectLocation::Center);
    InfiniteObject* top = Place(1, ObjectLocation::Center);
    // The turn moves both pieces to the leftovers and puts nothing in their place, so the root can
    // no longer be found at the centre.
    history->Turn(ObjectLocation::Left); // the left branch is empty
    ASSERT_EQ(history->GetTopInfiniteObject(ObjectLocation::Center, false), nullptr);
    history->SaveObjectsReset();
    EXPECT_EQ(history->GetSavedInfiniteObjects(), top);
}

TEST_F(History, TheStoredFormRestoresEveryRecord) {
    Place(0, ObjectLocation::Center);
    Place(1, ObjectLocation::Center);
    history->ResetTurnCount();
    Place(0, ObjectLocation::Left, 7);
    // A collidable on the right at angle 90, so that the stored form has to carry more than
    // platform records and more than one location.
    history->ObjectSpawned(3, 2, ObjectLocation::Right, 90, ObjectType::Obstacle, nullptr);
    history->DidSpawnSectionTranition(ObjectLocation::Right, true);
    history->SetPreviousSection(ObjectLocation::Left, false, 3);
    auto* record =
        Platform::GameObject::Create("stretch")->AddComponent<InfiniteGenerator::InfiniteObjectPersistence>();
    history->SaveInfiniteObjectPersistence(*record);

    // Empties the live history, so that whatever is found after the load can only have come from
    // the record.
    history->SaveObjectsReset();
    ASSERT_TRUE(history->LoadInfiniteObjectPersistence(*record));
    auto* again =
        Platform::GameObject::Create("again")->AddComponent<InfiniteGenerator::InfiniteObjectPersistence>();
    // Saving the restored history a second time lets the two records be compared list by list,
    // without a query for every entry.
    history->SaveInfiniteObjectPersistence(*again);
    EXPECT_EQ(again->objectSpawnIndex, record->objectSpawnIndex);
    EXPECT_EQ(again->objectTypeSpawnIndex, record->objectTypeSpawnIndex);
    EXPECT_EQ(again->lastLocalIndex, record->lastLocalIndex);
    EXPECT_EQ(again->lastObjectSpawnDistance, record->lastObjectSpawnDistance);
    EXPECT_EQ(again->latestObjectTypeSpawnDistance, record->latestObjectTypeSpawnDistance);
    // The lists run Center, Left, Right: both sides took over 20 from the centre at
    // ResetTurnCount, and Left then gained 7.
    EXPECT_EQ(again->totalDistance, (std::vector<float>{20, 27, 20}));
    EXPECT_EQ(again->previousPlatformSection, (std::vector<int>{0, 3, 0}));
    EXPECT_EQ(again->spawnedSceneSectionTransition, (std::vector<int>{0, 0, 1}));
    // The last platform at the centre was template 1, so 0 here shows that the locations were not
    // mixed up.
    EXPECT_EQ(history->GetLastLocalIndex(ObjectLocation::Left, ObjectType::Platform), 0);

    // A record made for another catalogue is refused and changes nothing.
    Platform::LogCapture log;
    // One entry fewer than the catalogue has templates, which is enough for the record to be
    // refused.
    record->objectSpawnIndex.pop_back();
    EXPECT_FALSE(history->LoadInfiniteObjectPersistence(*record));
    EXPECT_TRUE(log.Contains("made for another set of templates"));
    EXPECT_FLOAT_EQ(history->GetTotalDistance(false), 20);
}

} // namespace
