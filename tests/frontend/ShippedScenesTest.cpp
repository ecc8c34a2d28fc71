// The shipped scenes presented through the window front end, off-screen: what a player sees and
// what their device events do to it.

#include "FrontendFixture.h"

#include "app/PageReport.h"
#include "frontend/Gl.h"
#include "game/DataManager.h"
#include "game/GameManager.h"
#include "objects/CoinObject.h"
#include "objects/PlatformObject.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/data/DataPaths.h"
#include "platform/data/Preferences.h"
#include "platform/data/SceneManager.h"
#include "platform/media/MeshRenderer.h"
#include "platform/physics/Rigidbody.h"
#include "player/PlayerController.h"
#include "race/kocsidestroy1.h"
#include "ui/GUIManager.h"

#include "platform/core/Scene.h"
#include "platform/widgets/Button.h"
#include "platform/widgets/Canvas.h"
#include "platform/widgets/InputEvent.h"
#include "platform/widgets/Text.h"

#include <SDL.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdlib>
#include <set>

using namespace Velmora::Platform;
using namespace Velmora::Frontend;
using namespace Velmora::Frontend::Testing;

namespace {

class ShippedScenesTest : public FrontendTest {
protected:
    void SetUp() override {
        FrontendTest::SetUp();
        if (!frontend) return;
        // $VELMORA_DATA under ctest, else the source tree's data.
        DataPaths::SetDataDirectory(DataPaths::DataDirectory());
        SceneManager::ForgetCache();
        Preferences::OpenInMemory();
        Preferences::DeleteAll();
        Random::Seed(11);
        Log::SetEcho(false);
    }
    void TearDown() override {
        Log::SetEcho(true);
        DataPaths::SetDataDirectory("");
        SceneManager::ForgetCache();
        FrontendTest::TearDown();
    }
    void Load(const char* scene) {
        ASSERT_TRUE(SceneManager::LoadSceneNow(scene)) << scene;
        Frame();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
    // The menu opens under a splash that takes the pointer for its first seconds.
    void PastTheSplash() {
        for (int i = 0; i < 300 && engine.ActiveScene().Find("Splash"); ++i) Frame();
        ASSERT_EQ(engine.ActiveScene().Find("Splash"), nullptr);
        Frame();
    }
    // A left click at a point in window pixels, as the mouse makes it.
    void Click(float x, float y) {
        for (Uint32 type : {SDL_MOUSEMOTION, SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
            SDL_Event e{};
            e.type = type;
            if (type == SDL_MOUSEMOTION) {
                e.motion.x = int(x), e.motion.y = int(y);
                e.motion.windowID = frontend->window().windowId();
            } else {
                e.button.button = SDL_BUTTON_LEFT;
                e.button.x = int(x), e.button.y = int(y);
                e.button.windowID = frontend->window().windowId();
            }
            SDL_PushEvent(&e);
        }
    }
    void Window(SDL_WindowEventID id) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = static_cast<Uint8>(id);
        e.window.windowID = frontend->window().windowId();
        SDL_PushEvent(&e);
    }
    static std::size_t Colours(const PixelImage& image) {
        std::set<int> seen;
        for (int y = 0; y < image.height; y += 3)
            for (int x = 0; x < image.width; x += 3) {
                Rgb c = PixelAt(image, x, y);
                seen.insert((c.r / 16) << 8 | (c.g / 16) << 4 | (c.b / 16));
            }
        return seen.size();
    }
};

TEST_F(ShippedScenesTest, LosingFocusInARunPausesItAndGettingItBackResumes) {
    Load("RunScene");
    Velmora::Game::GameManager* game = Velmora::Game::GameManager::instance;
    ASSERT_NE(game, nullptr);
    game->StartGame(false);
    Frames(5);
    ASSERT_TRUE(game->IsGameActive());
    ASSERT_FALSE(game->IsGamePaused());
    EXPECT_GT(Colours(Frame()), 8u);
    Window(SDL_WINDOWEVENT_FOCUS_LOST);
    Frame();
    EXPECT_TRUE(engine.applicationPaused());
    EXPECT_TRUE(game->IsGamePaused());
    Window(SDL_WINDOWEVENT_FOCUS_GAINED);
    Frame();
    EXPECT_FALSE(engine.applicationPaused());
}

} // namespace

namespace {

// The widget's rectangle in window pixels, as the canvases lay it out now.
bool LaidOutRect(const GameObject* go, Vector2 screen, Rect& out) {
    std::vector<UiNode> nodes;
    for (Canvas* c : Canvas::Roots()) c->Layout(screen, nodes);
    for (const UiNode& n : nodes)
        if (n.object == go) {
            out = n.rect;
            return true;
        }
    return false;
}

// The page's report for frame 7, and the buttons in it with a label.
nlohmann::json PageReportOf(Frontend& frontend) {
    return nlohmann::json::parse(Velmora::App::PageReport(frontend, 7));
}
std::vector<nlohmann::json> Labelled(const nlohmann::json& report, const std::string& text) {
    std::vector<nlohmann::json> found;
    for (const nlohmann::json& b : report["buttons"])
        if (b["text"] == text) found.push_back(b);
    return found;
}

// The label was drawn last frame in the rectangle its layout gives it (`laid`), and text that fits
// the box stays inside it.
void ExpectDrawnInItsBox(Frontend& frontend, const GameObject* label, Rect& laid) {
    ASSERT_TRUE(LaidOutRect(label, {320, 180}, laid));
    const DrawnText* drawn = nullptr;
    for (const DrawnText& t : frontend.presenter().drawnText())
        if (t.object == label) drawn = &t;
    ASSERT_NE(drawn, nullptr) << label->name << " is not drawn";
    EXPECT_EQ(drawn->box, laid);
    if (drawn->ink.width <= laid.width) {
        EXPECT_GE(drawn->ink.x, laid.x - 1);
        EXPECT_LE(drawn->ink.xMax(), laid.xMax() + 1);
    }
}

// The run's HUD: each count is drawn in the box its layout gives it, and changes there only.
TEST_F(ShippedScenesTest, TheRunsHudDrawsItsCountsWhereTheirLayoutSays) {
    Load("RunScene");
    auto* game = Velmora::Game::GameManager::instance.Get();
    ASSERT_NE(game, nullptr);
    engine.ActiveScene().FindPath("Game/Canvas/MainMenu/Play")->GetComponent<Button>()->Press();
    Frame(0);
    PixelImage before = Frame(0);
    for (int i = 0; i < 37; ++i) game->CoinCollected(1, true);
    game->CoinCollected(4, false);
    Velmora::Game::DataManager::instance->AddToScore(1280);
    PixelImage after = Frame(0);
    struct Count {
        const char* path;
        const char* text;
    };
    for (Count c :
         {Count{"Game/Canvas/HUD/Counts/Score", "1280"}, Count{"Game/Canvas/HUD/Counts/Coins", "37"},
          Count{"Game/Canvas/HUD/Counts/Defibs", "4"}}) {
        SCOPED_TRACE(c.path);
        GameObject* label = engine.ActiveScene().FindPath(c.path);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->GetComponent<Text>()->text, c.text);
        Rect laid;
        ASSERT_NO_FATAL_FAILURE(ExpectDrawnInItsBox(*frontend, label, laid));
        int changed = 0;
        for (int y = int(laid.y); y < int(laid.yMax()); ++y)
            for (int x = int(laid.x); x < int(laid.xMax()); ++x)
                changed += !Near(PixelAt(before, x, y), PixelAt(after, x, y), 8);
        EXPECT_GT(changed, 0) << "the new number shows in its box";
    }
    // Nothing else on the screen changed.
    GameObject* counts = engine.ActiveScene().FindPath("Game/Canvas/HUD/Counts");
    Rect box;
    ASSERT_TRUE(LaidOutRect(counts, {320, 180}, box));
    int elsewhere = 0;
    for (int y = 0; y < 180; ++y)
        for (int x = 0; x < 320; ++x)
            if (!box.Contains({float(x), float(y)}))
                elsewhere += !Near(PixelAt(before, x, y), PixelAt(after, x, y), 8);
    EXPECT_EQ(elsewhere, 0);
}

// Every panel of the run draws inside its own rectangle, with its texts; the store's preview shows
// in its frame.
TEST_F(ShippedScenesTest, TheRunsPanelsAreDrawnInsideTheirRectangles) {
    Load("RunScene");
    const char* panels[] = {"MainMenu", "Pause", "Revive", "EndGame", "Stats", "Missions", "Store"};
    auto at = [&](const std::string& name) { return engine.ActiveScene().FindPath("Game/Canvas/" + name); };
    for (const char* p : panels) at(p)->SetActive(false);
    PixelImage empty = Frame(0);
    for (const char* p : panels) {
        SCOPED_TRACE(p);
        GameObject* panel = at(p);
        panel->SetActive(true);
        PixelImage shown = Frame(0);
        Rect box;
        ASSERT_TRUE(LaidOutRect(panel, {320, 180}, box));
        // The menu and the end panel have the top 10 beside them, on the same height.
        if (Transform* side = panel->transform().Find("TopTen")) {
            Rect beside;
            ASSERT_TRUE(LaidOutRect(&side->gameObject(), {320, 180}, beside));
            EXPECT_EQ(beside.y, box.y);
            EXPECT_EQ(beside.height, box.height);
            box.width = std::max(box.xMax(), beside.xMax()) - box.x;
        }
        // Edge pixels the box only partly covers count as inside.
        Rect edge{box.x - 1, box.y - 1, box.width + 2, box.height + 2};
        int inside = 0, area = 0, outside = 0;
        for (int y = 0; y < 180; ++y)
            for (int x = 0; x < 320; ++x) {
                bool differs = !Near(PixelAt(empty, x, y), PixelAt(shown, x, y), 8);
                if (box.Contains({float(x), float(y)})) {
                    ++area;
                    inside += differs;
                } else if (!edge.Contains({float(x), float(y)})) {
                    outside += differs;
                }
            }
        EXPECT_GT(inside, area / 2) << "the panel covers its box";
        EXPECT_EQ(outside, 0);
        int texts = 0;
        for (const DrawnText& t : frontend->presenter().drawnText())
            texts += t.object->transform().IsChildOf(&panel->transform());
        EXPECT_GE(texts, 3) << "a title and its buttons' labels at least";
        panel->SetActive(false);
    }

    // The store with its preview: the item is drawn in the frame, over the panel.
    GameObject* store = at("Store");
    store->SetActive(true);
    PixelImage without = Frame(0);
    engine.ActiveScene().FindPath("Game/StoreRig")->SetActive(true);
    Velmora::Game::GUIManager::instance->ShowGUI(Velmora::Game::GUIState::Store);
    PixelImage with = Frame(0);
    Rect frame;
    ASSERT_TRUE(LaidOutRect(at("Store/PreviewFrame"), {320, 180}, frame));
    int inFrame = 0;
    for (int y = int(frame.y); y < int(frame.yMax()); ++y)
        for (int x = int(frame.x); x < int(frame.xMax()); ++x)
            inFrame += !Near(PixelAt(without, x, y), PixelAt(with, x, y), 8);
    EXPECT_GT(inFrame, int(frame.width * frame.height) / 10) << "the character and its stand";
}

TEST_F(ShippedScenesTest, TheRaceMenuIsDrawnWithItsLabelsInTheBoxesTheLayoutGivesThem) {
    Load("Dravikmenu");
    PastTheSplash();
    // Time stands still from here, so two frames differ only by what is hidden between them.
    PixelImage shown = Frame(0);
    EXPECT_GT(Colours(shown), 20u);
    std::vector<DrawnText> labels = frontend->presenter().drawnText();
    ASSERT_GE(labels.size(), 6u);
    std::vector<Text*> texts;
    for (const DrawnText& t : labels) {
        Rect laid;
        ASSERT_TRUE(LaidOutRect(t.object, {320, 180}, laid)) << t.object->name;
        EXPECT_EQ(t.box, laid) << t.object->name;
        auto* text = t.object->GetComponent<Text>();
        ASSERT_NE(text, nullptr);
        // Text that fits its box stays inside it.
        if (t.ink.width <= t.box.width) {
            EXPECT_GE(t.ink.x, t.box.x - 1) << text->text;
            EXPECT_LE(t.ink.x + t.ink.width, t.box.xMax() + 1) << text->text;
        }
        texts.push_back(text);
    }
    for (Text* t : texts) t->SetEnabled(false);
    PixelImage hidden = Frame(0);
    EXPECT_TRUE(frontend->presenter().drawnText().empty());
    int visible = 0;
    for (const DrawnText& t : labels) {
        int changed = 0;
        for (int y = std::max(0, int(t.ink.y)); y < std::min(180, int(t.ink.y + t.ink.height)); ++y)
            for (int x = std::max(0, int(t.ink.x)); x < std::min(320, int(t.ink.x + t.ink.width)); ++x)
                changed += !Near(PixelAt(shown, x, y), PixelAt(hidden, x, y), 8);
        visible += changed > 0;
    }
    // Every label leaves its mark where it was put (a few may sit under a cover or be clipped).
    EXPECT_GE(visible, static_cast<int>(labels.size()) * 3 / 4);
    // Away from the labels nothing changed.
    int elsewhere = 0;
    for (int y = 0; y < 180; y += 2)
        for (int x = 0; x < 320; x += 2) {
            bool inLabel = false;
            for (const DrawnText& t : labels)
                inLabel |= x >= t.ink.x - 1 && x <= t.ink.x + t.ink.width + 1 && y >= t.ink.y - 1 &&
                           y <= t.ink.y + t.ink.height + 1;
            if (!inLabel) elsewhere += !Near(PixelAt(shown, x, y), PixelAt(hidden, x, y), 8);
        }
    EXPECT_EQ(elsewhere, 0);
}

TEST_F(ShippedScenesTest, AClickOnTheFirstCarsRaceButtonStartsARace) {
    Load("Dravikmenu");
    PastTheSplash();
    GameObject* race = engine.ActiveScene().FindPath("Canvas/Garage/Car1/Race");
    ASSERT_NE(race, nullptr);
    ASSERT_TRUE(race->GetComponent<Button>()->IsInteractable());
    Rect r;
    ASSERT_TRUE(LaidOutRect(race, {320, 180}, r));
    Click(r.center().x, r.center().y);
    for (int i = 0; i < 600 && SceneManager::ActiveSceneName() == "Dravikmenu"; ++i) Frame();
    EXPECT_EQ(SceneManager::ActiveSceneName(), "Dravik2");
}

TEST_F(ShippedScenesTest, ARaceSceneIsDrawnInFewCallsWithItsScoreOnScreen) {
    Load("Dravik2");
    Frames(90);
    PixelImage image = Frame();
    EXPECT_GT(Colours(image), 20u);
    EXPECT_GT(frontend->sceneStats().instances, 100);
    EXPECT_LT(frontend->sceneStats().drawCalls, 40);
    bool score = false;
    for (const DrawnText& t : frontend->presenter().drawnText()) {
        const std::string& s = t.object->GetComponent<Text>()->text;
        score |= !s.empty() && s.find_first_not_of("0123456789") == std::string::npos && t.box.y < 60;
    }
    EXPECT_TRUE(score) << "a score read-out near the top of the screen";
}

} // namespace

