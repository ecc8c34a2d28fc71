#include "app/RunSession.h"

#include "game/GameManager.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/data/DataPaths.h"
#include "platform/data/Preferences.h"
#include "platform/data/SceneManager.h"
#include "platform/physics/car/CarController.h"
#include "platform/replay/PlaySession.h"
#include "platform/services/Screen.h"
#include "platform/widgets/Button.h"
#include "platform/widgets/Canvas.h"
#include "player/RunAutopilot.h"
#include "race/Autopilot.h"
#include "shell/Manager_Game.h"
#include "shell/TopTen.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>

namespace Velmora::App {

using namespace Platform;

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
        if (script.autopilot && !o.autopilot) {
            o.autopilot = true;
            o.autopilotSkill = script.autopilotSkill;
        }
        o.play = script.play;
        if (script.step > 0) step_ = script.step;
        replayFrames_ = script.frames;
        clock_ = script.clock;
        held_ = script.held;
        if (script.width > 0) Screen::SetSize(script.width, script.height);
        if (script.splitView && !window) DeviceInput::SetSplitView(true);
    }
    date_ = script.date.empty() ? PlaySession::Today() : script.date;
    daily_ = o.daily || script.daily;
    if (o.daily) {
        // The day's race: the same seed for everyone on that date, with the first car unless told.
        o.seed = PlaySession::DailySeed(date_);
        if (o.scene.empty()) o.scene = DailyScene;
    }
    // Headless, a run scene's run starts as its play button starts it, unless a script plays the menu.
    if (!window && file.empty()) o.play = true;
    if (!window && o.scene.empty()) {
        std::fprintf(stderr, "velmora: --headless needs --scene NAME, or an input file that names one\n");
        return 2;
    }

    // A replay is watched, never played for real: it keeps its preferences in memory.
    if (!o.replay.empty() || (o.profile.empty() && !window)) {
        Preferences::OpenInMemory();
    } else {
        std::string folder = o.profile.empty() ? Preferences::DefaultFolder() : o.profile;
        // A profile that cannot be used has said why; the run goes on with its preferences in memory.
        // Games played on one are recorded, each race and run into a file of its own.
        if (Preferences::Open(folder) && o.record.empty()) replayFolder_ = folder + "/" + ReplayFolder;
    }
    for (const auto& [key, value] : script.prefs) value.Store(key);
    SetPreferences(o.prefs);

    if (o.seed < 0) o.seed = std::chrono::system_clock::now().time_since_epoch().count() & 0x7fffffff;
    Random::Seed(static_cast<std::uint64_t>(o.seed));
    std::fprintf(window ? stdout : stderr, "seed %lld\n", o.seed);
    if (!file.empty()) player_.emplace(std::move(script));
    return -1;
}

InputScript RunSession::Header(const std::string& scene, long long seed) const {
    InputScript h;
    h.seed = seed;
    h.scene = scene;
    h.step = step_;
    h.autopilot = options_.autopilot;
    h.autopilotSkill = options_.autopilotSkill;
    h.play = options_.play;
    h.date = date_;
    h.daily = PlaySession::daily();
    return h;
}

void RunSession::Begin(Engine& engine) {
    if (clock_.set) clock_.Restore(engine);
    if (held_) Input::SetHeld(*held_);
    startFrame_ = engine.frameCount;
    PlaySession::Begin(options_.seed, date_);
    PlaySession::SetDaily(daily_);
    report_ = std::make_unique<RunReport>();
    if (!options_.replay.empty()) PlaySession::SetRecording(options_.replay);
    if (!options_.record.empty()) {
        PlaySession::SetRecording(options_.record);
        recorder_.Begin(Header(options_.scene, options_.seed));
    }
    if (!replayFolder_.empty())
        PlaySession::SetListener(
            [this](const std::string& scene, long long seed) { SceneStarting(scene, seed); });
}

