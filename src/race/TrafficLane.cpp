#include "race/TrafficLane.h"

#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/physics/Collider.h"
#include "race/dragon.h"

#include <algorithm>
#include <cmath>

namespace Velmora::Game {

using namespace Platform;

VELMORA_REGISTER_COMPONENT(TrafficLane)

namespace {
std::vector<TrafficLane*>& Registry() {
    // Room for a full road, so that a car coming back from the pool makes nothing new.
    static std::vector<TrafficLane*> cars = [] {
        std::vector<TrafficLane*> v;
        v.reserve(128);
        return v;
    }();
    return cars;
}
} // namespace

const std::vector<TrafficLane*>& TrafficLane::OnTheRoad() {
    return Registry();
}

void TrafficLane::OnDisable() {
    std::erase(Registry(), this);
}

void TrafficLane::OnEnable() {
    if (halfLength_ < 0) {
        // The solid body is a child's box: the root's own box is the pass volume across the road.
        halfLength_ = 0;
        for (const Transform* child : transform().children())
            if (auto* solid = child->gameObject().GetComponent<BoxCollider>(); solid && !solid->isTrigger()) {
                halfLength_ = std::max(halfLength_, std::fabs(solid->center().z) + solid->size().z / 2);
                halfWidth_ = std::max(halfWidth_, std::fabs(solid->center().x) + solid->size().x / 2);
            }
    }
    Registry().push_back(this);
    int n = int(lanes.size());
    if (n == 0) return;
    Vector3 p = transform().position();
    std::vector<float>& room = room_;
    room.resize(static_cast<std::size_t>(n));
    int first = Random::Range(0, n), chosen = -1, roomiest = first;
    // Where the spot is taken, a little further up the road.
    for (int attempt = 0; attempt < 4 && chosen < 0; ++attempt, p.z += 2 * wallGap) {
        // The room in each lane around the spot (the distance to the nearest other car of that lane), and
        // the lanes with a car close by, which a driver could not use to get past.
        std::fill(room.begin(), room.end(), 1e9f);
        for (const TrafficLane* other : Registry()) {
            if (other == this || &other->gameObject().scene() != &gameObject().scene()) continue;
            if (other->lane_ < 0 || other->lane_ >= n) continue;
            float& r = room[std::size_t(other->lane_)];
            r = std::min(r, std::fabs(other->transform().position().z - p.z));
        }
        int taken = int(std::count_if(room.begin(), room.end(), [&](float r) { return r < wallGap; }));
        // A car never closes the last way through.
        if (taken + 2 > n) continue;
        // A random lane with room; failing that, the roomiest one.
        for (int k = 0; k < n && chosen < 0; ++k) {
            int l = (first + k) % n;
            if (room[std::size_t(l)] >= minGap) chosen = l;
            if (room[std::size_t(l)] > room[std::size_t(roomiest)]) roomiest = l;
        }
        if (chosen >= 0) break;
    }
    lane_ = chosen >= 0 ? chosen : roomiest;
    p.x = lanes[std::size_t(lane_)];
    transform().SetPosition(p);
    auto* drive = GetComponent<dragon>();
    if (drive && std::size_t(lane_) < laneSpeeds.size()) drive->speed = laneSpeeds[std::size_t(lane_)];
    speed_ = drive ? drive->speed : 0;
}

} // namespace Velmora::Game