namespace {

TEST_F(ShippedScenesTest, EscapePausesARaceAndReturnResumesIt) {
    Load("Dravik2");
    Frames(30);
    GameObject* panel = engine.ActiveScene().FindPath("Canvas/PausePanel");
    ASSERT_NE(panel, nullptr);
    ASSERT_FALSE(panel->activeSelf());
    auto key = [&](SDL_Keycode k) {
        for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
            SDL_Event e{};
            e.type = type;
            e.key.keysym.sym = k;
            e.key.windowID = frontend->window().windowId();
            SDL_PushEvent(&e);
            Frame();
        }
    };
    key(SDLK_ESCAPE);
    EXPECT_TRUE(panel->activeSelf());
    // The pause freezes the car first and stops the clock a moment later.
    for (int i = 0; i < 120 && engine.timeScale != 0; ++i) Frame();
    EXPECT_FLOAT_EQ(engine.timeScale, 0);
    key(SDLK_RETURN);
    Frame();
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_FLOAT_EQ(engine.timeScale, 1);
}

} // namespace

namespace {

// Pixels that differ between two frames.
int Changed(const PixelImage& a, const PixelImage& b) {
    int n = 0;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) n += !Near(PixelAt(a, x, y), PixelAt(b, x, y), 6);
    return n;
}

