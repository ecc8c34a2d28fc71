#include "app/HeadlessRunner.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/data/Preferences.h"
#include "platform/data/SceneManager.h"
#include "platform/physics/car/CarController.h"
#include "race/Autopilot.h"
#include "shell/Manager_Game.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>

namespace Velmora::App {

using namespace Platform;

long long HeadlessOptions::FrameCount(float step) const {
    if (frames >= 0) return frames;
    if (seconds >= 0) return static_cast<long long>(std::ceil(seconds / step - 1e-6));
    return static_cast<long long>(std::lround(10.0 / step));
}

void SetPreferences(const std::vector<PrefSetting>& prefs) {
    for (const PrefSetting& p : prefs) {
        if (p.isFloat)
            Preferences::SetFloat(p.key, p.f);
        else
            Preferences::SetInt(p.key, p.i);
    }
}

int HeadlessRunner::Run() {
    if (!options_.profile.empty()) {
        if (!Preferences::Open(options_.profile)) {
            std::fprintf(stderr, "velmora: cannot open the profile folder '%s'\n", options_.profile.c_str());
            return 1;
        }
    } else {
        Preferences::OpenInMemory();
    }
    SetPreferences(options_.prefs);

    long long seed = options_.seed;
    if (seed < 0) seed = std::chrono::system_clock::now().time_since_epoch().count() & 0x7fffffff;
    options_.seed = seed;
    Random::Seed(static_cast<std::uint64_t>(seed));
    std::fprintf(stderr, "seed %lld\n", seed);
    Log::ResetCounts();

    Engine engine;
    if (!SceneManager::LoadSceneNow(options_.scene)) {
        std::fprintf(stderr, "velmora: cannot load the scene '%s'\n", options_.scene.c_str());
        return 1;
    }
    Observe();

    long long frames = options_.FrameCount(Step);
    for (long long f = 0; f < frames; ++f) {
        if (options_.autopilot) DriveWithAutopilot(engine.time);
        engine.Step(Step);
        Observe();
        if (options_.demo && race_.crashed && lastScene_ != options_.scene) break;
    }
    if (options_.demo) PrintSummary(engine.time);

    std::string report = Report(frames, engine.time);
    if (options_.report == "-") {
        std::cout << report << '\n';
    } else if (!options_.report.empty()) {
        std::ofstream out(options_.report);
        out << report << '\n';
        if (!out) {
            std::fprintf(stderr, "velmora: cannot write the report '%s'\n", options_.report.c_str());
            return 1;
        }
    }
    Preferences::Close();
    return 0;
}

void HeadlessRunner::Observe() {
    std::string now = SceneManager::ActiveSceneName();
    if (now != lastScene_) {
        scenesLoaded_.push_back(now);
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

void HeadlessRunner::DriveWithAutopilot(double time) {
    if (!options_.demo || time < options_.demoHandover) {
        Game::Autopilot::TakeOver();
        return;
    }
    GameObject* car = GameObject::FindWithTag(Game::Autopilot::CarTag);
    if (!car) return;
    // The tired driver: foot down, hands off, until the traffic ends the race.
    if (auto* pilot = car->GetComponent<Game::Autopilot>()) pilot->SetEnabled(false);
    if (auto* controller = car->GetComponent<CarController>()) {
        controller->throttleInput = 1;
        controller->steerInput = 0;
        controller->brakeInput = 0;
    }
}

void HeadlessRunner::PrintSummary(double seconds) const {
    std::printf("No display here, so the autopilot drove a race on %s instead of opening a window.\n",
                options_.scene.c_str());
    std::string again = "velmora --seed " + std::to_string(options_.seed);
    if (options_.seconds >= 0 && options_.seconds != 300)
        again += " --seconds " + std::to_string(std::lround(options_.seconds));
    std::printf("  seed %lld (the same race again: %s)\n", options_.seed, again.c_str());
    std::printf("  score %d, %d cars passed, ", race_.score, race_.passes);
    if (race_.crashed)
        std::printf("crashed after %.1f s\n", race_.crashTime);
    else
        std::printf("no crash in %.0f s\n", seconds);
    std::printf("  coins %d, best score %d\n", Preferences::GetInt("coin"),
                Preferences::GetInt("Best Score"));
}

std::string HeadlessRunner::Report(long long frames, double seconds) const {
    nlohmann::ordered_json j;
    j["seed"] = options_.seed;
    j["frames"] = frames;
    j["seconds"] = std::round(seconds * 1000) / 1000; // the clock sums float steps
    j["scenes"] = scenesLoaded_;
    j["scene"] = lastScene_;
    nlohmann::ordered_json prefs = nlohmann::ordered_json::object();
    for (const std::string& key : Preferences::Keys()) {
        switch (Preferences::KindOf(key)) {
        case Preferences::Kind::Int:
            prefs[key] = Preferences::GetInt(key);
            break;
        case Preferences::Kind::Float:
            prefs[key] = Preferences::GetFloat(key);
            break;
        default:
            prefs[key] = Preferences::GetString(key);
            break;
        }
    }
    j["preferences"] = prefs;
    j["warnings"] = Log::WarningCount();
    j["errors"] = Log::ErrorCount();
    if (race_.seen) {
        nlohmann::ordered_json r;
        r["score"] = race_.score;
        r["passes"] = race_.passes;
        r["crashed"] = race_.crashed;
        if (race_.crashed)
            r["crashTime"] = race_.crashTime;
        else
            r["crashTime"] = nullptr;
        j["race"] = r;
    }
    return j.dump(2);
}

} // namespace Velmora::App
