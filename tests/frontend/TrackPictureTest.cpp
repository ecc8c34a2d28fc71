// The designers' track picture of the shipped run track: the track is where the picture says and the
// same seed draws the same picture.

#include "frontend/TrackPicture.h"
#include "generator/InfiniteObjectGenerator.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/data/DataPaths.h"
#include "platform/data/Preferences.h"
#include "platform/data/SceneManager.h"

#include <gtest/gtest.h>

using namespace Velmora;

namespace {

Frontend::PixelImage Picture(std::uint64_t seed, float metres) {
    Platform::Engine engine;
    Platform::Random::Seed(seed);
    EXPECT_TRUE(Platform::SceneManager::LoadSceneNow("RunScene"));
    engine.Step(1.0f / 60);
    auto* generator = InfiniteGenerator::InfiniteObjectGenerator::instance.Get();
    if (!generator) return {};
    Frontend::TrackPicture picture(*generator);
    picture.Drive(metres);
    return picture.Draw(1);
}

TEST(TrackPicture, DrawsTheTrackASeedLaysTheSameEveryTime) {
    Platform::DataPaths::SetDataDirectory(Platform::DataPaths::DataDirectory());
    Platform::SceneManager::ForgetCache();
    Platform::Preferences::OpenInMemory();
    Platform::Log::SetEcho(false);
    Frontend::PixelImage a = Picture(3, 400), b = Picture(3, 400), c = Picture(4, 400);
    Platform::Log::SetEcho(true);
    ASSERT_FALSE(a.empty());
    EXPECT_EQ(a.width, b.width);
    EXPECT_EQ(a.rgba, b.rgba);
    EXPECT_NE(a.rgba, c.rgba);
    // The grey of the city road (the opening theme) is there, and more than a few pixels of it.
    int grey = 0;
    for (std::size_t i = 0; i < a.rgba.size(); i += 4)
        grey += a.rgba[i] == 0x5d && a.rgba[i + 1] == 0x62 && a.rgba[i + 2] == 0x6e;
    EXPECT_GT(grey, 300);
    Platform::DataPaths::SetDataDirectory("");
    Platform::SceneManager::ForgetCache();
}

} // namespace
