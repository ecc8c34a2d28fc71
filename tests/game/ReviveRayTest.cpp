/*
 * Checks that a paid revive looks for a platform at the player's place and restarts the run on top
 * of it. OfferRevive brings a run to the revive panel, then TryRevive begins the search, which
 * goes on over the following frames until a platform is found.
 */
#include "RunFixture.h"

#include "platform/core/Layers.h"

namespace Velmora::Testing {
namespace {

class ReviveRayTest : public RunFixture {
protected:
    GameObject* Box(const char* name, const char* layer, Vector3 centre, Vector3 size) {
        GameObject* go = GameObject::Create(name);
        go->SetLayer(Layers::NameToLayer(layer));
        go->transform().SetPosition(centre);
        go->AddComponent<BoxCollider>()->SetSize(size);
        return go;
    }
    void OfferRevive() {
        // Equals the default revive cost, so paying leaves 0 coins. It is stored before Load,
        // which brings up the data manager.
        Preferences::SetInt("SecondaryCoins", 5);
        Load();
        game->StartGame(false);
        Player()->transform().SetPosition({1, 7, 30});
        EndRun();
        ASSERT_EQ(gui->GetGUIState(), GUIState::Revive);
        Journal().clear();
    }
};

TEST_F(ReviveRayTest, TheFirstRayFindsThePlatformAndTheRunRestartsThatFrame) {
    OfferRevive();
    // Top face at y = 2; a wall above it on another layer is not what the ray looks for.
    Box("Platform", "Platform", {1, 1.5f, 30}, {6, 1, 20});
    Box("Overhang", "Obstacle", {1, 12, 30}, {6, 1, 6});
    Step();
    game->TryRevive();
    EXPECT_FALSE(game->IsGameActive());
    Step();
    EXPECT_TRUE(game->IsGameActive());
    EXPECT_EQ(CountOf("generator.PrepareForRevive"), 1);
    // Platform top + capsule centre (1) + clearance (0.5).
    Vector3 p = Player()->transform().position();
    EXPECT_NEAR(p.y, 3.5f, 1e-3f);
    EXPECT_EQ(p.x, 1.0f);
    EXPECT_EQ(p.z, 30.0f);
    EXPECT_EQ(data->GetTotalCoins(false), 0);
}

TEST_F(ReviveRayTest, APlatformLaidByALaterPreparationIsFoundOnThatTry) {
    OfferRevive();
    generator->onPrepare = [this](int prepares) {
        // The argument counts earlier preparations, so 2 means the third call: the first try and
        // two repeats.
        if (prepares == 2) Box("Platform", "Platform", {1, -1, 30}, {6, 2, 20});
    };
    game->TryRevive();
    Step(2);
    EXPECT_FALSE(game->IsGameActive());
    Step();
    EXPECT_TRUE(game->IsGameActive());
    EXPECT_EQ(CountOf("generator.PrepareForRevive(true)"), 2);
    // The top face is at -1 + 1 = 0, plus 1 and 0.5.
    EXPECT_NEAR(Player()->transform().position().y, 1.5f, 1e-3f);
}

} // namespace
} // namespace Velmora::Testing
