/*
 * Gathers what a game session did and turns it into one JSON text whose keys keep the order they
 * are added in. Observe copies race and run figures out of the live game singletons into race_ and
 * run_, so they outlast the scene that produced them. Between observations, the listener set by
 * the constructor appends preference writes with their game time. ToJson joins these records with
 * state read on the spot, such as widgets, audio and stored preferences, so it has to be called
 * while the scene and the preference store are still open.
 */
#include "app/RunReport.h"

#include "game/DataManager.h"
#include "game/GameManager.h"
#include "game/MissionManager.h"
#include "generator/InfiniteObjectGenerator.h"
#include "objects/PlatformObject.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/data/Preferences.h"
#include "platform/data/SceneManager.h"
#include "platform/media/AudioListener.h"
#include "platform/media/AudioSource.h"
#include "platform/services/Screen.h"
#include "platform/widgets/Canvas.h"
#include "platform/widgets/Selectable.h"
#include "platform/widgets/Slider.h"
#include "platform/widgets/Text.h"
#include "player/PlayerController.h"
#include "player/RunDriver.h"
#include "shell/Manager_Game.h"
#include "ui/GUIManager.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdio>

namespace Velmora::App {

using namespace Platform;
using Json = nlohmann::ordered_json;

namespace {

// Clocks sum float steps; three decimals keep reports readable and stable.
double Rounded(double seconds) {
    // 1.23456 becomes 1234.56, then 1235, then 1.235.
    return std::round(seconds * 1000) / 1000;
}

double GameTime() {
    Engine* e = Engine::Current();
    return e ? Rounded(e->time) : 0;
}

// Reads the value back from the store by its stored kind. A key of no listed kind gives null,
// which is how a deleted key shows up in the write log.
Json PrefJson(const std::string& key) {
    switch (Preferences::KindOf(key)) {
    case Preferences::Kind::Int:
        return Preferences::GetInt(key);
    case Preferences::Kind::Float:
        return Preferences::GetFloat(key);
    case Preferences::Kind::String:
        return Preferences::GetString(key);
    default:
        return nullptr;
    }
}

// The widgets on screen now, in drawing order: every shown label, button and slider.
Json Widgets() {
    Json list = Json::array();
    Vector2 screen = Screen::size();
    std::vector<UiNode> nodes;
    for (Canvas* c : Canvas::Roots()) c->Layout(screen, nodes);
    for (const UiNode& n : nodes) {
        GameObject* go = n.object;
        if (n.depth == 0 || !go->activeInHierarchy()) continue;
        // A box that merely touches an edge counts as off screen: with x = -50, a width of 50 is
        // dropped and a width of 51 stays.
        if (n.rect.x >= screen.x || n.rect.y >= screen.y || n.rect.x + n.rect.width <= 0 ||
            n.rect.y + n.rect.height <= 0)
            continue;
        auto* text = go->GetComponent<Text>();
        auto* selectable = go->GetComponent<Selectable>();
        // A disabled label counts as no label: a plain one is left out, while a button carrying
        // one is still listed, without its text.
        if (text && !text->enabled()) text = nullptr;
        if (!text && !selectable) continue;
        Json w;
        w["name"] = go->name;
        if (text) w["text"] = text->text;
        if (selectable) w["pressable"] = selectable->IsInteractable();
        if (auto* slider = go->GetComponent<Slider>()) w["value"] = slider->value();
        list.push_back(std::move(w));
    }
    return list;
}

Json Audio() {
    Json a;
    a["listenerVolume"] = AudioListener::volume();
    Json sources = Json::array();
    for (AudioSource* s : AudioSource::Live()) {
        bool playing = s->isPlaying();
        if ((!playing && s->oneShots().empty()) || !s->gameObject().activeInHierarchy()) continue;
        Json j;
        j["object"] = s->gameObject().name;
        j["clip"] = s->clip.name;
        // False for a source heard only through its one-shots.
        j["playing"] = playing;
        j["volume"] = s->volume;
        j["loop"] = s->loop;
        Json shots = Json::array();
        for (const AudioVoice& v : s->oneShots()) shots.push_back(v.clip ? v.clip->name() : std::string());
        j["oneShots"] = std::move(shots);
        sources.push_back(std::move(j));
    }
    a["sources"] = std::move(sources);
    return a;
}

// Written as text because many JSON readers hold numbers as doubles, which lose digits above 2^53.
// 255 gives 0x00000000000000ff; the 18 characters and the terminator fit the buffer.
std::string HashText(std::uint64_t hash) {
    char text[24];
    std::snprintf(text, sizeof text, "0x%016llx", static_cast<unsigned long long>(hash));
    return text;
}

// What the run of a run scene has done by now, and where it stood when it ended.
void ObserveRun(RunReport::Run& run) {
    Game::GameManager* game = Game::GameManager::instance;
    // Returning here leaves the figures of the last observation in place, so a run can still be
    // reported after its manager is gone.
    if (!game || !game->runLog().started) return;
    const Game::GameManager::RunLog& log = game->runLog();
    // True just for the observation in which the log turns over, so it must be worked out before
    // run.over is overwritten below. If the log stops being over, a later end counts as a new one.
    bool ending = log.over && !run.over;
    run.seen = true;
    run.over = log.over;
    run.cause = static_cast<int>(log.cause);
    run.startTime = log.startTime;
    run.endTime = log.endTime;
    run.revives = log.revives;
    run.powerUps = log.powerUps;
    // The run's own share is a difference: 5 completed now and 3 before the run give 2.
    if (Game::MissionManager* missions = Game::MissionManager::instance)
        run.missions = missions->Completed() - log.missionsBefore;
    if (Game::DataManager* data = Game::DataManager::instance) {
        run.score = data->GetScore(true);
        run.coins = data->GetLevelCoins(true);
        run.secondaryCoins = data->GetLevelCoins(false);
        run.coinsBanked = data->GetBankedCoins(true);
        run.secondaryCoinsBanked = data->GetBankedCoins(false);
    }
    Player::PlayerController* player = Player::PlayerController::instance;
    if (player) run.distance = player->totalMoveDistance;
    if (Game::GUIManager* gui = Game::GUIManager::instance) {
        Game::GUIState state = gui->GetGUIState();
        run.settled = log.over && (state == Game::GUIState::EndGame || state == Game::GUIState::Revive);
    }
    // What follows is a snapshot of the moment of the end; later frames must not replace it.
    if (!ending) return;
    if (auto* generator = InfiniteGenerator::InfiniteObjectGenerator::instance.Get())
        run.trackHash = generator->TrackHash();
    // Cleared first, so that an end without a player or platform doesn't keep the place of an
    // earlier end.
    run.platform.clear();
    run.section = -1;
    run.obstacle.clear();
    if (!player) return;
    if (const InfiniteObjects::PlatformObject* platform = player->GetPlatform()) {
        run.platform = platform->gameObject().name;
        if (platform->sections.size() == 1) run.section = platform->sections[0];
    }
    auto* driver = player->GetComponent<Player::RunDriver>();
    // An obstacle is named when the recent hits reach the limit: with a limit of 2, a second
    // recent hit names it and a single one leaves it empty. A pit, or a limit of 0, never names
    // one.
    if (driver && log.cause != Game::GameOverType::Pit && driver->hitsToEndRun > 0 &&
        driver->RecentHits() >= driver->hitsToEndRun)
        run.obstacle = driver->LastHit();
}

Json RunJson(const RunReport::Run& run) {
    Json r;
    r["distance"] = std::round(static_cast<double>(run.distance) * 100) / 100;
    r["score"] = run.score;
    r["coins"] = run.coins;
    r["secondaryCoins"] = run.secondaryCoins;
    r["coinsBanked"] = run.coinsBanked;
    r["secondaryCoinsBanked"] = run.secondaryCoinsBanked;
    r["startTime"] = Rounded(run.startTime);
    if (run.over) {
        Json end;
        end["cause"] = RunReport::CauseName(run.cause);
        // Counted from the start of the run, not of the session: a start at 2.5 and an end at 40
        // give 37.5.
        end["time"] = Rounded(run.endTime - run.startTime);
        end["platform"] = run.platform;
        end["section"] = run.section;
        end["obstacle"] = run.obstacle.empty() ? Json(nullptr) : Json(run.obstacle);
        r["gameOver"] = std::move(end);
    } else {
        r["gameOver"] = nullptr;
    }
    r["revives"] = run.revives;
    r["powerUps"] = run.powerUps;
    r["missionsCompleted"] = run.missions;
    r["trackHash"] = HashText(run.trackHash);
    return r;
}

} // namespace

const char* RunReport::CauseName(int cause) {
    // Indexed by the number cast from the log's cause, so the names must follow the order of
    // GameOverType, and the bound below must match their count.
    static const char* const names[] = {"Wall", "JumpObstacle", "DuckObstacle", "Pit", "Quit"};
    return cause >= 0 && cause < 5 ? names[cause] : "Quit";
}

RunReport::RunReport() {
    // The listener holds this object's address, so the destructor has to remove it before the
    // members go.
    Preferences::SetWriteListener([this](const std::string& key) {
        // The value is turned into text at once, so a later write to the same key doesn't change
        // this entry.
        prefWrites_.push_back({GameTime(), key, key.empty() ? "null" : PrefJson(key).dump()});
    });
}

RunReport::~RunReport() {
    Preferences::SetWriteListener(nullptr);
}

void RunReport::Observe() {
    std::string now = SceneManager::ActiveSceneName();
    // Compared by name, so loading the same scene again adds no entry. Both lists grow together:
    // sceneTimes_[i] belongs to scenes_[i].
    if (now != lastScene_) {
        scenes_.push_back(now);
        sceneTimes_.push_back(GameTime());
        lastScene_ = now;
    }
    if (Game::Manager_Game* m = Game::Manager_Game::instance) {
        race_.seen = true;
        race_.score = m->score;
        race_.passes = m->passes();
        race_.crashed = m->crashed();
        race_.crashTime = m->crashTime();
    }
    ObserveRun(run_);
}

std::string RunReport::ToJson(long long seed, long long frames, double seconds) const {
    Json j;
    j["seed"] = seed;
    j["frames"] = frames;
    j["seconds"] = Rounded(seconds);
    j["scenes"] = scenes_;
    j["sceneTimes"] = sceneTimes_;
    j["scene"] = lastScene_;
    Json prefs = Json::object();
    for (const std::string& key : Preferences::Keys()) prefs[key] = PrefJson(key);
    j["preferences"] = prefs;
    j["warnings"] = Log::WarningCount();
    j["errors"] = Log::ErrorCount();
    if (race_.seen) {
        Json r;
        r["score"] = race_.score;
        r["passes"] = race_.passes;
        r["crashed"] = race_.crashed;
        if (race_.crashed)
            r["crashTime"] = race_.crashTime;
        else
            r["crashTime"] = nullptr;
        j["race"] = r;
    }
    if (run_.seen) {
        // Works on a copy, since this method is const and the hash of an unfinished run is not to
        // be stored.
        Run run = run_;
        // A run still going is hashed as its track stands now; an ended one as it stood at the end.
        if (!run.over)
            if (auto* generator = InfiniteGenerator::InfiniteObjectGenerator::instance.Get())
                run.trackHash = generator->TrackHash();
        j["run"] = RunJson(run);
    }
    j["ui"] = Widgets();
    j["audio"] = Audio();
    Json writes = Json::array();
    for (const PrefWrite& w : prefWrites_) {
        Json e;
        e["time"] = w.time;
        e["key"] = w.key.empty() ? Json(nullptr) : Json(w.key);
        // Parsed back so that the value is nested as a number, string or null instead of as quoted
        // JSON text.
        e["value"] = Json::parse(w.json);
        writes.push_back(std::move(e));
    }
    j["prefWrites"] = std::move(writes);
    return j.dump(2);
}

} // namespace Velmora::App