void ShowLooks(GameObject& go, bool on) {
    std::vector<MeshRenderer*> looks;
    go.GetComponentsInChildren(looks);
    for (MeshRenderer* m : looks) m->SetEnabled(on);
}

TEST_F(ShippedScenesTest, TheChaseViewShowsTheCarAheadAndOneTwoLanesAwayAtAnySpeed) {
    Load("Dravik2");
    Frames(60);
    GameObject* player = GameObject::FindWithTag("kocsi");
    ASSERT_NE(player, nullptr);
    std::vector<GameObject*> traffic;
    for (const auto& go : engine.ActiveScene().objects())
        if (go->activeInHierarchy() && go->GetComponent<Velmora::Game::kocsidestroy1>())
            traffic.push_back(go.get());
    ASSERT_GE(traffic.size(), 2u);
    for (GameObject* car : traffic) car->SetActive(false);
    const Vector3 at = player->transform().position();
    auto* body = player->GetComponent<Rigidbody>();
    // The car ahead in the player's lane and one two lanes over, a few car lengths ahead.
    struct Case {
        float speed, dx, ahead;
    };
    for (Case c : {Case{0, 0, 14}, Case{0, 0, 30}, Case{0, -7, 20}, Case{55, 0, 16}, Case{55, 0, 35},
                   Case{55, -7, 25}}) {
        SCOPED_TRACE(testing::Message() << "speed " << c.speed << " dx " << c.dx << " ahead " << c.ahead);
        body->SetVelocity({0, 0, c.speed});
        GameObject* car = traffic[0];
        car->transform().SetPosition({at.x + c.dx, 0, at.z + c.ahead});
        // Time stands still: only what is shown changes between the frames.
        Frame(0);
        PixelImage without = Frame(0);
        car->SetActive(true);
        PixelImage with = Frame(0);
        ShowLooks(*player, false);
        PixelImage unhidden = Frame(0);
        car->SetActive(false);
        PixelImage bare = Frame(0);
        ShowLooks(*player, true);
        int seen = Changed(with, without), whole = Changed(unhidden, bare);
        ASSERT_GT(whole, 15) << "the car is in the picture at all";
        EXPECT_GT(seen, whole * 3 / 4) << "the player's car hides little of it";
    }
}

