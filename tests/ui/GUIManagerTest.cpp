// The run's screen controller and store on a run built in code, with plain widgets for its fields.

#include "game/RunFixture.h"

#include "platform/core/Layers.h"
#include "platform/media/Animation.h"
#include "platform/media/MeshRenderer.h"
#include "platform/physics/Rigidbody.h"
#include "platform/widgets/Image.h"
#include "platform/widgets/Text.h"

namespace Velmora::Testing {
namespace {

// Drives the run's menus, panels, power-up icon and store through gui, then checks the widgets,
// the saved preferences and the player data that change as a result. Open() builds the run, fills
// gui's fields through Widgets() and steps the first frame, so tests store their Preferences
// before it and move game time afterwards with Step() or StepSeconds(). Loops that need a new run
// for each case call Fresh() first, then set preferences, then call Open(). Clip lengths, start
// states and the spot's position set in Widgets() are numbers that later expectations rest on, so
// a change there can break or weaken distant tests.
class GUIManagerTest : public RunFixture {
protected:
    // Panels and labels for every field, built before the first frame.
    void Widgets() {
        // shown is the state before the first frame. A check that gui shows or hides a panel
        // proves something only when this start state is the opposite of the expected one.
        auto panel = [](const char* name, bool shown) {
            GameObject* go = GameObject::Create(name);
            go->SetActive(shown);
            return go;
        };
        auto label = [](const char* name) { return GameObject::Create(name)->AddComponent<Text>(); };
        // The clip plays once and does not start by itself, so IsPlaying() turns true only after
        // gui has started it.
        auto clips = [](GameObject* go, const char* clip, float length) {
            auto* a = go->AddComponent<Animation>();
            a->playAutomatically = false;
            AnimationClip c;
            c.name = clip;
            c.length = length;
            c.wrapMode = WrapMode::Once;
            a->AddClip(c);
            return a;
        };
        gui->mainMenuPanel = panel("MainMenu", false);
        // Revive and Banner start shown and MainMenu starts hidden, the reverse of what start-up
        // must leave behind. The start-up test would therefore fail if gui did nothing in its
        // first frame.
        gui->revivePanel = panel("Revive", true);
        gui->endGamePanel = panel("EndGame", false);
        gui->inGameMissionsPanel = panel("Banner", true);
        gui->pausePanel = panel("Pause", false);
        gui->tutorialPanel = panel("Tutorial", false);
        gui->inGameScoreText = label("Score");
        gui->inGameCoinsText = label("Coins");
        gui->inGameSecondaryCoinsText = label("Defibs");
        gui->pauseScoreText = label("PauseScore");
        gui->pauseCoinsText = label("PauseCoins");
        gui->reviveDescriptionText = label("Question");
        gui->revivePlayAnimation = clips(gui->revivePanel.Get(), "ReviveIn", 0.5f);
        // Has to equal the clip's own name: gui gets the player and the name as two separate
        // fields, and the tests look the clip up by the same string.
        gui->revivePlayAnimationName = "ReviveIn";
        gui->endGameCoinsText = label("EndCoins");
        // The 0.75 s comes back in the end-game check as the clip time from which the clip is to
        // run backwards.
        gui->endGamePlayAnimation = clips(gui->endGamePanel.Get(), "EndIn", 0.75f);
        gui->endGamePlayAnimationName = "EndIn";
        gui->statsHighScoreText = label("High");
        gui->statsPlayCountText = label("Plays");
        gui->tutorialLabelText = label("Hint");
        gui->missionsBackToMainMenuButton = panel("MissionsBack", true);
        gui->missionsScoreMultiplierText = label("Multiplier");
        gui->missionsActiveMission1Text = label("M1");
        gui->missionsActiveMission2Text = label("M2");
        gui->missionsActiveMission3Text = label("M3");
        gui->inGameMissionsMissionCompleteText = label("BannerText");
        // Kept in the fixture so that the banner test can read the clip's speed. With a length of
        // 1 s the clip is half done when that test asks for a second banner after 0.5 s.
        banner = clips(gui->inGameMissionsPanel.Get(), "BannerIn", 1);
        gui->inGameMissionsPlayAnimation = banner;
        gui->inGameMissionsPlayAnimationName = "BannerIn";
        // Has to sit on the banner panel itself, where the banner test fetches it to report the
        // end of the clip by hand.
        gui->inGameMissionsPanel->AddComponent<AnimationEvent>();
        GameObject* icon = panel("Icon", false);
        gui->inGameActivePowerUpImage = icon->AddComponent<Image>();
        gui->inGameActivePowerUpCutoffMaterial = icon->AddComponent<Material>();
        // Picked by power-up type, so the order matters: the icon test activates CoinMagnet and
        // expects the second entry.
        gui->inGamePowerUpSprites = {"coins2", "magnet", "shield", "boost"};
        gui->storeBackToMainMenuButton = panel("StoreBack", true);
        gui->storePowerUpSelectionButtonText = label("Page");
        gui->storeTitleText = label("StoreTitle");
        gui->storeDescriptionText = label("StoreDescription");
        gui->storeCoinsText = label("StoreCoins");
        gui->storeBuyButton = panel("Buy", true);
        GameObject* rig = panel("Rig", true);
        GameObject* spot = GameObject::Create("CharacterSpot");
        spot->transform().SetParent(&rig->transform());
        // Position and scale differ from the defaults, so the preview test can tell that they were
        // taken over from this spot. The spot needs a parent of its own because the preview is
        // expected under that same parent, beside the spot and not below it.
        spot->transform().SetPosition({0, -500, 4});
        spot->transform().SetLocalScale({2, 2, 2});
        gui->storeCharacterPreviewTransform = spot;
        GameObject* powerSpot = GameObject::Create("PowerUpSpot");
        powerSpot->transform().SetParent(&rig->transform());
        gui->storePowerUpPreviewTransform = powerSpot;
        // Power-up previews with a clip player on their root and a script below.
        for (int i = 0; i < PowerUpTypeCount; ++i) {
            // The index in the name tells a test which template a preview was made from: one turn
            // from index 0 must give Token1.
            GameObject* t = engine->Templates().CreateObject("Token" + std::to_string(i));
            auto* spin = t->AddComponent<Animation>();
            spin->playAutomatically = false;
            spin->clip = "Spin";
            spin->clips.push_back(AnimationClip{});
            spin->clips.back().name = "Spin";
            spin->clips.back().length = 1;
            GameObject* body = engine->Templates().CreateObject("Body");
            body->transform().SetParent(&t->transform());
            body->AddComponent<MeshRenderer>();
            // The script that a preview has to switch off, next to a renderer that has to stay on.
            body->AddComponent<FrameHook>();
            staticData->powerUpPrefab[static_cast<std::size_t>(i)] = t;
        }
    }
    // The order is fixed: Widgets() writes through gui and staticData, which Build() must have set
    // up, and the first frame must find the fields already filled.
    void Open(const RunSetup& setup = {}) {
        Build(setup);
        Widgets();
        Step();
    }
    static std::string TextOf(const Ref<Text>& t) { return t ? t->text : "<none>"; }
    float Cutoff() const { return gui->inGameActivePowerUpCutoffMaterial->GetFloat("_Cutoff"); }

