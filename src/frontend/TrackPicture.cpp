/*
 * Turns a run of the track generator into a flat picture in two stages. Recording walks the placed
 * pieces after each short step of a tour and appends flat rectangles to one shared list; drawing
 * only reads that list, so it can be repeated at different scales. A set of keys, kept for the
 * life of the object, stops a piece that is still standing at the next step from being added
 * again. Driving must come first, since an empty list gives an empty image.
 */
#include "frontend/TrackPicture.h"

#include "generator/InfiniteObjectGenerator.h"
#include "generator/TrackTour.h"
#include "objects/PlatformObject.h"
#include "platform/core/GameObject.h"
#include "platform/media/MeshRenderer.h"

#include <algorithm>
#include <cmath>

namespace Velmora::Frontend {

using Game::ObjectType;
using Platform::Color;
using Platform::Vector3;

namespace {
constexpr int SceneryLayer = 0, PlatformLayer = 1, MarkerLayer = 2;
// Longest image side in pixels. At four bytes a pixel, a full 4096 by 4096 picture takes 64 MiB.
constexpr int MaxSide = 4096;
} // namespace

TrackPicture::TrackPicture(InfiniteGenerator::InfiniteObjectGenerator& g) : generator(g) {}

void TrackPicture::Record(const Vector3& shift) {
    std::vector<InfiniteGenerator::InfiniteObjectGenerator::PlacedPiece> pieces;
    generator.GetPlacedPieces(pieces);
    for (const auto& piece : pieces) {
        const Platform::Transform* node = piece.object->GetTransform();
        // Where the piece lies on the track: the track moved by `shift` under the player so far.
        const Vector3 at = node->position() + shift;
        // The key joins the object's address with its track position in tenths of a unit, so x =
        // 12.34 becomes 123. A standing piece yields the same key at the next step, while the same
        // object placed again further along yields a new one and is drawn there too.
        auto key = std::make_tuple(static_cast<const void*>(piece.object), std::lround(at.x * 10),
                                   std::lround(at.z * 10));
        if (!seen.insert(key).second) continue;
        const bool collidable = piece.type != ObjectType::Platform && piece.type != ObjectType::Scene;
        std::vector<Platform::MeshRenderer*> renderers;
        piece.object->gameObject().GetComponentsInChildren(renderers);
        for (const Platform::MeshRenderer* r : renderers) {
            const Platform::Transform& t = r->transform();
            // The renderer's offset goes through its own transform to world space first; the shift
            // is then added, as for the piece itself, so both lie in one frame.
            const Vector3 centre = t.TransformPoint(r->offset) + shift;
            const Vector3 scale = t.lossyScale();
            boxes.push_back({centre.x, centre.z, t.eulerAngles().y, r->size.x * scale.x, r->size.z * scale.z,
                             r->color, piece.type == ObjectType::Scene ? SceneryLayer : PlatformLayer});
        }
        // The marker comes on top of the boxes of the piece's own renderers and has a fixed size,
        // so small items stay visible.
        if (collidable) {
            const Color dot = piece.type == ObjectType::Obstacle ? Color{0.9f, 0.1f, 0.1f}
                              : piece.type == ObjectType::Coin   ? Color{1.0f, 0.8f, 0.1f}
                                                                 : Color{0.6f, 0.2f, 0.9f};
            boxes.push_back({at.x, at.z, 0, 1.2f, 1.2f, dot, MarkerLayer});
        }
        auto* platform = dynamic_cast<const InfiniteObjects::PlatformObject*>(piece.object);
        if (platform && platform->sectionTransition)
            boxes.push_back({at.x, at.z, node->eulerAngles().y, 8, 1, Color{1, 1, 1}, MarkerLayer});
    }
}

// Records once before moving, so pieces already placed at the start are kept even for a distance
// of zero. The last step is cut to fit: 1.2 metres runs as 0.5, 0.5 and 0.2.
void TrackPicture::Drive(float metres) {
    InfiniteGenerator::TrackTour tour(generator);
    Record(tour.Shift());
    while (tour.Travelled() < metres) {
        tour.Advance(std::min(0.5f, metres - tour.Travelled()));
        Record(tour.Shift());
    }
}

PixelImage TrackPicture::Draw(float pixelsPerUnit) const {
    PixelImage image;
    if (boxes.empty()) return image;
    float minX = 1e9f, maxX = -1e9f, minZ = 1e9f, maxZ = -1e9f;
    for (const Box& b : boxes) {
        // Half the diagonal bounds the box at any yaw: a bar of 8 by 1 reaches about 4.03 from its
        // centre.
        const float r = 0.5f * std::hypot(b.width, b.length);
        minX = std::min(minX, b.x - r);
        maxX = std::max(maxX, b.x + r);
        minZ = std::min(minZ, b.z - r);
        maxZ = std::max(maxZ, b.z + r);
    }
    const float margin = 10;
    float ppu = pixelsPerUnit;
    const float spanX = maxX - minX + 2 * margin, spanZ = maxZ - minZ + 2 * margin;
    // The scale shrinks until both sides fit: a span of 2048 units asked for at 4 pixels per unit
    // is drawn at 2. The margins keep both spans above zero.
    ppu = std::min({ppu, MaxSide / spanX, MaxSide / spanZ});
    image.width = std::max(1, static_cast<int>(std::ceil(spanX * ppu)));
    image.height = std::max(1, static_cast<int>(std::ceil(spanZ * ppu)));
    image.rgba.assign(static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4, 0);
    for (std::size_t i = 0; i < image.rgba.size(); i += 4) {
        image.rgba[i] = 40, image.rgba[i + 1] = 52, image.rgba[i + 2] = 40, image.rgba[i + 3] = 255;
    }
    // +x to the right, +z up the picture.
    auto toPixel = [&](float x, float z, float& px, float& py) {
        px = (x - minX + margin) * ppu;
        py = (maxZ + margin - z) * ppu;
    };
    // One pass per layer, each painting over the last, so markers end up on top whatever the
    // recording order. Within a layer, later boxes cover earlier ones.
    for (int layer : {SceneryLayer, PlatformLayer, MarkerLayer}) {
        for (const Box& b : boxes) {
            if (b.layer != layer) continue;
            const float a = b.yaw * 0.017453292f, c = std::cos(a), s = std::sin(a);
            const float r = 0.5f * std::hypot(b.width, b.length);
            float x0, y0, x1, y1;
            // Image rows run downwards, so the top left corner takes the larger z.
            toPixel(b.x - r, b.z + r, x0, y0);
            toPixel(b.x + r, b.z - r, x1, y1);
            const std::uint8_t rgb[3] = {static_cast<std::uint8_t>(std::clamp(b.color.r, 0.0f, 1.0f) * 255),
                                         static_cast<std::uint8_t>(std::clamp(b.color.g, 0.0f, 1.0f) * 255),
                                         static_cast<std::uint8_t>(std::clamp(b.color.b, 0.0f, 1.0f) * 255)};
            for (int py = std::max(0, static_cast<int>(y0));
                 py <= std::min(image.height - 1, static_cast<int>(y1)); ++py)
                for (int px = std::max(0, static_cast<int>(x0));
                     px <= std::min(image.width - 1, static_cast<int>(x1)); ++px) {
                    // Back to world units, then into the box's own frame (a yaw turns +z into +x).
                    const float wx = (static_cast<float>(px) + 0.5f) / ppu + minX - margin - b.x;
                    const float wz = maxZ + margin - (static_cast<float>(py) + 0.5f) / ppu - b.z;
                    // With a yaw of 90 degrees, c is 0 and s is 1, so along equals wx and the
                    // box's length lies along x.
                    const float across = wx * c - wz * s, along = wx * s + wz * c;
                    if (std::fabs(across) > b.width / 2 || std::fabs(along) > b.length / 2) continue;
                    std::uint8_t* p =
                        &image.rgba[(static_cast<std::size_t>(py) * static_cast<std::size_t>(image.width) +
                                     static_cast<std::size_t>(px)) *
                                    4];
                    // Alpha is left at the 255 set by the background fill.
                    p[0] = rgb[0], p[1] = rgb[1], p[2] = rgb[2];
                }
        }
    }
    return image;
}

} // namespace Velmora::Frontend
