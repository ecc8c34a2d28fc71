/*
 * Keeps the state of a play session and decides which seed the random source gets as each scene
 * becomes active. Begin sets the first scene's seed, RequestSeed leaves one for a later scene, and
 * SceneActivating chooses between them, seeds Random and then tells the listener. All of it sits
 * in one EngineLocal State, and without an active session SceneActivating changes nothing.
 */
#include "platform/replay/PlaySession.h"

#include "platform/core/EngineLocal.h"
#include "platform/core/Random.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <ctime>

namespace Velmora::Platform {

namespace {
struct State {
    bool active = false;
    bool first = true;
    long long seed = 0;
    bool daily = false;
    long long requested = -1;
    bool requestedDaily = false;
    std::string date;
    std::string recording;
    PlaySession::Listener listener;
};

State& S() {
    return EngineLocal<State>();
}
} // namespace

void PlaySession::Begin(long long seed, const std::string& date) {
    // The listener is carried over the reset, so it may be installed before Begin. A daily mark, a
    // recording name or a requested seed set earlier is lost.
    Listener keep = std::move(S().listener);
    S() = State{};
    S().active = true;
    S().seed = seed;
    S().date = date;
    S().listener = std::move(keep);
}

void PlaySession::End() {
    S() = State{};
}

bool PlaySession::active() {
    return S().active;
}

void PlaySession::SceneActivating(const std::string& scene) {
    State& s = S();
    if (!s.active) return;
    // The first scene keeps the run's seed; each is seeded as it starts, whatever ran before it.
    if (s.first) {
        s.first = false;
    } else if (s.requested >= 0) {
        s.seed = s.requested;
        s.daily = s.requestedDaily;
    } else {
        // The draw depends on where the previous scene left the generator, so it must come before
        // the reseeding below. The mask keeps it within 0 to 2147483647.
        s.seed = static_cast<long long>(Random::Next() & 0x7fffffff);
        s.daily = false;
    }
    // Cleared on the first scene too, so a request made before that scene is dropped, not carried
    // to the second.
    s.requested = -1;
    Random::Seed(static_cast<std::uint64_t>(s.seed));
    if (s.listener) s.listener(scene, s.seed);
}

void PlaySession::RequestSeed(long long seed, bool daily) {
    S().requested = seed;
    S().requestedDaily = daily;
}

long long PlaySession::sceneSeed() {
    return S().seed;
}

bool PlaySession::daily() {
    return S().daily;
}

const std::string& PlaySession::date() {
    // Filled once and kept, so a session that runs past midnight stays on one day.
    if (S().date.empty()) S().date = Today();
    return S().date;
}

const std::string& PlaySession::recording() {
    return S().recording;
}

void PlaySession::SetRecording(const std::string& file) {
    S().recording = file;
}

void PlaySession::SetDaily(bool daily) {
    S().daily = daily;
}

void PlaySession::SetListener(Listener listener) {
    S().listener = std::move(listener);
}

long long PlaySession::DailySeed(const std::string& date) {
    // FNV-1a: the same on every machine and compiler, unlike std::hash.
    std::uint64_t h = 14695981039346656037ull;
    for (char c : "velmora daily " + date) {
        h ^= static_cast<unsigned char>(c);
        h *= 1099511628211ull;
    }
    return static_cast<long long>(h & 0x7fffffff);
}

std::string PlaySession::Today() {
    // The calendar day in UTC, so players everywhere share the day's seed at the same moment.
    std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm day{};
    gmtime_r(&now, &day);
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", day.tm_year + 1900, day.tm_mon + 1, day.tm_mday);
    return text;
}

} // namespace Velmora::Platform