    Animation* banner = nullptr;
};

TEST_F(GUIManagerTest, StartUpShowsTheMainMenuAndHidesTheOptionalPanels) {
    Open();
    EXPECT_EQ(gui->GetGUIState(), GUIState::MainMenu);
    EXPECT_TRUE(gui->mainMenuPanel->activeSelf());
    EXPECT_FALSE(gui->revivePanel->activeSelf());
    EXPECT_FALSE(gui->inGameMissionsPanel->activeSelf());
}

// Times in seconds of game time after start-up; clickDelay 0.2.
TEST_F(GUIManagerTest, CanClickRefusesClicksInsideTheDelayAndEveryCallRestartsIt) {
    struct Case {
        std::vector<float> at;
        std::vector<bool> accepted;
    };
    // Refused clicks restart the delay too. In the second row 1.25 is 0.25 s after the accepted
    // click but only 0.15 s after the refused one at 1.1, so it is refused. In the last row 1.56
    // passes, being 0.26 s after the click at 1.3.
    const Case cases[] = {
        {{0.0f}, {true}},
        {{1.0f, 1.1f, 1.25f}, {true, false, false}},
        {{1.0f, 1.3f, 1.52f}, {true, true, true}},
        {{1.0f, 1.1f, 1.2f, 1.3f, 1.56f}, {true, false, false, false, true}},
    };
    for (const Case& c : cases) {
        Fresh();
        Open();
        float now = 0;
        for (std::size_t i = 0; i < c.at.size(); ++i) {
            SCOPED_TRACE(testing::Message() << "click at " << c.at[i]);
            // The table holds absolute times, so only the gap since the last click is stepped: 1.0
            // s, then 0.1 s for a click at 1.1.
            StepSeconds(c.at[i] - now);
            now = c.at[i];
            EXPECT_EQ(gui->CanClick(), c.accepted[i]);
        }
    }
}

TEST_F(GUIManagerTest, BackButtonsOfStoreAndMissionsFollowTheStateTheyCameFrom) {
    struct Case {
        GUIState from;
        bool storeBackBefore;
        bool storeBack, missionsBack;
    };
    // EndGame hides both buttons and MainMenu shows both. Coming from Pause, the store button
    // keeps the state it had, hence two Pause rows, while the missions button is hidden.
    const Case cases[] = {
        {GUIState::EndGame, true, false, false}, {GUIState::MainMenu, false, true, true},
        {GUIState::Pause, true, true, false},    {GUIState::Pause, false, false, false},
        {GUIState::Stats, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.from) << " " << c.storeBackBefore);
        Fresh();
        Open();
        gui->storeBackToMainMenuButton->SetActive(c.storeBackBefore);
        gui->ShowGUI(c.from);
        gui->ShowGUI(GUIState::Store);
        EXPECT_EQ(gui->storeBackToMainMenuButton->activeSelf(), c.storeBack);
        EXPECT_EQ(gui->GetGUIState(), GUIState::Store);
        // The state has to be entered again, because the store is now the current one and the
        // missions button depends on the state directly before it.
        gui->ShowGUI(c.from);
        gui->ShowGUI(GUIState::Missions);
        EXPECT_EQ(gui->missionsBackToMainMenuButton->activeSelf(), c.missionsBack);
    }
}

// The texts of each state, and what is left alone when the widgets are not ours to write.
TEST_F(GUIManagerTest, StateTextsAreWrittenOnlyWithWidgetsWhilePanelsAndClipsAlwaysFollow) {
    for (bool widgets : {true, false}) {
        SCOPED_TRACE(widgets);
        Fresh();
        // The 4 stored secondary coins and the 2 collected below make the 6 defibs of the revive
        // question, while the in-game label counts only the run's own 2.
        Preferences::SetInt("SecondaryCoins", 4);
        Preferences::SetInt("HighScore", 777);
        Preferences::SetInt("PlayCount", 9);
        Preferences::SetInt("Mission0", 1);
        Preferences::SetInt("Mission1", 6);
        Open();
        gui->useuGUI = widgets;
        game->StartGame(false);
        data->AddToScore(42.5f);
        // The flag picks the currency: true adds to the coins, false to the secondary coins.
        game->CoinCollected(3, true);
        game->CoinCollected(2, false);
        // With widgets off the label must still hold the empty text it was created with, which
        // shows that gui left it alone.
        auto written = [&](const Ref<Text>& t, const std::string& text) {
            EXPECT_EQ(TextOf(t), widgets ? text : "") << t->gameObject().name;
        };
        written(gui->inGameScoreText, "42");
        written(gui->inGameCoinsText, "3");
        written(gui->inGameSecondaryCoinsText, "2");

        gui->ShowGUI(GUIState::Revive);
        EXPECT_TRUE(gui->revivePanel->activeSelf());
        EXPECT_TRUE(gui->revivePlayAnimation->IsPlaying("ReviveIn"));
        written(gui->reviveDescriptionText, "Do you want to use 5 defib to revive?\n\nYou have 6 defibs.");

        gui->ShowGUI(GUIState::Stats);
        written(gui->statsHighScoreText, "777");
        written(gui->statsPlayCountText, "9");

        gui->ShowGUI(GUIState::Missions);
        // One rank each in two slots at 0.5 a rank, and two more in the coin slot.
        written(gui->missionsScoreMultiplierText, "2.5x");
        // Slots 0 and 1 show the stored missions 1 and 6. Nothing was stored for the third slot,
        // which shows mission 8.
        written(gui->missionsActiveMission1Text, "mission 1");
        written(gui->missionsActiveMission2Text, "mission 6");
        written(gui->missionsActiveMission3Text, "mission 8");

        gui->ShowGUI(GUIState::Pause);
        EXPECT_TRUE(gui->pausePanel->activeSelf());
        written(gui->pauseScoreText, "42");

        gui->ShowGUI(GUIState::EndGame);
        EXPECT_TRUE(gui->endGamePanel->activeSelf());
        EXPECT_EQ(TextOf(gui->endGameCoinsText), "3") << "written either way";
        // With widgets the clip is put at its end, 0.75 s, with speed -1, ready to run backwards.
        // Without them it keeps speed 1 and time 0. In both cases ShowGUI() must not have started
        // it.
        AnimationState* end = gui->endGamePlayAnimation->GetState("EndIn");
        EXPECT_EQ(end->speed, widgets ? -1 : 1);
        EXPECT_EQ(end->time, widgets ? 0.75f : 0);
        EXPECT_FALSE(gui->endGamePlayAnimation->IsPlaying("EndIn"));
    }
}

TEST_F(GUIManagerTest, TheMissionBannerIsNotQueuedAndHidesAFrameAfterItsClip) {
    Open();
    gui->ShowInGameMissionCompletePanel("first");
    EXPECT_TRUE(gui->inGameMissionsPanel->activeSelf());
    EXPECT_TRUE(banner->IsPlaying("BannerIn"));
    StepSeconds(0.5f);
    // Half of the clip is still to come, so this request is dropped and not kept for later: the
    // text stays "first", and the next one to appear is "third".
    gui->ShowInGameMissionCompletePanel("second");
    EXPECT_EQ(TextOf(gui->inGameMissionsMissionCompleteText), "first");
    // Pausing plays the rest of the banner at double speed.
    gui->ShowGUI(GUIState::Pause);
    EXPECT_EQ(banner->GetState("BannerIn")->speed, 2);
    gui->ShowGUI(GUIState::InGame);

    // The clip's end event: the banner goes a frame later, and the next one shows.
    gui->inGameMissionsPanel->GetComponent<AnimationEvent>()->OnAnimationEvent("AnimationComplete");
    EXPECT_TRUE(gui->inGameMissionsPanel->activeSelf());
    Step(2);
    EXPECT_FALSE(gui->inGameMissionsPanel->activeSelf());
    gui->ShowInGameMissionCompletePanel("third");
    EXPECT_EQ(TextOf(gui->inGameMissionsMissionCompleteText), "third");
    // The double speed set by the pause must not carry over to the next banner.
    EXPECT_EQ(banner->GetState("BannerIn")->speed, 1);
}

// A 10 s power-up fills "_Cutoff" by 0.05 / 10 every 0.04 s: full after 8 s, paused or not.
TEST_F(GUIManagerTest, ThePowerUpIconFillsInFourFifthsOfItsLengthAlsoWhilePaused) {
    struct Case {
        float length;
        bool paused;
        float at, cutoff;
    };
    // At a length of 10 s each step adds 0.005, so 4 s is 100 steps and gives 0.5, and 7.8 s is
    // 195 steps and gives 0.975. At 5 s a step adds 0.01, so 2 s is 50 steps and gives 0.5 again.
    const Case cases[] = {
        {10, false, 4, 0.5f},   {10, true, 4, 0.5f}, {10, false, 7.8f, 0.975f},
        {10, true, 8.2f, 1.0f}, {5, false, 2, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.length << " s, paused " << c.paused << ", at " << c.at);
        Fresh();
        Open();
        game->StartGame(false);
        if (c.paused) game->PauseGame(true);
        // Plays the part of a value left by an earlier power-up, which the activation has to
        // overwrite.
        gui->inGameActivePowerUpCutoffMaterial->SetFloat("_Cutoff", 0.7f);
        gui->ActivatePowerUp(PowerUpTypes::CoinMagnet, true, c.length);
        EXPECT_EQ(gui->inGameActivePowerUpImage->sprite, "magnet");
        EXPECT_TRUE(gui->inGameActivePowerUpImage->gameObject().activeSelf());
        // The first step is taken within ActivatePowerUp(), before a frame passes, so the value is
        // already one step above 0: 0.005 for 10 s, 0.01 for 5 s.
        EXPECT_NEAR(Cutoff(), 0.05f / c.length, 1e-5f) << "restarts from 0";
        StepSeconds(c.at);
        // The last step may go past 1, so the value is capped before it is compared. The tolerance
        // of 0.01 is one or two steps, which leaves room for frame timing.
        EXPECT_NEAR(std::min(Cutoff(), 1.0f), c.cutoff, 0.01f);
        if (c.cutoff >= 1) {
            EXPECT_FALSE(gui->IsRoutineRunning(GUIManager::PowerUpProgressRoutine));
        }
    }
}

TEST_F(GUIManagerTest, TheIconShowsOnlyWithARunningPowerUpWhenTheRunComesBack) {
    Open();
    game->StartGame(false);
    gui->ActivatePowerUp(PowerUpTypes::DoubleCoin, true, 10);
    // The icon is put into the wrong state by hand before each return to InGame, so the checks
    // pass only if gui sets it again from whether a power-up is running.
    gui->inGameActivePowerUpImage->gameObject().SetActive(false);
    gui->ShowGUI(GUIState::InGame);
    EXPECT_TRUE(gui->inGameActivePowerUpImage->gameObject().activeSelf());
    gui->ActivatePowerUp(PowerUpTypes::DoubleCoin, false, 10);
    EXPECT_FALSE(gui->inGameActivePowerUpImage->gameObject().activeSelf());
    gui->inGameActivePowerUpImage->gameObject().SetActive(true);
    gui->ShowGUI(GUIState::InGame);
    EXPECT_FALSE(gui->inGameActivePowerUpImage->gameObject().activeSelf());
}

TEST_F(GUIManagerTest, TutorialHintsShowTheirTexts) {
    struct Case {
        int type;
        const char* text;
    };
    // The type is a plain int so that the table can also hold 7, which has no hint text.
    const Case cases[] = {{0, "Swipe up to jump"},
                          {1, "Swipe down to slide"},
                          {2, "Tilt to turn"},
                          {3, "Tap to attack"},
                          {4, "Swipe left or right\nto turn"},
                          {5, "Good luck!"},
                          {7, ""}};
    Open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        // Gives the row with the empty text its meaning: the label has to be cleared and must not
        // keep the former hint, while the panel is shown all the same.
        gui->tutorialLabelText->text = "old";
        gui->ShowTutorial(true, static_cast<TutorialType>(c.type));
        EXPECT_TRUE(gui->tutorialPanel->activeSelf());
        EXPECT_EQ(TextOf(gui->tutorialLabelText), c.text);
    }
    gui->ShowGUI(GUIState::Pause);
    EXPECT_FALSE(gui->tutorialPanel->activeSelf()) << "a pause hides the hint";
    gui->ShowTutorial(false, TutorialType::Jump);
    EXPECT_FALSE(gui->tutorialPanel->activeSelf());
}

