#include "platform/replay/InputRecorder.h"

#include "platform/core/Engine.h"
#include "platform/data/Preferences.h"
#include "platform/services/Screen.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace Velmora::Platform {

namespace {
long long EngineFrame() {
    Engine* e = Engine::Current();
    return e ? e->frameCount : 0;
}

std::string Num(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(v));
    return buf;
}
} // namespace

InputRecorder::~InputRecorder() {
    if (recording_) DeviceInput::SetListener(nullptr);
}

void InputRecorder::Begin(long long seed, const std::string& scene, float step, bool autopilot) {
    seed_ = seed;
    scene_ = scene;
    step_ = startStep_ = step;
    autopilot_ = autopilot;
    start_ = EngineFrame();
    frames_ = -1;
    width_ = Screen::width();
    height_ = Screen::height();
    split_ = DeviceInput::splitView();
    lines_.clear();
    prefs_.clear();
    for (const std::string& key : Preferences::Keys()) {
        PrefValue v;
        switch (Preferences::KindOf(key)) {
        case Preferences::Kind::Float:
            v.kind = PrefValue::Kind::Float;
            v.f = Preferences::GetFloat(key);
            break;
        case Preferences::Kind::String:
            v.kind = PrefValue::Kind::String;
            v.s = Preferences::GetString(key);
            break;
        default:
            v.i = Preferences::GetInt(key);
            break;
        }
        prefs_.emplace_back(key, std::move(v));
    }
    recording_ = true;
    DeviceInput::SetListener(
        [this](const InputEvent& e) { lines_.push_back(InputScript::FormatEvent(Frame(), e)); });
}

long long InputRecorder::Frame() const {
    return EngineFrame() - start_;
}

void InputRecorder::NoteStep(float step) {
    if (!recording_ || step == step_) return;
    step_ = step;
    lines_.push_back(std::to_string(Frame()) + "f step " + Num(step));
}

void InputRecorder::End(long long frames) {
    if (!recording_) return;
    frames_ = frames;
    recording_ = false;
    DeviceInput::SetListener(nullptr);
}

std::string InputRecorder::Text() const {
    std::string out = "# velmora recording: velmora --replay FILE plays it again\n";
    out += "seed " + std::to_string(seed_) + "\n";
    out += "scene " + InputScript::Quote(scene_) + "\n";
    out += "screen " + std::to_string(width_) + " " + std::to_string(height_) + "\n";
    out += "step " + Num(startStep_) + "\n";
    if (split_) out += "split\n";
    if (autopilot_) out += "autopilot\n";
    if (frames_ >= 0) out += "frames " + std::to_string(frames_) + "\n";
    for (const auto& [key, value] : prefs_) out += InputScript::FormatPref(key, value) + "\n";
    for (const std::string& line : lines_) out += line + "\n";
    return out;
}

bool InputRecorder::Save(const std::string& path, std::string& error) const {
    std::error_code ec;
    std::filesystem::path p(path);
    if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path(), ec);
    // Written beside and renamed over, so a crash never leaves half a recording.
    std::string temp = path + ".part";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << Text();
        if (!out.flush()) {
            error = "cannot write the recording '" + path + "'";
            return false;
        }
    }
    std::filesystem::rename(temp, path, ec);
    if (ec) {
        std::filesystem::remove(temp, ec);
        error = "cannot write the recording '" + path + "'";
        return false;
    }
    return true;
}

} // namespace Velmora::Platform
