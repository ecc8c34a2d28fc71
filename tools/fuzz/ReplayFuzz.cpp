// libFuzzer target: the input is a scripted-input or recording file, as --input and --replay read
// it. A file that reads is played as a replay plays it: its stored preferences, seed, screen,
// clocks and held keys, then its lines frame by frame into the shipped scene it names (or an empty
// engine when it names none), for at most 240 frames, while a recorder writes down everything the
// game received. Nothing may crash or misbehave, a file that is refused says where, and what the
// recorder wrote reads back as the same lines.
#include "SteppedScene.h"

#include "platform/data/SceneList.h"
#include "platform/data/SceneManager.h"
#include "platform/replay/InputPlayer.h"
#include "platform/replay/InputRecorder.h"
#include "platform/services/Screen.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

using namespace Velmora::Platform;

namespace {

constexpr float Step = 1.0f / 60.0f;
constexpr long long MaxFrames = 240;

void Require(bool ok, const std::string& what) {
    if (ok) return;
    std::fprintf(stderr, "replay: %s\n", what.c_str());
    std::abort();
}

// The timed lines of a recording, without its header and comments.
std::vector<std::string> EventLines(const std::string& text) {
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < text.size();) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(at, end - at);
        if (!line.empty() && line[0] >= '0' && line[0] <= '9') lines.push_back(line);
        at = end + 1;
    }
    return lines;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    VelmoraFuzz::StartRun();
    std::string_view text(reinterpret_cast<const char*>(data), size);
    InputScript script;
    std::string error;
    if (!InputScript::Parse(text, "fuzz.txt", Step, script, error)) {
        Require(error.rfind("fuzz.txt:", 0) == 0 && error.find(": expected ") != std::string::npos,
                "a refusal that does not name the line and what was expected: " + error);
        return 0;
    }

    Engine engine;
    Screen::SetSize(script.width > 0 ? script.width : 1280, script.height > 0 ? script.height : 720);
    DeviceInput::SetSplitView(script.splitView);
    for (const auto& [key, value] : script.prefs) value.Store(key);
    if (script.seed >= 0) Random::Seed(static_cast<std::uint64_t>(script.seed));
    if (script.clock.set) script.clock.Restore(engine);
    if (script.held) Input::SetHeld(*script.held);
    long long start = engine.frameCount;
    long long frames = std::min(script.frames >= 0 ? script.frames : MaxFrames, MaxFrames);
    float step = script.step > 0 ? script.step : Step;

    InputRecorder recorder;
    InputScript header;
    header.seed = script.seed;
    header.scene = script.scene;
    header.step = step;
    recorder.Begin(header);
    // Only a shipped scene: the list refuses other names, and loading one takes most of the time.
    if (!script.scene.empty() && SceneManager::List().IndexOf(script.scene) >= 0 &&
        !SceneManager::LoadSceneNow(script.scene))
        return 0;
    InputPlayer player(std::move(script));
    for (long long f = 0; f < frames; ++f) {
        player.Play(engine.frameCount - start);
        if (player.step() > 0 && player.step() != step) {
            step = player.step();
            recorder.NoteStep(step);
        }
        engine.Step(step);
    }
    recorder.End(frames);

    // What the recorder wrote reads back, line for line, as what it received.
    std::string recording = recorder.Text();
    InputScript again;
    Require(InputScript::Parse(recording, "recording.txt", Step, again, error),
            "the recording does not read back: " + error + "\n" + recording);
    std::vector<std::string> lines = EventLines(recording);
    Require(again.actions.size() == lines.size(), "the recording lost lines\n" + recording);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const InputScript::Action& a = again.actions[i];
        if (a.op != InputScript::Action::Op::Event) continue;
        Require(InputScript::FormatEvent(a.frame, a.event) == lines[i],
                "'" + lines[i] + "' reads back as '" + InputScript::FormatEvent(a.frame, a.event) + "'");
    }
    return 0;
}
