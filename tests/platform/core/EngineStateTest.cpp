// A game's state lives on its engine: a second engine in the same process (a preview beside the
// game, a test beside another) starts from the defaults and leaves the first one's alone.

#include "platform/core/Behaviour.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Layers.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/data/Preferences.h"
#include "platform/media/AudioListener.h"
#include "platform/physics/Physics.h"
#include "platform/services/Application.h"
#include "platform/services/RewardedVideoAd.h"
#include "platform/services/Screen.h"
#include "platform/services/VrLayer.h"
#include "platform/widgets/Input.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

using namespace Velmora::Platform;

namespace {

// The test calls change twice, first in the game and then in the preview, and compares the texts
// from read. A new case needs a change that shows in the text and a read that alters nothing.
struct StateCase {
    const char* name;
    std::function<void()> change;      // moves the state away from its default
    std::function<std::string()> read; // the state as text
};

const StateCase Cases[] = {
    {"layer names", [] { Layers::SetName(20, "Preview"); }, [] { return Layers::LayerToName(20); }},
    {"gravity",
     [] {
         Physics::SetGravity({0, -1.6f, 0});
     },
     [] { return std::to_string(Physics::gravity().y); }},
    {"layer table", [] { Physics::SetLayerCollision(3, 4, false); },
     [] { return std::to_string(Physics::LayerCollisionMask(3)); }},
    {"preferences", [] { Preferences::SetInt("coin", 77); },
     [] { return std::to_string(Preferences::GetInt("coin", -1)); }},
    {"input", [] { Input::InjectKey(Key::Space, true); },
     [] { return std::to_string(Input::GetKey(Key::Space)); }},
    {"screen", [] { Screen::SetSize(640, 480); }, [] { return std::to_string(Screen::width()); }},
    {"headset", [] { VrLayer::LoadDeviceByName("Cardboard"); }, [] { return VrLayer::loadedDeviceName(); }},
    {"adverts", [] { RewardedVideoAd::Initialize("app-1"); },
     [] { return std::to_string(RewardedVideoAd::initialized()); }},
    {"network", [] { Application::SetInternetReachability(NetworkReachability::NotReachable); },
     [] { return std::to_string(static_cast<int>(Application::internetReachability())); }},
    {"listener volume", [] { AudioListener::SetVolume(0.25f); },
     [] { return std::to_string(AudioListener::volume()); }},
    {"log counts",
     [] {
         Log::SetEcho(false);
         // The other cases write a fixed value, but a counter grows with each change. Were the
         // count shared, the preview's warning would show in the final read as one more than
         // changed.
         Log::Warning("counted by this game");
     },
     [] { return std::to_string(Log::WarningCount()); }},
};

TEST(EngineState, ASecondEngineStartsFromTheDefaultsAndLeavesTheFirstOnesAlone) {
    for (const StateCase& c : Cases) {
        SCOPED_TRACE(c.name);
        Engine game;
        std::string defaults = c.read();
        c.change();
        std::string changed = c.read();
        // This has to stop the test: if the change did not show in the text, both comparisons
        // below would pass even with state shared between engines.
        ASSERT_NE(changed, defaults) << "the case does not change its state";
        {
            // Constructing the preview makes it the current engine, so the same static calls now
            // reach its state. The closing brace destroys it, and the last read is answered by the
            // game again.
            Engine preview;
            EXPECT_EQ(c.read(), defaults);
            c.change();
        }
        EXPECT_EQ(c.read(), changed);
    }
}

TEST(EngineState, EachEngineDrawsFromItsOwnRandomSource) {
    Engine game;
    Random::Seed(99);
    std::uint64_t inPreview = 0;
    {
        Engine preview;
        inPreview = Random::Next();
    }
    // Still the first number after seed 99, as the preview's draw must not have moved the game's
    // source on.
    std::uint64_t inGame = Random::Next();
    Random::Seed(1); // the seed of a source nobody seeded
    EXPECT_EQ(inPreview, Random::Next());
    Random::Seed(99);
    EXPECT_EQ(inGame, Random::Next());
}

TEST(EngineState, WhatIsSetUpBeforeTheEngineIsItsAndStaysReadableAfterIt) {
    // No engine exists yet; the next one built takes over both the seed and the preferences.
    Random::Seed(5);
    Preferences::OpenInMemory();
    Preferences::SetInt("coin", 12);
    std::uint64_t draw;
    {
        Engine game;
        EXPECT_EQ(Preferences::GetInt("coin"), 12);
        draw = Random::Next();
        Preferences::SetInt("coin", 30);
    }
    // Seeding again rewinds the sequence, so the draw made inside the engine must have been the
    // first one after seed 5.
    Random::Seed(5);
    EXPECT_EQ(Random::Next(), draw);
    EXPECT_EQ(Preferences::GetInt("coin"), 30);
}

// Records which engine its hooks ran on.
class EngineProbe : public Behaviour {
    VELMORA_COMPONENT(EngineProbe)
public:
    Engine* seen = nullptr;
    void OnUpdate() override { seen = Engine::Current(); }
};
VELMORA_REGISTER_COMPONENT(EngineProbe)

TEST(EngineState, AnEngineIsCurrentWhileItSteps) {
    Engine game;
    auto* probe = GameObject::Create("Probe")->AddComponent<EngineProbe>();
    // Built second, the preview is current when the game steps. The step must make the game
    // current for its hooks and put the preview back afterwards.
    auto preview = std::make_unique<Engine>();
    game.Step(0.02f);
    EXPECT_EQ(probe->seen, &game);
    EXPECT_EQ(Engine::Current(), preview.get());
}

} // namespace
