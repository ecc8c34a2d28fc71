#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Velmora::App {

// What a run showed and did, gathered frame by frame and written as one JSON object at the end:
// the stable report testers and designers script against (described in the README).
class RunReport {
public:
    RunReport();
    ~RunReport();
    RunReport(const RunReport&) = delete;
    RunReport& operator=(const RunReport&) = delete;

    // After the first scene is loaded and after every frame.
    void Observe();

    struct Race {
        bool seen = false;
        int score = 0;
        int passes = 0;
        bool crashed = false;
        double crashTime = 0;
    };
    const Race& race() const { return race_; }

    // The endless run of a run scene: what it collected and how and where it ended.
    struct Run {
        bool seen = false;
        float distance = 0;
        int score = 0;
        int coins = 0, secondaryCoins = 0;             // collected
        int coinsBanked = 0, secondaryCoinsBanked = 0; // gone into the totals
        bool over = false;
        int cause = 0; // a GameOverType
        double startTime = 0, endTime = 0;
        int revives = 0, powerUps = 0, missions = 0;
        std::uint64_t trackHash = 0;
        // Where it ended: the platform under the vehicle, the section that platform belongs to
        // (-1 when it belongs to several), and the obstacle whose hit ended it (empty otherwise).
        std::string platform;
        int section = -1;
        std::string obstacle;
        // The end panel or the revive offer is up.
        bool settled = false;
    };
    const Run& run() const { return run_; }
    // A GameOverType's name as the report writes it.
    static const char* CauseName(int cause);
    const std::string& scene() const { return lastScene_; }

    // The JSON text; `frames` is the number of frames the run actually ran.
    std::string ToJson(long long seed, long long frames, double seconds) const;

private:
    struct PrefWrite {
        double time;
        std::string key;
        std::string json; // the value written, as JSON; null for a delete
    };
    std::vector<std::string> scenes_;
    std::vector<double> sceneTimes_;
    std::vector<PrefWrite> prefWrites_;
    Race race_;
    Run run_;
    std::string lastScene_;
};

} // namespace Velmora::App
