/*
 * Maps layer names to numbers from 0 to 31 and back, and builds bit masks from names. The table
 * lives in the current engine's locals, or in the free set when there is no engine, and gets its
 * default names on first use.
 */
#include "platform/core/Layers.h"

#include "platform/core/EngineLocal.h"

#include <array>

namespace Velmora::Platform {

namespace {
using Table = std::array<std::string, Layers::Count>;

Table DefaultTable() {
    Table t;
    const char* defaults[] = {"Default",      "Ignore Raycast", "UI",   "Player",   "Platform",
                              "PlatformJump", "Floor",          "Wall", "Obstacle", "Coin",
                              "CoinMagnet",   "kocsi",          "bab",  "Trigger",  "Scenery"};
    // Fills layers 0 to 14; 15 to 31 keep empty names.
    for (std::size_t i = 0; i < std::size(defaults); ++i) t[i] = defaults[i];
    return t;
}

// The table of one game; a fresh one starts with the built-in names.
struct LayerNames {
    Table table = DefaultTable();
};
Table& Names() {
    return EngineLocal<LayerNames>().table;
}
} // namespace

int Layers::NameToLayer(std::string_view name) {
    // Unnamed layers hold empty strings, so an empty name would otherwise match the first of them.
    if (name.empty()) return -1;
    for (int i = 0; i < Count; ++i)
        if (Names()[static_cast<std::size_t>(i)] == name) return i;
    return -1;
}

const std::string& Layers::LayerToName(int layer) {
    return Names()[static_cast<std::size_t>(layer & 31)];
}

void Layers::SetName(int layer, std::string name) {
    Names()[static_cast<std::size_t>(layer & 31)] = std::move(name);
}

unsigned Layers::Mask(std::initializer_list<std::string_view> names) {
    // With the default table, UI is 2 and Player is 3, giving 4 | 8 = 12.
    unsigned mask = 0;
    for (auto n : names)
        if (int l = NameToLayer(n); l >= 0) mask |= 1u << l;
    return mask;
}

void Layers::ResetToDefaults() {
    Names() = DefaultTable();
}

} // namespace Velmora::Platform