TEST_F(GUIManagerTest, PauseAndGameOverButtonsShowTheirPanelsWithTheRunsCoins) {
    Open();
    game->StartGame(false);
    game->CoinCollected(11, true);
    // Called on gui and not on game, so both panels have to fetch the run's 11 coins themselves.
    gui->GamePaused();
    EXPECT_TRUE(gui->pausePanel->activeSelf());
    EXPECT_EQ(TextOf(gui->pauseCoinsText), "11");
    gui->GameOver();
    EXPECT_TRUE(gui->endGamePanel->activeSelf());
    EXPECT_EQ(TextOf(gui->endGameCoinsText), "11");
}

TEST_F(GUIManagerTest, EnableComponentsWaitsItsLength) {
    Open();
    auto* a = GameObject::Create("A")->AddComponent<FrameHook>();
    a->SetEnabled(false);
    // The null entry must be passed over without stopping the routine. The checks at 0.4 s and 0.6
    // s lie on either side of the 0.5 s wait.
    gui->StartRoutine(gui->EnableComponents(0.5f, {a, nullptr}));
    StepSeconds(0.4f);
    EXPECT_FALSE(a->enabled());
    StepSeconds(0.2f);
    EXPECT_TRUE(a->enabled());
}

// ---- the store ------------------------------------------------------------------------------------

