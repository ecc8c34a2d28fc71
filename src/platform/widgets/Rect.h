#pragma once

#include "platform/core/Vector2.h"

namespace Velmora::Platform {

// An axis-aligned rectangle in screen or canvas units: origin at the top left, y grows downwards.
struct Rect {
    float x = 0, y = 0, width = 0, height = 0;

    constexpr float xMax() const { return x + width; }
    constexpr float yMax() const { return y + height; }
    constexpr Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    // Edges on the left and top belong to the rectangle, those on the right and bottom do not, so
    // two widgets side by side never both contain a point.
    constexpr bool Contains(Vector2 p) const {
        return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height;
    }
    constexpr bool operator==(const Rect&) const = default;
};

} // namespace Velmora::Platform
