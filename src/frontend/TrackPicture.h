#pragma once

#include "frontend/PixelImage.h"
#include "platform/core/Color.h"
#include "platform/core/Vector3.h"

#include <set>
#include <tuple>
#include <vector>

namespace Velmora::InfiniteGenerator {
class InfiniteObjectGenerator;
class TrackTour;
} // namespace Velmora::InfiniteGenerator

namespace Velmora::Frontend {

// A top-down picture of the track a run lays, for designers: the run's generator is driven along
// its track (every junction taken, right and left in turn) and every piece placed on the way is
// drawn where it lay, in the track's own frame. Pieces keep their renderers' colours; collidables get a
// dot by type (obstacle red, coin gold, power-up violet) and section-change pieces a white bar.
class TrackPicture {
public:
    explicit TrackPicture(InfiniteGenerator::InfiniteObjectGenerator& generator);
    // Drives the track this far, recording what is placed.
    void Drive(float metres);
    PixelImage Draw(float pixelsPerUnit) const;
    // Shapes drawn: every renderer of every piece placed, and the markers.
    int ShapeCount() const { return static_cast<int>(boxes.size()); }

private:
    struct Box {
        float x, z, yaw, width, length;
        Platform::Color color;
        int layer; // drawing order: scenery, platforms, markers
    };
    void Record(const Platform::Vector3& shift);

    InfiniteGenerator::InfiniteObjectGenerator& generator;
    std::vector<Box> boxes;
    std::set<std::tuple<const void*, long, long>> seen;
};

} // namespace Velmora::Frontend
