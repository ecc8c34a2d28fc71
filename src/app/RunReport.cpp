#include "app/RunReport.h"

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
#include "shell/Manager_Game.h"

#include <nlohmann/json.hpp>

#include <cmath>

namespace Velmora::App {

using namespace Platform;
using Json = nlohmann::ordered_json;

namespace {

// Clocks sum float steps; three decimals keep reports readable and stable.
double Rounded(double seconds) {
    return std::round(seconds * 1000) / 1000;
}

double GameTime() {
    Engine* e = Engine::Current();
    return e ? Rounded(e->time) : 0;
}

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
        if (n.rect.x >= screen.x || n.rect.y >= screen.y || n.rect.x + n.rect.width <= 0 ||
            n.rect.y + n.rect.height <= 0)
            continue;
        auto* text = go->GetComponent<Text>();
        auto* selectable = go->GetComponent<Selectable>();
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

} // namespace

RunReport::RunReport() {
    Preferences::SetWriteListener([this](const std::string& key) {
        prefWrites_.push_back({GameTime(), key, key.empty() ? "null" : PrefJson(key).dump()});
    });
}

RunReport::~RunReport() {
    Preferences::SetWriteListener(nullptr);
}

void RunReport::Observe() {
    std::string now = SceneManager::ActiveSceneName();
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
    j["ui"] = Widgets();
    j["audio"] = Audio();
    Json writes = Json::array();
    for (const PrefWrite& w : prefWrites_) {
        Json e;
        e["time"] = w.time;
        e["key"] = w.key.empty() ? Json(nullptr) : Json(w.key);
        e["value"] = Json::parse(w.json);
        writes.push_back(std::move(e));
    }
    j["prefWrites"] = std::move(writes);
    return j.dump(2);
}

} // namespace Velmora::App