TEST_F(GUIManagerTest, TheStoreOpensOnTheSelectedCharacterWithItsPriceAndCoins) {
    struct Case {
        bool owned;
        const char* coinsText;
        bool buyShown;
    };
    for (Case c : {Case{true, "Purchased\n  (1200 Coins Available)", false},
                   Case{false, "Cost: 1000\n  (1200 Coins Available)", true}}) {
        SCOPED_TRACE(c.owned);
        Fresh();
        Preferences::SetInt("Coins", 1200);
        if (c.owned) Preferences::SetInt("CharacterPurchased1", 1);
        Open();
        // Browses before the store is open. An owned character 1 becomes the selection, so the
        // store opens on index 1. One that is not owned leaves the selection at 0, and a second
        // turn is needed below to reach Runner 1.
        gui->RotateStoreItem(true);
        gui->ShowGUI(GUIState::Store);
        EXPECT_EQ(gui->GetStoreItemIndex(), c.owned ? 1 : 0) << "the selection when browsing chose it";
        if (!c.owned) gui->RotateStoreItem(true);
        EXPECT_EQ(TextOf(gui->storeTitleText), "Runner 1");
        EXPECT_EQ(TextOf(gui->storeDescriptionText), "runs");
        EXPECT_EQ(TextOf(gui->storePowerUpSelectionButtonText), "Power Ups");
        EXPECT_EQ(TextOf(gui->storeCoinsText), c.coinsText);
        EXPECT_EQ(gui->storeBuyButton->activeSelf(), c.buyShown);
    }
}