// The browser test clicks where the report says RACE is, so the report must name only buttons a
// click reaches, in the window's own coordinates.
TEST_F(ShippedScenesTest, ThePageReportNamesTheRaceButtonAClickReachesAndThenTheRacesScore) {
    Preferences::SetInt("coin", 120);
    ASSERT_TRUE(SceneManager::LoadSceneNow("Dravikmenu"));
    Frame();
    nlohmann::json menu = PageReportOf(*frontend);
    EXPECT_EQ(menu["scene"], "Dravikmenu");
    EXPECT_EQ(menu["frame"], 7);
    EXPECT_EQ(menu["width"], 320);
    EXPECT_EQ(menu["height"], 180);
    EXPECT_EQ(menu["coins"], 120);
    EXPECT_FALSE(menu.contains("race"));
    EXPECT_TRUE(Labelled(menu, "RACE").empty()) << "the splash covers the menu at first";

    PastTheSplash();
    nlohmann::json ready = PageReportOf(*frontend);
    // Only the first car is unlocked: the other cars' RACE buttons sit under their lock covers.
    std::vector<nlohmann::json> race = Labelled(ready, "RACE");
    ASSERT_EQ(race.size(), 1u) << ready.dump();
    const nlohmann::json& b = race[0];
    EXPECT_GT(b["width"].get<float>(), 0);
    EXPECT_LE(b["x"].get<float>() + b["width"].get<float>(), 320);
    EXPECT_LE(b["y"].get<float>() + b["height"].get<float>(), 180);

    Click(b["x"].get<float>() + b["width"].get<float>() / 2,
          b["y"].get<float>() + b["height"].get<float>() / 2);
    for (int i = 0; i < 600 && SceneManager::ActiveSceneName() == "Dravikmenu"; ++i) Frame();
    nlohmann::json racing = PageReportOf(*frontend);
    EXPECT_EQ(racing["scene"], "Dravik2");
    ASSERT_TRUE(racing.contains("race"));
    EXPECT_EQ(racing["race"]["score"], 0);
    EXPECT_EQ(racing["race"]["crashed"], false);
    EXPECT_GT(racing["time"].get<double>(), 0);
}

