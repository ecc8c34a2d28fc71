/*
 * Sends each line first to the counters, then to stderr, then to the sinks, all within the
 * caller's own call. The echo switch and the sink list are shared by the whole process, while the
 * warning and error counts come from EngineLocal. LogCapture is a sink bound to a lifetime: it
 * registers on construction and takes itself out on destruction.
 */
#include "platform/core/Log.h"

#include "platform/core/EngineLocal.h"

#include <cstdio>
#include <utility>

namespace Velmora::Platform {

namespace {
// The process has one log; each game counts its own warnings and errors.
struct LogState {
    bool echo = true;
    int nextId = 1;
    std::vector<std::pair<int, Log::Sink>> sinks;
};
LogState& State() {
    static LogState state;
    return state;
}
struct LogCounts {
    int warnings = 0;
    int errors = 0;
};
LogCounts& Counts() {
    return EngineLocal<LogCounts>();
}
} // namespace

void Log::Write(LogLevel level, std::string_view text) {
    LogState& s = State();
    if (level == LogLevel::Warning) ++Counts().warnings;
    if (level == LogLevel::Error) ++Counts().errors;
    if (s.echo) {
        const char* prefix =
            level == LogLevel::Info ? "" : (level == LogLevel::Warning ? "warning: " : "error: ");
        // The view need not end in a zero byte, so its length goes in as the precision.
        std::fprintf(stderr, "%s%.*s\n", prefix, static_cast<int>(text.size()), text.data());
    }
    if (s.sinks.empty()) return;
    // The text is copied into a LogLine only once a sink is there to read it.
    LogLine line{level, std::string(text)};
    for (auto& [id, sink] : s.sinks) sink(line);
}

void Log::SetEcho(bool echo) {
    State().echo = echo;
}
int Log::WarningCount() {
    return Counts().warnings;
}
int Log::ErrorCount() {
    return Counts().errors;
}
void Log::ResetCounts() {
    Counts() = LogCounts{};
}

int Log::AddSink(Sink sink) {
    // Ids count up from 1 and are not handed out again, so a late second RemoveSink cannot hit a
    // newer sink.
    int id = State().nextId++;
    State().sinks.emplace_back(id, std::move(sink));
    return id;
}

void Log::RemoveSink(int id) {
    auto& sinks = State().sinks;
    std::erase_if(sinks, [id](const auto& p) { return p.first == id; });
}

// The sink holds this object's address, so the object must stay in place, which the deleted copy
// operations ensure.
LogCapture::LogCapture() : id_(Log::AddSink([this](const LogLine& l) { lines_.push_back(l); })) {}
LogCapture::~LogCapture() {
    Log::RemoveSink(id_);
}

bool LogCapture::Contains(std::string_view fragment) const {
    for (const auto& l : lines_)
        if (l.text.find(fragment) != std::string::npos) return true;
    return false;
}

int LogCapture::Count(LogLevel level) const {
    int n = 0;
    for (const auto& l : lines_) n += l.level == level;
    return n;
}

} // namespace Velmora::Platform
