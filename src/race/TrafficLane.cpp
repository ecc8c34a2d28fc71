#include "race/TrafficLane.h"

#include "platform/core/GameObject.h"
#include "platform/core/Mathf.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/media/MeshRenderer.h"
#include "platform/physics/Collider.h"
#include "race/dragon.h"

#include <algorithm>
#include <bit>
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
    EndChange();
    lane_ = -1;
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
    if (!drive_) {
        drive_ = GetComponent<dragon>();
        MeshRenderer* lamps[2] = {leftIndicator.Get(), rightIndicator.Get()};
        for (int side = 0; side < 2; ++side)
            if (lamps[side]) indicatorOff_[side] = lamps[side]->color;
    }
    if (dragon* drive = drive_.Get()) drive->sideSpeed = 0;
    settling_ = false;
    int n = int(lanes.size());
    if (n == 0) return;
    Vector3 p = transform().position();
    std::vector<float>& room = room_;
    room.resize(static_cast<std::size_t>(n));
    int first = Random::Range(0, n), chosen = -1, roomiest = first;
    // Where the spot is taken, a little further up the road: beyond the last car the road is open, so this
    // finds room long before it runs out of tries (and the car never lands on another).
    constexpr int Tries = 64;
    for (int attempt = 0; attempt < Tries && chosen < 0; ++attempt, p.z += 2 * wallGap) {
        // The room in each lane around the spot (the distance to the nearest other car of that lane), and
        // the lanes with a car close by, which a driver could not use to get past.
        std::fill(room.begin(), room.end(), 1e9f);
        for (const TrafficLane* other : Registry()) {
            if (other == this || &other->gameObject().scene() != &gameObject().scene()) continue;
            // A car changing lanes takes room in both.
            for (int l : {other->lane_, other->toLane_}) {
                if (l < 0 || l >= n) continue;
                float& r = room[std::size_t(l)];
                r = std::min(r, std::fabs(other->transform().position().z - p.z));
            }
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
    transform().SetPosition(p);
    SetLane(chosen >= 0 ? chosen : roomiest);
}

void TrafficLane::SetLane(int lane) {
    if (lane < 0 || lane >= int(lanes.size())) return;
    EndChange();
    lane_ = lane;
    Vector3 p = transform().position();
    p.x = lanes[std::size_t(lane_)];
    transform().SetPosition(p);
    dragon* drive = drive_.Get();
    if (drive && std::size_t(lane_) < laneSpeeds.size()) drive->speed = laneSpeeds[std::size_t(lane_)];
    speed_ = drive ? drive->speed : 0;
}

bool TrafficLane::CanChangeTo(int to, const Driver& player) const {
    const int n = int(lanes.size());
    if (toLane_ >= 0 || lane_ < 0 || lane_ >= n || to < 0 || to >= n || std::abs(to - lane_) != 1)
        return false;
    if (std::size_t(to) >= laneSpeeds.size() || n > 32) return false;
    const float from = speed_, into = laneSpeeds[std::size_t(to)];
    const float starts = signalTime, ends = signalTime + moveTime;
    const float z = transform().position().z;
    // Where the car is as it starts across and once it is over: the new lane's speed comes in smoothly over
    // the move, so on average it goes at the mean of the two.
    const float atStart = z + from * starts, atEnd = atStart + moveTime * (from + into) / 2;
    // Whether something now at `at`, going at `speed`, stays on one side of the car and `changeGap` clear of
    // it while it moves over. Their speeds differ ever less or ever more, so the gap changes one way only
    // and the two ends of the move tell.
    auto clearOf = [&](float at, float speed, float halfLength) {
        float reach = halfLength_ + halfLength + changeGap;
        float g0 = at + speed * starts - atStart, g1 = at + speed * ends - atEnd;
        return (g0 >= reach && g1 >= reach) || (g0 <= -reach && g1 <= -reach);
    };
    unsigned taken = 0; // lanes beside the new one with a car close by where the car ends up
    for (const TrafficLane* other : Registry()) {
        if (other == this || &other->gameObject().scene() != &gameObject().scene() || other->lane_ < 0)
            continue;
        const float at = other->transform().position().z;
        // One change at a time on a stretch of road.
        if (other->toLane_ >= 0) {
            if (std::fabs(at - z) < 3 * minGap) return false;
            continue;
        }
        if ((other->lane_ == to || other->lane_ == lane_) && !clearOf(at, other->speed_, other->halfLength_))
            return false;
        if (other->lane_ != to && other->lane_ < n && std::fabs(at + other->speed_ * ends - atEnd) < wallGap)
            taken |= 1u << other->lane_;
    }
    // It never closes the last way through.
    if (std::popcount(taken) + 2 > n) return false;
    // The player's car, in either lane: coming up behind, it is far enough away to brake for the car once its
    // driver has seen the indicator; beside or ahead, the car keeps clear of it and does not come up behind
    // it faster.
    const float laneHalf = n > 1 ? std::fabs(lanes[1] - lanes[0]) / 2 : 1e9f;
    for (int k : {lane_, to}) {
        if (std::fabs(player.x - lanes[std::size_t(k)]) >= laneHalf + player.halfWidth) continue;
        const float behind = z - halfLength_ - (player.z + player.halfLength);
        if (behind >= 0) {
            const float closing = player.speed - std::min(from, into);
            const float stops =
                closing > 0 ? closing * fairReaction + closing * closing / (2 * fairBraking) : 0;
            if (behind < changeGap || behind < stops) return false;
        } else if (!clearOf(player.z, player.speed, player.halfLength) || (k == to && into > player.speed)) {
            return false;
        }
    }
    return true;
}

bool TrafficLane::ChangeTo(int to, const Driver& player) {
    if (!CanChangeTo(to, player)) return false;
    toLane_ = to;
    changeClock_ = 0;
    fromX_ = transform().position().x;
    fromSpeed_ = speed_;
    Indicate(true);
    return true;
}

void TrafficLane::Indicate(bool on) {
    if (on == lit_) return;
    lit_ = on;
    // Towards smaller x is to the driver's left.
    const int side = toLane_ >= 0 && lanes[std::size_t(toLane_)] > lanes[std::size_t(lane_)] ? 1 : 0;
    if (MeshRenderer* lamp = (side ? rightIndicator : leftIndicator).Get())
        lamp->color = on ? indicatorColor : indicatorOff_[side];
}

void TrafficLane::EndChange() {
    Indicate(false);
    if (toLane_ >= 0) lane_ = toLane_;
    toLane_ = -1;
    changeClock_ = 0;
}

void TrafficLane::Advance(float dt) {
    dragon* drive = drive_.Get();
    if (!drive || lane_ < 0 || std::size_t(lane_) >= lanes.size()) return;
    if (toLane_ < 0) {
        // The step after the change: its last bit across has been moved by now, whichever of the car's
        // components went first.
        drive->sideSpeed = 0;
        settling_ = false;
        return;
    }
    // Across the road the car eases out of its lane and into the new one, moved by what each step adds.
    auto across = [&](float clock) {
        float s = Mathf::Clamp01((clock - signalTime) / moveTime);
        return s * s * (3 - 2 * s);
    };
    const float before = across(changeClock_);
    changeClock_ += dt;
    Indicate(std::fmod(changeClock_, blinkPeriod) < blinkPeriod / 2);
    const float now = across(changeClock_);
    drive->sideSpeed = (lanes[std::size_t(toLane_)] - fromX_) * (now - before) / dt;
    speed_ = fromSpeed_ + (laneSpeeds[std::size_t(toLane_)] - fromSpeed_) * now;
    drive->speed = speed_;
    if (changeClock_ >= signalTime + moveTime) {
        EndChange();
        settling_ = true;
    }
}

} // namespace Velmora::Game
