// The shipped vehicles' looks in the shipped run, for each character: idling in the menu, running,
// leaning into lane changes, pitching up on a jump and bouncing on landing, ducking for a slide, and
// freezing with a pause. Checked by the pose of the vehicle's "Body" over frames.

#include "game/GameManager.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/data/Preferences.h"
#include "platform/data/SceneManager.h"
#include "platform/media/Animation.h"
#include "platform/media/Animator.h"
#include "platform/widgets/Input.h"
#include "player/ChaseController.h"
#include "player/PlayerAnimation.h"
#include "player/PlayerController.h"
#include "ui/GUIManager.h"

#include "ShippedScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

using namespace Velmora::Platform;
using namespace Velmora::Game;
using Velmora::Player::ChaseController;
using Velmora::Player::PlayerAnimation;
using Velmora::Player::PlayerController;

namespace {

class RunLookScene : public ::testing::Test {
protected:
    void TearDown() override { Velmora::Testing::EndShippedScene(); }

    void Load(int character) {
        engine.reset();
        Velmora::Testing::BeginShippedScene(11);
        if (character > 0) {
            Preferences::SetInt("CharacterPurchased" + std::to_string(character), 1);
            Preferences::SetInt("SelectedCharacter", character);
        }
        engine = std::make_unique<Engine>();
        ASSERT_TRUE(SceneManager::LoadSceneNow("RunScene"));
        Step();
        game = GameManager::instance.Get();
        player = PlayerController::instance.Get();
        ASSERT_TRUE(game && player);
        look = player->GetComponent<PlayerAnimation>();
        body = player->transform().Find("Body");
        ASSERT_TRUE(look && body);
        clips = player->GetComponent<Animation>();
        animator = player->GetComponent<Animator>();
        ASSERT_TRUE(look->useMecanim ? animator != nullptr : clips != nullptr);
    }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) engine->Step(1.0f / 60);
    }
    void Press(Key k) {
        Input::InjectKey(k, true);
        Step();
        Input::InjectKey(k, false);
    }
    // Whether the look shows the named clip, or is in (or moving into) the named state.
    bool Shows(const std::string& name) const {
        if (!look->useMecanim) return clips->IsPlaying(name);
        int hash = Animator::StringToHash("Base Layer." + name);
        return animator->GetCurrentAnimatorStateInfo(0).fullPathHash == hash ||
               animator->GetNextAnimatorStateInfo(0).fullPathHash == hash;
    }
    // The body's up and forward in the vehicle's own frame, and its height over the rest pose.
    Vector3 Up() const { return body->localRotation() * Vector3::Up(); }
    Vector3 Forward() const { return body->localRotation() * Vector3::Forward(); }
    float Dip() const { return body->localPosition().y; }
    // The extreme of a measure over the next frames.
    template <typename F> float Most(int frames, F measure, bool lowest = false) {
        float best = lowest ? 1e9f : -1e9f;
        for (int i = 0; i < frames; ++i) {
            Step();
            best = lowest ? std::min(best, measure()) : std::max(best, measure());
        }
        return best;
    }

    std::unique_ptr<Engine> engine;
    GameManager* game = nullptr;
    PlayerController* player = nullptr;
    PlayerAnimation* look = nullptr;
    Transform* body = nullptr;
    Animation* clips = nullptr;
    Animator* animator = nullptr;
};