// The browser's context is GLES 3.0, whose shaders differ from the desktop's in their header.
class GlesScenesTest : public ShippedScenesTest {
protected:
    GlesScenesTest() { gles = true; }
};

TEST_F(GlesScenesTest, EveryShaderBuildsAndARaceIsDrawnOnAGlesContext) {
    ASSERT_FALSE(DesktopGl());
    Load("Dravik2");
    Frames(30);
    PixelImage image = Frame();
    EXPECT_GT(Colours(image), 20u);
    EXPECT_GT(frontend->sceneStats().instances, 100);
    EXPECT_EQ(Log::ErrorCount(), 0);
}

} // namespace

namespace {

using Velmora::Game::GameManager;
using Velmora::InfiniteObjects::InfiniteObject;

// The renderers that draw the object itself: its own and its children's, but not those of the track
// pieces, coins and obstacles that hang below it in the track's chains.
void OwnLooks(GameObject& go, std::vector<MeshRenderer*>& out) {
    std::vector<MeshRenderer*> own;
    go.GetComponents(own);
    out.insert(out.end(), own.begin(), own.end());
    for (Transform* child : go.transform().children())
        if (child->gameObject().activeSelf() && !child->gameObject().GetComponent<InfiniteObject>())
            OwnLooks(child->gameObject(), out);
}

template <typename T> std::vector<MeshRenderer*> LooksOfEvery(Scene& scene) {
    std::vector<MeshRenderer*> looks;
    for (const auto& go : scene.objects())
        if (go->activeInHierarchy() && go->GetComponent<T>()) OwnLooks(*go, looks);
    return looks;
}

class RunInTheWindow : public ShippedScenesTest {
protected:
    // Pixels that change when these renderers are left out, with time standing still.
    int Seen(const std::vector<MeshRenderer*>& looks) {
        PixelImage with = Frame(0);
        for (MeshRenderer* m : looks) m->SetEnabled(false);
        PixelImage without = Frame(0);
        for (MeshRenderer* m : looks) m->SetEnabled(true);
        return Changed(with, without);
    }
    // A click on the widget; in the headset view on its copy in the left eye.
    void ClickOn(const char* path) {
        Rect r;
        ASSERT_TRUE(LaidOutRect(engine.ActiveScene().FindPath(path), DeviceInput::PointerScreen(), r))
            << path;
        Click(r.center().x, r.center().y);
        Frame();
    }
};

// A run started by a click on PLAY, played until coins come along (the vehicle kept in its revive
// grace and turning at every junction by itself, so nothing ends it): the picture shows the track,
// the vehicle and the coins, and the HUD's counts of this run in the boxes of its layout.
TEST_F(RunInTheWindow, ShowsTheTrackTheVehicleCoinsAndTheHud) {
    Load("RunScene");
    GameManager* game = GameManager::instance.Get();
    ASSERT_NE(game, nullptr);
    ClickOn("Game/Canvas/MainMenu/Play");
    ASSERT_TRUE(game->IsGameActive());
    Velmora::Player::PlayerController* player = Velmora::Player::PlayerController::instance.Get();
    ASSERT_NE(player, nullptr);
    player->autoTurn = true;
    Scene& scene = engine.ActiveScene();
    int coins = 0;
    for (int second = 0; second < 40 && coins < 20; ++second) {
        for (int i = 0; i < 60; ++i) {
            player->reviveTime = Time::time();
            Frame();
        }
        ASSERT_TRUE(game->IsGameActive()) << "the run ended after " << second << " s";
        coins = Seen(LooksOfEvery<Velmora::InfiniteObjects::CoinObject>(scene));
    }
    EXPECT_GE(coins, 20) << "coins in view";
    PixelImage shot = Frame(0);
    EXPECT_GT(Colours(shot), 12u) << "not blank";
    EXPECT_GT(Seen(LooksOfEvery<Velmora::InfiniteObjects::PlatformObject>(scene)), 320 * 180 / 8)
        << "the track";
    std::vector<MeshRenderer*> vehicle;
    OwnLooks(player->transform().root()->gameObject(), vehicle);
    EXPECT_GT(Seen(vehicle), 300) << "the vehicle";

    auto* data = Velmora::Game::DataManager::instance.Get();
    ASSERT_GT(data->GetScore(), 0);
    Frame(0);
    struct Count {
        const char* path;
        int value;
    };
    for (Count c : {Count{"Game/Canvas/HUD/Counts/Score", data->GetScore()},
                    Count{"Game/Canvas/HUD/Counts/Coins", data->GetLevelCoins(true)},
                    Count{"Game/Canvas/HUD/Counts/Defibs", data->GetLevelCoins(false)}}) {
        SCOPED_TRACE(c.path);
        GameObject* label = scene.FindPath(c.path);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->GetComponent<Text>()->text, std::to_string(c.value));
        Rect laid;
        ExpectDrawnInItsBox(*frontend, label, laid);
    }
}

// The store's turning preview is drawn in both eyes of the headset view, each in its own half.
TEST_F(RunInTheWindow, TheStoresPreviewShowsInBothEyesOfTheHeadsetView) {
    Load("RunScene");
    frontend->SetStereo(true);
    Frame();
    ClickOn("Game/Canvas/MainMenu/Store");
    ASSERT_TRUE(engine.ActiveScene().FindPath("Game/Canvas/Store")->activeInHierarchy());
    GameObject* rig = engine.ActiveScene().FindPath("Game/StoreRig");
    ASSERT_TRUE(rig->activeInHierarchy());
    PixelImage with = Frame(0);
    rig->SetActive(false);
    PixelImage without = Frame(0);
    int left = 0, right = 0;
    for (int y = 0; y < 180; ++y)
        for (int x = 0; x < 320; ++x)
            (x < 160 ? left : right) += !Near(PixelAt(with, x, y), PixelAt(without, x, y), 8);
    EXPECT_GT(left, 100);
    EXPECT_GT(right, 100);
}

} // namespace
