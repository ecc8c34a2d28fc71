#pragma once

#include <string>
#include <string_view>

namespace Velmora::Platform {

// The 32 named layers. Names come from the game's layer table; unnamed layers read as "".
class Layers {
public:
    static constexpr int Count = 32;
    // -1 when no layer has that name.
    static int NameToLayer(std::string_view name);
    static const std::string& LayerToName(int layer);
    static void SetName(int layer, std::string name);
    // A bit mask of the named layers; unknown names add nothing.
    static unsigned Mask(std::initializer_list<std::string_view> names);
    // Restores the built-in table.
    static void ResetToDefaults();
};

} // namespace Velmora::Platform