// Each scene of a player's game gets a recording of its own; those of a race or a run are kept.
void RunSession::SceneStarting(const std::string& scene, long long seed) {
    SaveGameRecording();
    char stamp[32];
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    std::string file = replayFolder_ + "/" + stamp + "-" + scene + "-" + std::to_string(seed) + ".txt";
    PlaySession::SetRecording(file);
    recorder_.Begin(Header(scene, seed));
}

void RunSession::SaveGameRecording() {
    if (!recorder_.recording()) return;
    recorder_.End(recorder_.Frame());
    // The scene being left is still there: was it a race or a run?
    if (!Game::Manager_Game::instance.Get() && !Game::GameManager::instance.Get()) return;
    std::string error;
    if (!recorder_.Save(PlaySession::recording(), error)) {
        Log::Warning("recording: " + error);
        return;
    }
    PruneRecordings();
}

// The newest recordings are kept, and any a top 10 still points at.
void RunSession::PruneRecordings() const {
    namespace fs = std::filesystem;
    std::error_code ec;
    std::vector<std::string> files;
    for (const auto& entry : fs::directory_iterator(replayFolder_, ec))
        if (entry.path().extension() == ".txt") files.push_back(entry.path().filename().string());
    std::sort(files.begin(), files.end());
    std::vector<std::string> kept = Game::TopTen::Replays();
    for (std::size_t i = 0; i + KeptRecordings < files.size(); ++i)
        if (std::find(kept.begin(), kept.end(), files[i]) == kept.end())
            fs::remove(replayFolder_ + "/" + files[i], ec);
}

int RunSession::LoadScene() {
    if (options_.scene.empty()) return 0;
    if (!SceneManager::LoadSceneNow(options_.scene)) {
        std::fprintf(stderr, "velmora: cannot load the scene '%s'\n", options_.scene.c_str());
        return 1;
    }
    report_->Observe();
    playPending_ = options_.play;
    return 0;
}

void RunSession::BeforeFrame(Engine& engine) {
    if (player_) {
        player_->Play(engine.frameCount - startFrame_);
        if (player_->step() > 0) SetStep(player_->step());
    }
    // Once the scene has started up, its run starts as the play button starts it.
    if (playPending_ && engine.frameCount > startFrame_) {
        playPending_ = false;
        PressPlay();
    }
    if (options_.autopilot) DriveWithAutopilot(engine.time);
}

// The run scene's play button is the one that starts the game.
void RunSession::PressPlay() {
    // The day's run starts itself.
    if (!Game::GameManager::instance || Game::GameManager::instance->IsGameActive()) return;
    std::vector<Button*> buttons;
    for (Canvas* canvas : Canvas::Roots()) canvas->gameObject().GetComponentsInChildren(buttons);
    for (Button* button : buttons) {
        bool starts = std::any_of(button->onClickCalls.begin(), button->onClickCalls.end(),
                                  [](const UiCall& call) { return call.method == "GameManager.StartGame"; });
        if (starts && button->gameObject().activeInHierarchy() && button->Press()) return;
    }
    Log::Warning("no play button starts the run in '" + options_.scene + "'");
}

void RunSession::DriveWithAutopilot(double time) {
    if (Game::GameManager::instance) {
        Player::RunAutopilot::TakeOver(options_.autopilotSkill);
        return;
    }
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
    if (!replayFolder_.empty()) {
        SaveGameRecording();
        PlaySession::SetListener(nullptr);
    }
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
        std::string why;
        bool written = options_.report == "-" ? static_cast<bool>(std::cout << text << '\n'
                                                                            << std::flush)
                                              : DataPaths::WriteFile(options_.report, text + '\n', why);
        if (!written) {
            std::fprintf(stderr, "velmora: cannot write the report '%s'%s%s\n", options_.report.c_str(),
                         why.empty() ? "" : ": ", why.c_str());
            code = 1;
        }
    }
    report_.reset();
    PlaySession::End();
    Preferences::Close();
    return code;
}

} // namespace Velmora::App