TEST_F(GUIManagerTest, BrowsingWrapsOnBothPagesAndChoosesOnlyOwnedCharacters) {
    RunSetup five;
    five.characters = 5;
    Preferences::SetInt("CharacterPurchased4", 1);
    Open(five);
    gui->ShowGUI(GUIState::Store);
    // Turning back from 0 wraps to 4, which is owned and so becomes the selection. Character 3 is
    // shown next but leaves the selection at 4. Two turns forward then go through 4 and wrap to 0,
    // which is selected again.
    gui->RotateStoreItem(false);
    EXPECT_EQ(gui->GetStoreItemIndex(), 4);
    EXPECT_EQ(data->GetSelectedCharacter(), 4);
    gui->RotateStoreItem(false);
    EXPECT_EQ(gui->GetStoreItemIndex(), 3);
    EXPECT_EQ(data->GetSelectedCharacter(), 4) << "character 3 is not owned";
    gui->RotateStoreItem(true);
    gui->RotateStoreItem(true);
    EXPECT_EQ(gui->GetStoreItemIndex(), 0);
    EXPECT_EQ(data->GetSelectedCharacter(), 0);

    gui->TogglePowerUpVisiblity();
    EXPECT_TRUE(gui->IsSelectingPowerUp());
    EXPECT_EQ(gui->GetStoreItemIndex(), 0);
    EXPECT_EQ(TextOf(gui->storePowerUpSelectionButtonText), "Characters");
    EXPECT_EQ(TextOf(gui->storeTitleText), "Double coins");
    gui->RotateStoreItem(false);
    EXPECT_EQ(gui->GetStoreItemIndex(), 3);
    gui->RotateStoreItem(true);
    EXPECT_EQ(gui->GetStoreItemIndex(), 0);
    // Moves to index 1 first, so that the 0 after the switch proves a reset and not an index
    // carried over from the other page.
    gui->RotateStoreItem(true);
    gui->TogglePowerUpVisiblity();
    EXPECT_FALSE(gui->IsSelectingPowerUp());
    EXPECT_EQ(gui->GetStoreItemIndex(), 0) << "both pages start at 0";
}

