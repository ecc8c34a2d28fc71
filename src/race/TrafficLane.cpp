#include "race/TrafficLane.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "race/dragon.h"

#include <algorithm>
#include <cmath>

namespace Velmora::Game {

using namespace Platform;

VELMORA_REGISTER_COMPONENT(TrafficLane)

void TrafficLane::OnEnable() {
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
        for (const auto& go : Engine::Current()->ActiveScene().objects()) {
            if (go.get() == &gameObject() || !go->activeInHierarchy()) continue;
            auto* other = go->GetComponent<TrafficLane>();
            if (!other || other->lane_ < 0 || other->lane_ >= n) continue;
            float& r = room[std::size_t(other->lane_)];
            r = std::min(r, std::fabs(go->transform().position().z - p.z));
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
    if (auto* drive = GetComponent<dragon>(); drive && std::size_t(lane_) < laneSpeeds.size())
        drive->speed = laneSpeeds[std::size_t(lane_)];
}

} // namespace Velmora::Game
