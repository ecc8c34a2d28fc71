#pragma once

#include "platform/data/DataReport.h"

#include <string>

namespace Velmora::Platform {

// Validates a whole data folder the way the game would load it: the scene list, every template
// file and every scene file.
class DataChecker {
public:
    static DataReport Check(const std::string& dataDir);
};

} // namespace Velmora::Platform