TEST_F(GUIManagerTest, BuyingThroughTheStoreRefreshesItsTexts) {
    // Pays exactly for what follows: character 1 costs 1000 and leaves 300, which the two power-up
    // levels at 100 and 200 use up.
    Preferences::SetInt("Coins", 1300);
    Open();
    gui->ShowGUI(GUIState::Store);
    gui->RotateStoreItem(true);
    gui->PurchaseStoreItem();
    EXPECT_EQ(Preferences::GetInt("Coins"), 300);
    EXPECT_EQ(data->GetSelectedCharacter(), 1);
    EXPECT_EQ(TextOf(gui->storeCoinsText), "Purchased\n  (300 Coins Available)");
    EXPECT_FALSE(gui->storeBuyButton->activeSelf());

    gui->TogglePowerUpVisiblity();
    gui->PurchaseStoreItem();
    gui->PurchaseStoreItem();
    // Asks for a level beyond the top and must change nothing: the level stays 2 and the coins do
    // not fall below 0.
    gui->PurchaseStoreItem();
    EXPECT_EQ(data->GetPowerUpLevel(PowerUpTypes::DoubleCoin), 2) << "100 then 200: the top";
    EXPECT_EQ(Preferences::GetInt("Coins"), 0);
    EXPECT_EQ(TextOf(gui->storeCoinsText), "Purchased\n  (0 Coins Available)");
    EXPECT_FALSE(gui->storeBuyButton->activeSelf());
    EXPECT_EQ(data->GetPowerUpLength(PowerUpTypes::DoubleCoin), 20.0f);
}

