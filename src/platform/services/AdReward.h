#pragma once

#include <string>

namespace Velmora::Platform {

// What watching a rewarded video to its end earns, as the advert account defines it.
struct AdReward {
    std::string type;
    double amount = 0;
};

} // namespace Velmora::Platform
