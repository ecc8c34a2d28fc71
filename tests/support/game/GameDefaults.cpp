// The game's own process-wide values, put back before every test like the platform's.

#include "shell/SaveManager.h"

#include <gtest/gtest.h>

namespace {

class GameDefaults : public ::testing::EmptyTestEventListener {
public:
    void OnTestStart(const ::testing::TestInfo&) override { Velmora::Game::SaveManager::bestScore = 0; }
};

[[maybe_unused]] const bool registered = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new GameDefaults);
    return true;
}();

} // namespace
