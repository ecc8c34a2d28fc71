// The shipped scenes hold game components, so they are checked where the game's types are linked.

#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/data/DataChecker.h"
#include "platform/data/DataLoader.h"
#include "platform/data/DataPaths.h"
#include "platform/data/DataReport.h"
#include "platform/data/SceneManager.h"

#include <gtest/gtest.h>

using namespace Velmora::Platform;

namespace {

// The report is streamed into the assertion, so a failure prints what the checker found instead of
// a bare false.
TEST(ShippedData, PassesTheCheck) {
    // $VELMORA_DATA under ctest, else the source tree's data.
    DataReport report = DataChecker::Check(DataPaths::DataDirectory());
    EXPECT_TRUE(report.ok()) << report.ToString();
}

TEST(ShippedData, EveryListedSceneLoads) {
    // The scene cache belongs to the process, so it is dropped before the loop and again after it.
    // That way no scene cached by one test stands in for a fresh load in another.
    SceneManager::ForgetCache();
    Engine engine;
    for (int i = 0; i < SceneManager::SceneCount(); ++i) {
        DataReport report;
        EXPECT_TRUE(SceneManager::LoadSceneNow(i, &report)) << report.ToString();
        // One step after the load lets the scene live through a frame. The index is compared after
        // that step, so a scene that switched away in its first frame would fail too.
        engine.Step(1.0f / 60);
        EXPECT_EQ(SceneManager::ActiveSceneIndex(), i);
    }
    SceneManager::ForgetCache();
}

// A one-object scene setting one field of one component: it must be refused, naming the field.
DataReport Refused(Engine& engine, const std::string& component, const std::string& field,
                   const std::string& value) {
    // The value is pasted in unquoted, so it must be JSON itself, either a number or an object.
    // For Text, fontSize and 100000 the components part becomes {"Text": {"fontSize": 100000}}.
    std::string scene = R"({"objects": [{"name": "X", "components": {")" + component + "\": {\"" + field +
                        "\": " + value + "}}}]}";
    DataReport report;
    EXPECT_FALSE(DataLoader::LoadSceneText(engine, "s.json", scene, "S", 0, nullptr, report)) << scene;
    // The path counts objects from 0, and this scene has one, so the index is fixed. For the
    // example above it is /objects/0/components/Text/fontSize.
    EXPECT_TRUE(report.Contains("/objects/0/components/" + component + "/" + field)) << report.ToString();
    return report;
}

TEST(ShippedData, NumbersThatSizeMemoryOrLoopsAreRefusedOutsideTheirRange) {
    struct Case {
        const char* component;
        const char* field;
        const char* value;
    };
    const Case cases[] = {
        {"ParticleSystem", "maxParticles", "2000000000"},
        {"ParticleSystem", "burstCount", "1000000"},
        {"ParticleSystem", "rateOverTime", "1e9"},
        {"TrafficDensity", "maxExtraCars", "100000"},
        {"StaticData", "characterCount", "-1"},
        {"StaticData", "totalPowerUpLevels", "100000"},
        {"Text", "fontSize", "100000"},
        {"InfiniteObjectManager", "prespawnCache", "1e7"},
    };
    Engine engine;
    for (const Case& c : cases) Refused(engine, c.component, c.field, c.value);
}

TEST(ShippedData, CurvesWhoseSegmentsDoNotFitTogetherAreRefusedByField) {
    struct Case {
        const char* component;
        const char* field;
        const char* curve;
        const char* says;
    };
    // The first curve ends at 50 though it starts at 100. In the second, segment 1 starts at 50
    // while segment 0 runs to 100. The third loops back to index 3 with only segment 0 present,
    // and the fourth has a negative probability.
    const Case cases[] = {
        {"PlayerController", "forwardSpeeds",
         R"({"values": [{"startDistance": 100, "endDistance": 50, "useEndDistance": true}]})",
         "before it starts"},
        {"PlayerController", "forwardSpeeds",
         R"({"values": [{"endDistance": 100, "useEndDistance": true}, {"startDistance": 50}]})",
         "inside segment 0"},
        {"InfiniteObjectGenerator", "noCollidableProbability",
         R"({"values": [{"startValue": 1}], "loop": true, "loopBackToIndex": 3})", "is not a segment"},
        {"AppearanceProbability", "occurProbabilities", R"({"values": [{"startValue": -0.5}]})",
         "startValue"},
    };
    Engine engine;
    // Refused has already checked that the load fails and names the field, so only the reason is
    // left to look for in the report it returns.
    for (const Case& c : cases) EXPECT_TRUE(Refused(engine, c.component, c.field, c.curve).Contains(c.says));
}

} // namespace