// Bad saved values reach the store clamped, with the progress store's warning, and money stays safe.
TEST_F(GUIManagerTest, BadSavedValuesReachTheStoreClamped) {
    struct Case {
        const char* key;
        int stored;
        bool powerUps;
        int index;
        const char* coinsText;
    };
    // A stored level of 99 becomes the top level, so the store says purchased, and -3 becomes
    // level 0, from which the next level costs 150. A selected character outside the list, 9 or
    // -1, becomes 0.
    const Case cases[] = {
        {"PowerUp1", 99, true, 1, "Purchased\n  (500 Coins Available)"},
        {"PowerUp1", -3, true, 1, "Cost: 150\n  (500 Coins Available)"},
        {"SelectedCharacter", 9, false, 0, "Purchased\n  (500 Coins Available)"},
        {"SelectedCharacter", -1, false, 0, "Purchased\n  (500 Coins Available)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.key << " = " << c.stored);
        Fresh();
        Preferences::SetInt("Coins", 500);
        Preferences::SetInt(c.key, c.stored);
        // Starts before Open(), so that warnings raised while the run starts up are counted as
        // well.
        LogCapture log;
        Open();
        gui->ShowGUI(GUIState::Store);
        if (c.powerUps) {
            gui->TogglePowerUpVisiblity();
            gui->RotateStoreItem(true);
        }
        EXPECT_EQ(gui->GetStoreItemIndex(), c.index);
        EXPECT_EQ(TextOf(gui->storeCoinsText), c.coinsText);
        EXPECT_GE(log.Count(LogLevel::Warning), 1);
        gui->PurchaseStoreItem();
        int level = data->GetPowerUpLevel(PowerUpTypes::CoinMagnet);
        // Only the row with -3 can buy: 500 - 150 leaves 350 at level 1. At the top level, or on a
        // character already owned, the purchase must take no coins.
        EXPECT_EQ(Preferences::GetInt("Coins"), c.powerUps && level == 1 ? 350 : 500);
        EXPECT_LE(level, 2);
    }
}

TEST_F(GUIManagerTest, ACharacterPreviewStandsAtItsSpotOnTheUiLayerWithItsScriptsOff) {
    Open();
    // Taken before the preview exists, because the preview has a player component of its own that
    // must not replace the run's player.
    Player::PlayerController* spawned = Player();
    gui->ShowGUI(GUIState::Store);
    GameObject* preview = gui->GetStoreItemPreview();
    ASSERT_TRUE(preview);
    EXPECT_NE(preview, game->GetCharacter());
    EXPECT_EQ(Player(), spawned) << "the spawned player stays the player";
    EXPECT_EQ(preview->transform().parent(), gui->storeCharacterPreviewTransform->transform().parent());
    EXPECT_EQ(preview->transform().position(), (Vector3{0, -500, 4}));
    EXPECT_EQ(preview->transform().localScale(), (Vector3{2, 2, 2}));
    EXPECT_EQ(preview->layer(), Layers::NameToLayer("UI"));
    EXPECT_FALSE(preview->GetComponent<RecordingPlayer>()->enabled());
    EXPECT_FALSE(preview->GetComponent<CapsuleCollider>()->enabled());

    // Browsing replaces it; leaving the store removes it.
    gui->RotateStoreItem(true);
    Step();
    // The first preview and the run's character share the name Runner0, so the lookup has to find
    // the character alone. The step before it is needed because removal shows only after a frame.
    EXPECT_EQ(GameObject::Find("Runner0"), game->GetCharacter()) << "the old preview is gone";
    ASSERT_TRUE(gui->GetStoreItemPreview());
    EXPECT_EQ(gui->GetStoreItemPreview()->name, "Runner1");
    gui->RemoveStoreItemPreview();
    Step();
    EXPECT_EQ(GameObject::Find("Runner1"), nullptr);
    EXPECT_EQ(gui->GetStoreItemPreview(), nullptr);
}

TEST_F(GUIManagerTest, APowerUpPreviewKeepsItsRootClipAndDrawingButNoScripts) {
    for (bool widgets : {true, false}) {
        SCOPED_TRACE(widgets);
        Fresh();
        Open();
        // Has to be set before the store opens, since it decides how the preview made there is
        // placed and whether its clip is started.
        gui->useuGUI = widgets;
        gui->ShowGUI(GUIState::Store);
        gui->TogglePowerUpVisiblity();
        gui->RotateStoreItem(true);
        GameObject* preview = gui->GetStoreItemPreview();
        ASSERT_TRUE(preview);
        EXPECT_EQ(preview->name, "Token1");
        // The clip player on the root stays enabled in both cases, but only with widgets is the
        // clip started.
        EXPECT_EQ(preview->GetComponent<Animation>()->enabled(), true);
        EXPECT_EQ(preview->GetComponent<Animation>()->IsPlaying("Spin"), widgets);
        GameObject* body = &preview->transform().GetChild(0)->gameObject();
        EXPECT_FALSE(body->GetComponent<FrameHook>()->enabled());
        EXPECT_TRUE(body->GetComponent<MeshRenderer>()->enabled());
        // The layer has to reach the children too, so the body is checked along with the root.
        // Without widgets the preview stays on layer 0 and has no parent.
        int layer = widgets ? Layers::NameToLayer("UI") : 0;
        EXPECT_EQ(preview->layer(), layer);
        EXPECT_EQ(body->layer(), layer);
        EXPECT_EQ(preview->transform().parent() != nullptr, widgets);
    }
}

} // namespace
} // namespace Velmora::Testing
