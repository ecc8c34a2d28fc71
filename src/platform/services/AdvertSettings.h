#pragma once

#include <string>

namespace Velmora::Platform {

// The simulated advert service's settings. The identifiers are the game's advert account; the
// rest says how the simulated service behaves. Whether the internet is reachable comes from
// Application (an offline run fails every load).
struct AdvertSettings {
    std::string appId = "velmora-app-0000000001";
    std::string rewardedAdUnitId = "velmora-rewarded-0000000001";
    // Whether a load finds a video to show.
    bool fill = true;
    // Real-time seconds from a load request to its answer.
    float loadDelay = 2;
    // Real-time seconds of the video.
    float videoLength = 15;
    std::string rewardType = "coins";
    double rewardAmount = 1;
};

} // namespace Velmora::Platform
