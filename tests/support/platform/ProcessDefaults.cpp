// One test program runs every test in one process, so whatever a test switched is put back before
// the next one starts; each test then sees a fresh program. A game's own state (layers, gravity,
// preferences, input, screen, headset, adverts, log counts, random source...) lives on its engine
// and in the set used before one exists, which starts afresh; what stays process-wide is put back here.

#include "platform/core/EngineLocal.h"
#include "platform/core/Log.h"
#include "platform/data/DataPaths.h"
#include "platform/data/SceneManager.h"
#include "platform/media/AudioClips.h"

#include <gtest/gtest.h>

using namespace Velmora::Platform;

namespace {

class ProcessDefaults : public ::testing::EmptyTestEventListener {
public:
    void OnTestStart(const ::testing::TestInfo&) override {
        ResetFreeLocals();
        DataPaths::SetDataDirectory("");
        SceneManager::ForgetCache();
        // Also forgets the sounds that failed to load, which are otherwise reported only once.
        AudioClips::SetRoot("");
        Log::SetEcho(true);
    }
};

[[maybe_unused]] const bool registered = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new ProcessDefaults);
    return true;
}();

} // namespace
