#include "app/RunSession.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/data/Preferences.h"
#include "platform/data/SceneManager.h"
#include "platform/physics/car/CarController.h"
#include "platform/services/Screen.h"
#include "race/Autopilot.h"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>

namespace Velmora::App {

using namespace Platform;

namespace {
void SetPref(const std::string& key, const PrefValue& v) {
    switch (v.kind) {
    case PrefValue::Kind::Int:
        Preferences::SetInt(key, v.i);
        break;
    case PrefValue::Kind::Float:
        Preferences::SetFloat(key, v.f);
        break;
    case PrefValue::Kind::String:
        Preferences::SetString(key, v.s);
        break;
    }
}
} // namespace

int RunSession::Prepare(bool window) {
    HeadlessOptions& o = options_;
    const std::string& file = o.replay.empty() ? o.input : o.replay;
    InputScript script;
    if (!file.empty()) {
        std::string error;
        if (!InputScript::Load(file, Step, script, error)) {
            std::fprintf(stderr, "velmora: %s\n", error.c_str());
            return 2;
        }
        // The file says what run it belongs to; the command line may still say otherwise.
        if (o.scene.empty()) o.scene = script.scene;
        if (o.seed < 0) o.seed = script.seed;
        if (script.autopilot) o.autopilot = true;
        if (script.step > 0) step_ = script.step;
        replayFrames_ = script.frames;
        if (script.width > 0) Screen::SetSize(script.width, script.height);
        if (script.splitView && !window) DeviceInput::SetSplitView(true);
    }
    if (!window && o.scene.empty()) {
        std::fprintf(stderr, "velmora: --headless needs --scene NAME, or an input file that names one\n");
        return 2;
    }

    // A replay is watched, never played for real: it keeps its preferences in memory.
    if (!o.replay.empty() || (o.profile.empty() && !window)) {
        Preferences::OpenInMemory();
    } else {
        std::string folder = o.profile.empty() ? Preferences::DefaultFolder() : o.profile;
        if (!Preferences::Open(folder)) {
            std::fprintf(stderr, "velmora: cannot open the profile folder '%s'\n", folder.c_str());
            return 1;
        }
    }
    for (const auto& [key, value] : script.prefs) SetPref(key, value);
    SetPreferences(o.prefs);

    if (o.seed < 0) o.seed = std::chrono::system_clock::now().time_since_epoch().count() & 0x7fffffff;
    Random::Seed(static_cast<std::uint64_t>(o.seed));
    std::fprintf(window ? stdout : stderr, "seed %lld\n", o.seed);
    Log::ResetCounts();
    if (!file.empty()) player_.emplace(std::move(script));
    return -1;
}

void RunSession::Begin() {
    report_ = std::make_unique<RunReport>();
    if (!options_.record.empty()) recorder_.Begin(options_.seed, options_.scene, step_, options_.autopilot);
}

int RunSession::LoadScene() {
    if (options_.scene.empty()) return 0;
    if (!SceneManager::LoadSceneNow(options_.scene)) {
        std::fprintf(stderr, "velmora: cannot load the scene '%s'\n", options_.scene.c_str());
        return 1;
    }
    report_->Observe();
    return 0;
}

void RunSession::BeforeFrame(Engine& engine) {
    if (player_) {
        player_->Play(engine.frameCount);
        if (player_->step() > 0) SetStep(player_->step());
    }
    if (options_.autopilot) DriveWithAutopilot(engine.time);
}

void RunSession::DriveWithAutopilot(double time) {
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

void RunSession::AfterFrame(Engine&) {
    report_->Observe();
}

float RunSession::step() const {
    return step_;
}

void RunSession::SetStep(float step) {
    step_ = step;
    recorder_.NoteStep(step);
}

long long RunSession::FrameCount(long long fallback) const {
    if (options_.frames >= 0 || options_.seconds >= 0) return options_.FrameCount(step_);
    return replayFrames_ >= 0 ? replayFrames_ : fallback;
}

int RunSession::Finish(Engine& engine, long long framesRun) {
    int code = 0;
    recorder_.End(framesRun);
    if (!options_.record.empty()) {
        std::string error;
        if (!recorder_.Save(options_.record, error)) {
            std::fprintf(stderr, "velmora: %s\n", error.c_str());
            code = 1;
        }
    }
    if (!options_.report.empty()) {
        std::string text = report_->ToJson(options_.seed, framesRun, engine.time);
        if (options_.report == "-") {
            std::cout << text << '\n';
        } else {
            std::ofstream out(options_.report);
            out << text << '\n';
            if (!out) {
                std::fprintf(stderr, "velmora: cannot write the report '%s'\n", options_.report.c_str());
                code = 1;
            }
        }
    }
    report_.reset();
    Preferences::Close();
    return code;
}

} // namespace Velmora::App
