/*
 * Runs coins and power-up pickups through real contacts with the runner and checks what is
 * counted, when, and where the piece ends up. A piece is copied from a template, placed on a
 * platform and carried to the runner by Drive, which moves the platforms and not the runner. A
 * touched coin becomes a child of the runner, flies to it, is counted on arrival and goes back to
 * its pool. Template fields must be set before the copy is made. Tests that loop over cases call
 * Fresh and clear the platform list before loading again, because MakePlatform appends to that
 * list.
 */
#include "CollidableFixture.h"

namespace Velmora::Testing {
namespace {

class CoinTest : public CollidableFixture {
protected:
    GameObject* coinTemplate = nullptr;
    GameObject* magnet = nullptr;

    // Hides the base version rather than overriding it, and lays two platforms by default instead
    // of three. The coin template exists only after this call, so Coin must come later.
    void LoadTrack(int count = 2) {
        CollidableFixture::LoadTrack(count);
        coinTemplate = Template<CoinObject>("Coin", "Coin", {0.8f, 0.8f, 0.2f});
    }
    // The type is written to the shared template just before copying, so each call sets it again
    // and an earlier secondary coin does not affect the next. Lane mask 2 is the centre lane,
    // where the runner meets the coin.
    CoinObject* Coin(PlatformObject* on, float along, int laneMask = 2, CoinType type = CoinType::Primary) {
        coinTemplate->GetComponent<CoinObject>()->coinType = type;
        return Place<CoinObject>(*coinTemplate, on, along, laneMask);
    }
    // The volume the runner carries while the magnet runs: three lanes wide.
    void Magnet() {
        magnet = GameObject::Create("Coin Magnet", &Runner());
        magnet->SetLayer(Layers::NameToLayer("CoinMagnet"));
        auto* box = magnet->AddComponent<BoxCollider>();
        box->SetTrigger(true);
        // With lanes 2 apart the box is 7 wide, from -3.5 to 3.5. A side coin is centred 2 out and
        // reaches 2.4, so it lies well inside.
        box->SetSize({3 * LaneWidth + 1, 2, 4});
        box->SetCenter({0, 1, 0});
    }
    int Primary() const { return data->GetLevelCoins(true); }
};

TEST_F(CoinTest, ATouchedCoinFliesToThePlayerAndCountsOnceWhenItGetsThere) {
    LoadTrack();
    CoinObject* coin = Coin(platforms[0], 3);
    ASSERT_TRUE(DriveUntil([&] { return coin->IsCollecting(); }));
    // Hanging from the runner, the coin no longer depends on the platform it stood on.
    EXPECT_EQ(coin->transform().parent(), &Runner());
    EXPECT_EQ(Primary(), 0); // not before it arrives
    // Step moves no platforms, so these ten frames are flight time only.
    Step(10);
    EXPECT_FALSE(coin->IsCollecting());
    EXPECT_EQ(Primary(), 1);
    EXPECT_EQ(gui->GetInGameCoinCount(true), 1);
    EXPECT_EQ(CountOf("player.CoinCollected(primary)"), 1);
    EXPECT_FALSE(coin->IsActive());
    // Place made the pool its parent before Orient put it on the platform, and that is where it
    // returns.
    EXPECT_EQ(coin->transform().parent(), &pool->transform());
    // Driving on shows that the released coin is not picked up a second time.
    Drive(1);
    EXPECT_EQ(Primary(), 1);
}

TEST_F(CoinTest, TheValueIsFixedAtTheTouch) {
    struct Case {
        bool doubleAtTouch;
        bool endsInFlight;
        int value;
    };
    for (Case c : {Case{false, false, 1}, Case{true, false, 2}, Case{true, true, 2}}) {
        SCOPED_TRACE(testing::Message() << c.doubleAtTouch << c.endsInFlight);
        Fresh();
        platforms.clear();
        LoadTrack();
        if (c.doubleAtTouch) game->ActivatePowerUp(PowerUpTypes::DoubleCoin, true);
        CoinObject* coin = Coin(platforms[0], 3);
        ASSERT_TRUE(DriveUntil([&] { return coin->IsCollecting(); }));
        // The doubling ends after the touch and before the arrival. The coin still pays 2, so its
        // value is not worked out again when it lands.
        if (c.endsInFlight) powerUps->DeactivatePowerUp();
        Step(10);
        EXPECT_EQ(coin->GetCoinValue(), c.value);
        EXPECT_EQ(Primary(), c.value);
    }
}

TEST_F(CoinTest, ASecondaryCoinCountsAsSecondaryAndPlaysItsOwnEffect) {
    LoadTrack();
    Coin(platforms[0], 3, 2, CoinType::Secondary);
    // Half a second at 10 units a second carries the track 5 units, past the coin at 3 with time
    // left for its flight.
    Drive(0.5f);
    EXPECT_EQ(data->GetLevelCoins(false), 1);
    EXPECT_EQ(Primary(), 0);
    EXPECT_EQ(Journal().back(), "player.CoinCollected(secondary)");
}

TEST_F(CoinTest, TheMagnetCollectsFromTheSideLanesAndACoinTouchedByBothCountsOnce) {
    struct Case {
        bool magnet;
        int collected; // of the left, centre and right coins
    };
    for (Case c : {Case{false, 1}, Case{true, 3}}) {
        SCOPED_TRACE(c.magnet);
        Fresh();
        platforms.clear();
        LoadTrack();
        if (c.magnet) Magnet();
        std::vector<CoinObject*> coins = {Coin(platforms[0], 6, 1), Coin(platforms[0], 6, 2),
                                          Coin(platforms[0], 6, 4)};
        EXPECT_EQ(coins[0]->transform().position().x, -LaneWidth);
        EXPECT_EQ(coins[2]->transform().position().x, LaneWidth);
        // The track moves 12 units, taking the coins at 6 through the magnet's volume and past the
        // runner.
        Drive(1.2f);
        EXPECT_EQ(Primary(), c.collected);
        for (CoinObject* coin : coins) EXPECT_FALSE(coin->IsCollecting());
        // The centre coin is met by both the magnet and the runner, yet the total is 3 and not 4.
        EXPECT_EQ(CountOf("player.CoinCollected"), c.collected);
    }
}

TEST_F(CoinTest, CollectingTwiceInOneFrameOrReleasingThePlatformMidFlightStillCountsOnce) {
    LoadTrack();
    CoinObject* coin = Coin(platforms[0], 8);
    // The magnet's call and the coin's own contact in the same frame.
    InFrame([&] {
        coin->CollectCoin();
        coin->CollectCoin();
    });
    Drive(0.1f);
    // The platform is released while the coin is still on its way.
    CoinObject* flying = Coin(platforms[0], 3);
    ASSERT_TRUE(DriveUntil([&] { return flying->IsCollecting(); }));
    platforms[0]->Deactivate();
    // Releasing a platform releases what stands on it, but this coin moved to the runner when
    // touched and is passed over.
    EXPECT_TRUE(flying->IsActive());
    StepSeconds(1);
    // One for each of the two coins: neither the doubled call nor the released platform adds or
    // loses any.
    EXPECT_EQ(Primary(), 2);
    EXPECT_FALSE(flying->IsActive());
}

TEST_F(CoinTest, ACoinTouchedAsThePlayerQuitsIsBankedOnce) {
    LoadTrack();
    CoinObject* coin = Coin(platforms[0], 3);
    ASSERT_TRUE(DriveUntil([&] { return coin->IsCollecting(); }));
    game->PauseGame(true);
    game->BackToMainMenu(false);
    // Quitting does not cut the flight short, so the coin has not been banked yet.
    EXPECT_EQ(Preferences::GetInt("Coins"), 0);
    StepSeconds(0.5f);
    // The coin arrives after the quit and goes into the saved total. Quitting again below must
    // leave that at 1, or the same coin would be banked twice.
    EXPECT_EQ(Preferences::GetInt("Coins"), 1);
    game->BackToMainMenu(false);
    EXPECT_EQ(Preferences::GetInt("Coins"), 1);
}

TEST_F(CoinTest, SpinStartsAfterItsDelayAndAPauseRestartsItAtOnce) {
    struct Case {
        float rotationSpeed, rotationDelay;
        bool enabled, spinsAfterDelay;
    };
    for (Case c : {Case{0, 0, false, false}, Case{2, 0, true, true}, Case{3, 1, true, true}}) {
        SCOPED_TRACE(testing::Message() << c.rotationSpeed << " after " << c.rotationDelay);
        Fresh();
        platforms.clear();
        LoadTrack();
        auto* t = coinTemplate->GetComponent<CoinObject>();
        t->rotationSpeed = c.rotationSpeed;
        t->rotationDelay = c.rotationDelay;
        // Well ahead on the second platform, and the track stays still, so the runner does not
        // touch it while its spin is measured.
        CoinObject* coin = Coin(platforms[1], 10);
        // The enabled state is read after one frame; a coin with no rotation speed has switched
        // itself off by then.
        Step();
        EXPECT_EQ(coin->enabled(), c.enabled);
        float yaw = coin->transform().eulerAngles().y;
        Step(5);
        // The five frames above fall within the one-second delay, so the yaw must not have changed
        // at all before the wait.
        if (c.rotationDelay > 0) {
            EXPECT_FALSE(coin->CanRotate());
            EXPECT_EQ(coin->transform().eulerAngles().y, yaw);
            StepSeconds(c.rotationDelay);
        }
        EXPECT_EQ(coin->CanRotate(), c.spinsAfterDelay);
        yaw = coin->transform().eulerAngles().y;
        Step(10);
        // The speed is in degrees per frame: at 3, ten frames add 30. The fmod brings the sum back
        // under 360, the range in which the angle is read.
        EXPECT_NEAR(coin->transform().eulerAngles().y, std::fmod(yaw + 10 * c.rotationSpeed, 360.0f), 1e-2f);
    }
}

// A coin with a look (children) turns the look by its speed each frame; the coin, and with it its
// trigger box, stays as placed, so the spin never moves anything in the physics world.
TEST_F(CoinTest, ACoinsLookTurnsAndItsTriggerBoxStaysAsPlaced) {
    LoadTrack();
    GameObject* face = engine->Templates().CreateObject("Face", &coinTemplate->transform());
    // The look is tipped over, so turning about its own axis and about the coin's vertical give
    // different results. The expected value puts the 30 degree turn on the left, which means the
    // vertical.
    face->transform().SetLocalRotation(Quaternion::Euler(90, 0, 0));
    coinTemplate->GetComponent<CoinObject>()->rotationSpeed = 3;
    CoinObject* coin = Coin(platforms[1], 10);
    Step();
    const Transform& look = *coin->transform().GetChild(0);
    Quaternion placed = coin->transform().rotation(), before = look.localRotation();
    Step(10);
    EXPECT_EQ(coin->transform().rotation(), placed);
    Quaternion expected = Quaternion::Euler(0, 30, 0) * before;
    Quaternion after = look.localRotation();
    // A quaternion and its negative describe the same rotation, so the absolute dot product is
    // compared with 1 rather than the components with each other.
    float dot =
        std::fabs(after.x * expected.x + after.y * expected.y + after.z * expected.z + after.w * expected.w);
    EXPECT_NEAR(dot, 1, 1e-5f);
}

// Far ahead a coin's trigger box sleeps, out of the physics world; it wakes while still beyond a
// shot's reach, and the runner takes it as any other.
TEST_F(CoinTest, AFarCoinsTriggerSleepsUntilTheRunnerComesNearAndIsTakenAsAnyOther) {
    LoadTrack();
    PlatformObject* far = MakePlatform(160);
    // Drive moves only the platforms in this list; left out, the far one would never come nearer.
    platforms.push_back(far);
    CoinObject* coin = Coin(far, 5);
    EXPECT_TRUE(coin->TriggerAwake()) << "awake when placed, until it looks";
    Step();
    EXPECT_FALSE(coin->TriggerAwake());
    // Negative means not woken yet, so only the first distance at which the trigger is awake gets
    // recorded.
    float wokeAt = -1;
    // Eight seconds at 30 units a second cover 240 units, enough for a coin that starts 165 away.
    // The default 3 seconds at 10 would cover only 30.
    ASSERT_TRUE(DriveUntil(
        [&] {
            float distance = (coin->transform().position() - Runner().position()).Magnitude();
            if (wokeAt < 0 && coin->TriggerAwake()) wokeAt = distance;
            return coin->IsCollecting();
        },
        8, 30));
    EXPECT_GT(wokeAt, 80) << "awake well before a shot could reach it";
    EXPECT_LE(wokeAt, CoinObject::WakeDistance);
}

// On a piece that tilts (a ramp) the coin still turns about the world's vertical, not its own.
TEST_F(CoinTest, OnATiltedPieceTheSpinIsAboutTheWorldsVertical) {
    LoadTrack();
    coinTemplate->GetComponent<CoinObject>()->rotationSpeed = 3;
    CoinObject* coin = Coin(platforms[1], 10);
    // Tilted after the coin is placed, so the coin takes on the slope as the platform's child.
    platforms[1]->transform().SetRotation(Quaternion::Euler(25, 40, 0));
    Step();
    Quaternion before = coin->transform().rotation();
    Step();
    // The turn multiplies from the left, which applies it in world axes; on the right it would
    // follow the slope. One frame at speed 3 gives 3 degrees.
    Quaternion expected = Quaternion::Euler(0, 3, 0) * before;
    Quaternion after = coin->transform().rotation();
    float dot =
        std::fabs(after.x * expected.x + after.y * expected.y + after.z * expected.z + after.w * expected.w);
    EXPECT_NEAR(dot, 1, 1e-5f);
}

TEST_F(CoinTest, APauseBeforeTheDelayEndsStartsTheSpinOnResume) {
    LoadTrack();
    coinTemplate->GetComponent<CoinObject>()->rotationDelay = 5;
    // Made in a running scene, as the catalogue makes its copies.
    CoinObject* coin =
        Instantiate(*coinTemplate, {10, 0, 10}, Quaternion::Identity())->GetComponent<CoinObject>();
    Step();
    game->PauseGame(true);
    StepSeconds(6);
    // Six seconds outlast the delay of 5, yet the spin has not begun because the game was paused.
    // Resuming then starts it at once, without waiting out the delay.
    EXPECT_FALSE(coin->CanRotate());
    game->PauseGame(false);
    EXPECT_TRUE(coin->CanRotate());
}

TEST_F(CoinTest, APowerUpPickupStartsItsPowerUpForThePlayerOnly) {
    struct Case {
        bool magnetOnly;
        bool picked;
    };
    for (Case c : {Case{false, true}, Case{true, false}}) {
        SCOPED_TRACE(c.magnetOnly);
        Fresh();
        platforms.clear();
        LoadTrack();
        GameObject* t = Template<PowerUpObject>("Magnet Pickup", "Coin");
        t->GetComponent<PowerUpObject>()->powerUpType = PowerUpTypes::CoinMagnet;
        // Off to the side, only the magnet reaches it.
        auto* pickup = Place<PowerUpObject>(*t, platforms[0], 6, c.magnetOnly ? 4 : 2);
        if (c.magnetOnly) Magnet();
        Drive(1);
        // Being touched by the magnet's volume neither starts the power-up nor releases the
        // pickup, unlike a coin.
        EXPECT_EQ(powerUps->IsPowerUpActive(PowerUpTypes::CoinMagnet), c.picked);
        EXPECT_EQ(pickup->IsActive(), !c.picked);
        // Picked up, it is released at once; placed again further on, the release of the
        // platform it was picked from leaves it there.
        EXPECT_EQ(platforms[0]->OnPlatformDeactivation.Count(), c.picked ? 0 : 1);
        if (c.picked) {
            pickup->Orient(platforms[1], platforms[1]->transform().position(), Quaternion::Identity());
            pickup->Activate();
        }
        platforms[0]->Deactivate();
        // The pickup left behind goes with its platform, while the one moved to the second
        // platform stays on.
        EXPECT_EQ(pickup->IsActive(), c.picked);
    }
}

} // namespace
} // namespace Velmora::Testing
