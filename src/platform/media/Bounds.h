/*
 * Stores a box as centre and half size and works out the corners on demand, so moving center moves
 * the whole box. Touching faces count as contained or intersecting. Extents must not be negative:
 * std::clamp needs its low bound at or below its high one.
 */
#pragma once

#include "platform/core/Vector3.h"

#include <algorithm>

namespace Velmora::Platform {

// Axis-aligned box.
struct Bounds {
    Vector3 center;
    Vector3 extents; // half the size

    Vector3 min() const { return center - extents; }
    Vector3 max() const { return center + extents; }
    Vector3 size() const { return extents * 2.0f; }
    bool Contains(Vector3 p) const {
        Vector3 lo = min(), hi = max();
        return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z;
    }
    bool Intersects(const Bounds& o) const {
        Vector3 a = min(), b = max(), c = o.min(), d = o.max();
        return a.x <= d.x && b.x >= c.x && a.y <= d.y && b.y >= c.y && a.z <= d.z && b.z >= c.z;
    }
    // The point of the box nearest to p: p itself when inside.
    Vector3 ClosestPoint(Vector3 p) const {
        Vector3 lo = min(), hi = max();
        return {std::clamp(p.x, lo.x, hi.x), std::clamp(p.y, lo.y, hi.y), std::clamp(p.z, lo.z, hi.z)};
    }
    void Encapsulate(Vector3 p) {
        Vector3 lo = min(), hi = max();
        // Grows corners, then converts back: x from -1 to 1 taking in 5 spans -1..5, so centre 2
        // and extents 3.
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
        center = (lo + hi) * 0.5f;
        extents = (hi - lo) * 0.5f;
    }
};

} // namespace Velmora::Platform
