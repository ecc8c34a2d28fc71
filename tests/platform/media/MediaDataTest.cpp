/*
 * Loads MediaExamples.json into a fresh engine for each test, copies templates from it into the
 * scene by name, and steps the engine to compare animation, particle and sound state with expected
 * figures. Loading has to succeed first, since Place searches the engine's template roots. The
 * last test loads one more template from inline text into the same engine and reads the log while
 * its object is created.
 */
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/data/DataLoader.h"
#include "platform/data/DataPaths.h"
#include "platform/media/Animation.h"
#include "platform/media/AudioSource.h"
#include "platform/media/ParticleSystem.h"

#include <gtest/gtest.h>

using namespace Velmora::Platform;

namespace {

class MediaData : public ::testing::Test {
protected:
    // A failed ASSERT here leaves SetUp early. GoogleTest then skips the test body but still runs
    // TearDown, so the log echo is switched on again either way.
    void SetUp() override {
        Log::SetEcho(false);
        std::string text;
        ASSERT_TRUE(DataPaths::ReadFile(DataPaths::DataDirectory() + "/templates/MediaExamples.json", text));
        ASSERT_TRUE(DataLoader::LoadTemplateTexts(engine, {{"MediaExamples.json", text}}, nullptr, report))
            << report.ToString();
    }
    void TearDown() override { Log::SetEcho(true); }
    // Instantiates the first root template whose name matches exactly. With no match it records a
    // failure without ending the test and returns null, so callers assert on the result before
    // using it.
    GameObject* Place(const std::string& name) {
        for (GameObject* root : engine.Templates().Roots())
            if (root->name == name) return Instantiate(*root);
        ADD_FAILURE() << "no template " << name;
        return nullptr;
    }
    Engine engine;
    DataReport report;
};

TEST_F(MediaData, TheShippedCoinSpinsBobsAndSparkles) {
    GameObject* coin = Place("ExampleSpinningCoin");
    ASSERT_NE(coin, nullptr);
    // 0.375 s is a quarter of the 1.5 s loop stepped below, which fits the expected quarter turn
    // of 90 degrees.
    engine.Step(0.375f);
    EXPECT_LT(Quaternion::Angle(coin->transform().localRotation(), Quaternion::Euler(90, 90, 0)), 0.1f);
    EXPECT_NEAR(coin->transform().localPosition().y, 1.125f, 1e-3);
    engine.Step(1.5f);
    EXPECT_LT(Quaternion::Angle(coin->transform().localRotation(), Quaternion::Euler(90, 90, 0)), 0.1f)
        << "one loop later it is where it was";

    auto* glint = coin->GetComponent<ParticleSystem>();
    auto* chime = coin->GetComponent<AudioSource>();
    ASSERT_TRUE(glint && chime);
    EXPECT_FALSE(glint->isPlaying());
    glint->Play();
    chime->Play();
    engine.Step(0.05f);
    EXPECT_EQ(glint->particleCount(), 12);
    EXPECT_TRUE(chime->isPlaying());
    EXPECT_EQ(chime->clip.Get()->name(), "coin");
}

TEST_F(MediaData, TheShippedBarrierFallsApartAndResetsToItsFirstFrame) {
    GameObject* barrier = Place("ExampleCrumblingBarrier");
    ASSERT_NE(barrier, nullptr);
    auto* animation = barrier->GetComponent<Animation>();
    Transform* left = barrier->transform().Find("Left");
    Transform* right = barrier->transform().Find("Right");
    engine.Step(0.1f);
    EXPECT_FALSE(animation->isPlaying());
    EXPECT_TRUE(Vector3::Approximately(left->localPosition(), {-1, 0.5f, 0}));

    animation->Play();
    // Eight steps make 0.8 s, enough for the clip to run out. The pieces must then rest in their
    // last pose.
    for (int i = 0; i < 8; ++i) engine.Step(0.1f);
    EXPECT_FALSE(animation->isPlaying());
    EXPECT_TRUE(Vector3::Approximately(left->localPosition(), {-2.5f, 0.2f, 1}, 1e-3f));
    EXPECT_TRUE(Vector3::Approximately(right->localScale(), {0.6f, 0.6f, 0.6f}, 1e-3f));

    // No engine step runs between these calls, so Sample has to write the first frame to the
    // transforms itself, and Stop must leave that pose in place.
    animation->Rewind();
    animation->Play();
    animation->Sample();
    animation->Stop();
    EXPECT_TRUE(Vector3::Approximately(left->localPosition(), {-1, 0.5f, 0}, 1e-4f));
    EXPECT_TRUE(Vector3::Approximately(right->localScale(), {1, 1, 1}, 1e-4f));
    EXPECT_LT(Quaternion::Angle(right->localRotation(), Quaternion::Identity()), 0.01f);
}

TEST_F(MediaData, ASoundMissingFromTheDataIsReportedWithItsObjectAtCreation) {
    std::string text = R"({"templates": [{"name": "Horn",
        "components": {"AudioSource": {"clip": {"name": "no_such_horn"}}}}]})";
    ASSERT_TRUE(DataLoader::LoadTemplateTexts(engine, {{"horn.json", text}}, nullptr, report));
    // Opened after the load and before Place, so the messages it finds come from creating the
    // object.
    LogCapture log;
    GameObject* horn = Place("Horn");
    ASSERT_NE(horn, nullptr);
    EXPECT_TRUE(log.Contains("sounds/no_such_horn.wav: cannot be opened"));
    EXPECT_TRUE(log.Contains("AudioSource on 'Horn': field clip names sound 'no_such_horn'"));
    EXPECT_FALSE(horn->GetComponent<AudioSource>()->isPlaying());
}

} // namespace
