#pragma once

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
    std::string lastScene_;
};

} // namespace Velmora::App