TEST_F(RunLookScene, EachShippedVehicleIdlesRunsLeansJumpsBouncesDucksAndPauses) {
    for (int character : {0, 1, 2}) {
        SCOPED_TRACE("character " + std::to_string(character));
        Load(character);
        Step(30);
        EXPECT_TRUE(Shows("Idle")) << "the menu shows the vehicle idling";

        game->StartGame(false);
        Step(30);
        EXPECT_TRUE(Shows("Run"));
        if (!look->useMecanim) {
            EXPECT_GT(clips->GetState("Run")->speed, 0) << "the run clip follows the forward speed";
        }
        if (ChaseController* chaser = game->GetChaseController()) {
            auto* chaserClips = chaser->GetComponent<Animation>();
            ASSERT_NE(chaserClips, nullptr);
            EXPECT_TRUE(chaserClips->IsPlaying("Run"));
        }
        GameObject* sky = GameObject::Find("sky");
        ASSERT_NE(sky, nullptr);
        EXPECT_TRUE(sky->GetComponent<Animation>()->isPlaying()) << "the sky moves with the run";

        // Into the lane change: the roof tips the way the vehicle goes, then it sits upright again.
        Press(Key::RightArrow);
        EXPECT_TRUE(Shows("RunRightStrafe"));
        EXPECT_GT(Most(15, [&] { return Up().x; }), 0.05f);
        Step(40);
        EXPECT_LT(std::abs(Up().x), 0.02f);
        Press(Key::LeftArrow);
        EXPECT_TRUE(Shows("RunLeftStrafe"));
        EXPECT_LT(-Most(15, [&] { return -Up().x; }), -0.05f);
        Step(40);

        // The nose lifts on take-off; on landing the body dips and comes back up.
        Press(Key::UpArrow);
        EXPECT_TRUE(player->isJumping);
        EXPECT_TRUE(Shows("RunJump"));
        EXPECT_GT(Most(10, [&] { return Forward().y; }), 0.1f);
        int air = 0;
        while (player->isJumping && air < 120) {
            Step();
            ++air;
        }
        ASSERT_FALSE(player->isJumping);
        EXPECT_LT(Most(
                      20, [&] { return Dip(); }, true),
                  -0.06f);
        Step(40);
        EXPECT_NEAR(Dip(), 0, 0.05f);
        EXPECT_TRUE(Shows("Run"));

        // Ducking for a slide, and up again once it ends.
        Press(Key::DownArrow);
        ASSERT_TRUE(player->isSliding);
        EXPECT_TRUE(Shows("RunSlide"));
        Step(20);
        EXPECT_LT(Dip(), -0.2f);
        EXPECT_LT(body->localScale().y, 0.8f);
        Step(60);
        EXPECT_FALSE(player->isSliding);
        EXPECT_NEAR(Dip(), 0, 0.05f);

        // Paused, the body holds still whatever it was doing.
        Press(Key::RightArrow);
        Step(3);
        game->PauseGame(true);
        Vector3 held = body->localPosition();
        Vector3 tipped = Up();
        Step(30);
        EXPECT_EQ(body->localPosition(), held);
        EXPECT_LT(Vector3::Distance(Up(), tipped), 1e-5f);
        game->PauseGame(false);
        Step(40);
        EXPECT_GT(Vector3::Distance(Up(), tipped), 1e-3f) << "and moves on after the pause";

        // A crash into a low obstacle: the sky stops, the chaser rams, and the vehicle either holds its
        // pose (clip player) or shows the crash (state machine).
        game->GameOver(GameOverType::JumpObstacle, false);
        Step(10);
        EXPECT_FALSE(sky->GetComponent<Animation>()->isPlaying());
        EXPECT_TRUE(look->useMecanim ? Shows("ForwardDeath") : !clips->enabled());
        ChaseController* chaser = game->GetChaseController();
        ASSERT_NE(chaser, nullptr);
        EXPECT_TRUE(chaser->GetComponent<Animation>()->IsPlaying("Attack"));
    }
}

// The store shows each character idling: the clip player's idle clip, or the state machine at rest.
TEST_F(RunLookScene, TheStorePreviewsEachVehicleIdling) {
    Load(0);
    GUIManager* gui = GUIManager::instance.Get();
    ASSERT_NE(gui, nullptr);
    gui->ShowGUI(GUIState::Store);
    for (int character : {0, 1, 2}) {
        SCOPED_TRACE("character " + std::to_string(character));
        GameObject* preview = gui->GetStoreItemPreview();
        ASSERT_NE(preview, nullptr);
        auto* previewLook = preview->GetComponent<PlayerAnimation>();
        ASSERT_NE(previewLook, nullptr);
        Step(10);
        if (previewLook->useMecanim) {
            auto* machine = preview->GetComponent<Animator>();
            ASSERT_NE(machine, nullptr);
            EXPECT_TRUE(machine->enabled());
            EXPECT_EQ(machine->GetFloat("Speed"), 0);
            EXPECT_EQ(machine->GetCurrentAnimatorStateInfo(0).fullPathHash,
                      Animator::StringToHash("Base Layer.Idle"));
        } else {
            auto* previewClips = preview->GetComponent<Animation>();
            ASSERT_NE(previewClips, nullptr);
            EXPECT_TRUE(previewClips->enabled());
            EXPECT_TRUE(previewClips->IsPlaying("Idle"));
        }
        EXPECT_FALSE(previewLook->enabled()) << "the preview's scripts stay off";
        gui->RotateStoreItem(true);
    }
    EXPECT_EQ(PlayerController::instance.Get(), player) << "the run's vehicle stays the player";
}

} // namespace
