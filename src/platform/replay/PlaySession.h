#pragma once

#include <functional>
#include <string>

namespace Velmora::Platform {

// The seed each scene of a run is played with. After the run's first scene, every scene that
// becomes active is seeded afresh (from the random source itself, or with a seed the game asked
// for, such as the day's), so one race or run can be recorded and replayed on its own. Also what
// the game's records note about the scene being played: its seed, whether it is the daily
// challenge, the date of the session and the recording it goes to. Runs that never Begin a session
// (the tests of single scenes) keep one seed throughout.
class PlaySession {
public:
    // The run starts with this seed on this date ("2026-12-23").
    static void Begin(long long seed, const std::string& date);
    static void End();
    static bool active();

    // The scene manager calls it when a scene is about to become active, before any of its objects
    // come alive.
    static void SceneActivating(const std::string& scene);
    // The next scene that becomes active is played with this seed; `daily` marks the day's challenge.
    static void RequestSeed(long long seed, bool daily);

    static long long sceneSeed();
    static bool daily();
    static const std::string& date();
    // The file the active scene is being recorded into; empty when none.
    static const std::string& recording();
    static void SetRecording(const std::string& file);
    // Marks the first scene as the daily challenge (the run was started with it).
    static void SetDaily(bool daily);

    // Told the scene and its seed after the seed is set, so a recorder can start a file of its own.
    using Listener = std::function<void(const std::string& scene, long long seed)>;
    static void SetListener(Listener listener);

    // The same seed for every player on a date: a hash of the date.
    static long long DailySeed(const std::string& date);
    // Today's date, as the session takes it from the clock.
    static std::string Today();
};

} // namespace Velmora::Platform
