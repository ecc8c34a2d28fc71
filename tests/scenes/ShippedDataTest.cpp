// The shipped scenes hold game components, so they are checked where the game's types are linked.

#include "platform/core/Engine.h"
#include "platform/data/DataChecker.h"
#include "platform/data/DataPaths.h"
#include "platform/data/DataReport.h"
#include "platform/data/SceneManager.h"

#include <gtest/gtest.h>

using namespace Velmora::Platform;

namespace {

TEST(ShippedData, PassesTheCheck) {
    // $VELMORA_DATA under ctest, else the source tree's data.
    DataReport report = DataChecker::Check(DataPaths::DataDirectory());
    EXPECT_TRUE(report.ok()) << report.ToString();
}

TEST(ShippedData, EveryListedSceneLoads) {
    SceneManager::ForgetCache();
    Engine engine;
    for (int i = 0; i < SceneManager::SceneCount(); ++i) {
        DataReport report;
        EXPECT_TRUE(SceneManager::LoadSceneNow(i, &report)) << report.ToString();
        engine.Step(1.0f / 60);
        EXPECT_EQ(SceneManager::ActiveSceneIndex(), i);
    }
    SceneManager::ForgetCache();
}

} // namespace
