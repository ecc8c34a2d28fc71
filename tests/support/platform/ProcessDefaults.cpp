// One test program runs every test in one process, so whatever a test switched on the platform's
// process-wide state is put back before the next one starts; each test then sees a fresh program.

#include "platform/core/Layers.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/data/DataPaths.h"
#include "platform/data/Preferences.h"
#include "platform/data/SceneManager.h"
#include "platform/media/AudioClips.h"
#include "platform/media/AudioListener.h"
#include "platform/physics/Physics.h"
#include "platform/services/Application.h"
#include "platform/services/RewardedVideoAd.h"
#include "platform/services/Screen.h"
#include "platform/services/VrLayer.h"
#include "platform/widgets/Input.h"
#include "platform/widgets/InputEvent.h"

#include <gtest/gtest.h>

using namespace Velmora::Platform;

namespace {

class ProcessDefaults : public ::testing::EmptyTestEventListener {
public:
    // Read before any test runs, so the defaults stay the platform's own.
    ProcessDefaults() : gravity_(Physics::gravity()), volume_(AudioListener::volume()) {}

    void OnTestStart(const ::testing::TestInfo&) override {
        DataPaths::SetDataDirectory("");
        SceneManager::ForgetCache();
        // Also forgets the sounds that failed to load, which are otherwise reported only once.
        AudioClips::SetRoot("");
        AudioListener::SetVolume(volume_);
        Layers::ResetToDefaults();
        Physics::ResetLayerCollisions();
        Physics::SetGravity(gravity_);
        // The next use opens a fresh in-memory store.
        Preferences::Close();
        Input::ResetToDefaults();
        DeviceInput::ResetToDefaults();
        Preferences::SetWriteListener(nullptr);
        Screen::ResetToDefaults();
        VrLayer::ResetToDefaults();
        RewardedVideoAd::ResetToDefaults();
        Application::ResetToDefaults();
        Log::SetEcho(true);
        Log::ResetCounts();
        // The start state of a program that was given no seed.
        Random::Seed(1);
    }

private:
    Vector3 gravity_;
    float volume_;
};

[[maybe_unused]] const bool registered = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new ProcessDefaults);
    return true;
}();

} // namespace
