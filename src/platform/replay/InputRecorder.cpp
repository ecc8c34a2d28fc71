/*
 * Builds a replay script out of live input. Begin snapshots the starting state into a header and
 * hooks the device input; from then on incoming events, and the step changes passed to NoteStep,
 * become finished text lines stamped with the frame count since Begin. End unhooks the listener
 * and fixes the run's length, after which Text joins header and lines in the syntax
 * InputScript::Parse reads, and Save puts that text on disk.
 */
#include "platform/replay/InputRecorder.h"

#include "platform/core/Engine.h"
#include "platform/data/Preferences.h"
#include "platform/media/AudioListener.h"
#include "platform/services/Screen.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace Velmora::Platform {

namespace {
// Without an engine the count is 0, so Begin and Frame still work and events are stamped with
// frame 0.
long long EngineFrame() {
    Engine* e = Engine::Current();
    return e ? e->frameCount : 0;
}

std::string Num(float v) {
    return InputScript::Number(v);
}
} // namespace

// The listener holds `this`, so it must not outlive the recorder. The test leaves the listener
// alone when this recorder is not the one recording.
InputRecorder::~InputRecorder() {
    if (recording_) DeviceInput::SetListener(nullptr);
}

void InputRecorder::Begin(const InputScript& header) {
    header_ = header;
    header_.actions.clear();
    header_.prefs.clear();
    step_ = header.step;
    start_ = EngineFrame();
    header_.frames = -1;
    header_.width = Screen::width();
    header_.height = Screen::height();
    header_.splitView = DeviceInput::splitView();
    header_.clock = {};
    // At frame 0 the clock stays unset and Text writes no clock line; a recording begun
    // mid-session stores the clocks its replay has to resume from.
    if (Engine* e = Engine::Current(); e && e->frameCount > 0) {
        header_.clock = {true,        e->frameCount,         e->time,      e->unscaledTime,
                         e->realtime, e->fixedAccumulator(), e->timeScale, AudioListener::volume()};
    }
    // Keys held since before the start have no key down in the recording; the replay starts holding them.
    header_.held = Input::HeldNow();
    lines_.clear();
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
        // Integers leave `kind` as PrefValue starts out; the parser does the same for an integer.
        default:
            v.i = Preferences::GetInt(key);
            break;
        }
        header_.prefs.emplace_back(key, std::move(v));
    }
    recording_ = true;
    DeviceInput::SetListener(
        [this](const InputEvent& e) { lines_.push_back(InputScript::FormatEvent(Frame(), e)); });
}

// With a start at engine frame 100, an event at engine frame 130 is stamped 30.
long long InputRecorder::Frame() const {
    return EngineFrame() - start_;
}

// Compares with the last step noted, which begins as the header's, so repeating the same value
// adds no line. A change to 0.5 at frame 30 adds "30f step 0.5".
void InputRecorder::NoteStep(float step) {
    if (!recording_ || step == step_) return;
    step_ = step;
    lines_.push_back(std::to_string(Frame()) + "f step " + Num(step));
}

// A second call returns early and keeps the first frame count. The lines stay, so Text and Save
// work after the end.
void InputRecorder::End(long long frames) {
    if (!recording_) return;
    header_.frames = frames;
    recording_ = false;
    DeviceInput::SetListener(nullptr);
}

std::string InputRecorder::Text() const {
    const InputScript& h = header_;
    std::string out = "# velmora recording: velmora --replay FILE plays it again\n";
    // Negative seed and frame counts mean unset and are left out, so text taken before End has no
    // frames line.
    if (h.seed >= 0) out += "seed " + std::to_string(h.seed) + "\n";
    out += "scene " + InputScript::Quote(h.scene) + "\n";
    if (!h.date.empty()) out += "date " + h.date + "\n";
    if (h.daily) out += "daily\n";
    out += "screen " + std::to_string(h.width) + " " + std::to_string(h.height) + "\n";
    out += "step " + Num(h.step) + "\n";
    if (h.splitView) out += "split\n";
    if (h.autopilot)
        out += h.autopilotSkill == 1 ? "autopilot\n" : "autopilot " + Num(h.autopilotSkill) + "\n";
    if (h.play) out += "play\n";
    if (h.frames >= 0) out += "frames " + std::to_string(h.frames) + "\n";
    if (h.clock.set) {
        char buf[256];
        // 17 significant digits bring a double back bit for bit, so the replay's clocks do not
        // drift from the recorded ones.
        std::snprintf(buf, sizeof buf, "clock %lld %.17g %.17g %.17g %.17g %s %s\n", h.clock.frame,
                      h.clock.time, h.clock.unscaledTime, h.clock.realtime, h.clock.accumulator,
                      Num(h.clock.timeScale).c_str(), Num(h.clock.volume).c_str());
        out += buf;
    }
    if (h.held)
        for (const std::string& line : InputScript::FormatHeld(*h.held)) out += line + "\n";
    for (const auto& [key, value] : h.prefs) out += InputScript::FormatPref(key, value) + "\n";
    for (const std::string& line : lines_) out += line + "\n";
    return out;
}

bool InputRecorder::Save(const std::string& path, std::string& error) const {
    std::error_code ec;
    std::filesystem::path p(path);
    // The rename below would put the recording in place of a device, a pipe or a folder.
    if (std::filesystem::exists(p, ec) && !std::filesystem::is_regular_file(p, ec)) {
        error = "cannot write the recording '" + path + "': not a regular file";
        return false;
    }
    if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path(), ec);
    // Written beside and renamed over, so a crash never leaves half a recording.
    std::string temp = path + ".part";
    {
        // The inner block closes the stream before the rename, since Windows may refuse to rename
        // an open file. Flushing first brings out write errors while the old recording is still in
        // place.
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
