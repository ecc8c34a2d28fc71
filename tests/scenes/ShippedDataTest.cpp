// The shipped scenes hold game components, so they are checked where the game's types are linked.

#include "platform/core/Engine.h"
#include "platform/data/DataChecker.h"
#include "platform/data/DataPaths.h"
#include "platform/data/DataReport.h"
#include "platform/data/SceneManager.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace Velmora::Platform;

namespace {

TEST(ShippedData, PassesTheCheck) {
    const char* dir = std::getenv("VELMORA_DATA");
    ASSERT_TRUE(dir) << "the test runner sets VELMORA_DATA";
    DataReport report = DataChecker::Check(dir);
    EXPECT_TRUE(report.ok()) << report.ToString();
}

TEST(ShippedData, EveryListedSceneLoads) {
    const char* dir = std::getenv("VELMORA_DATA");
    ASSERT_TRUE(dir);
    DataPaths::SetDataDirectory(dir);
    SceneManager::ForgetCache();
    Engine engine;
    for (int i = 0; i < SceneManager::SceneCount(); ++i) {
        DataReport report;
        EXPECT_TRUE(SceneManager::LoadSceneNow(i, &report)) << report.ToString();
        engine.Step(1.0f / 60);
        EXPECT_EQ(SceneManager::ActiveSceneIndex(), i);
    }
    DataPaths::SetDataDirectory("");
    SceneManager::ForgetCache();
}

} // namespace
