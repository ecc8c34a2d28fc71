#include "race/Autopilot.h"

#include "platform/core/GameObject.h"
#include "platform/core/Mathf.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/car/CarController.h"
#include "race/TrafficLane.h"

#include <algorithm>
#include <cmath>

namespace Velmora::Game {

using namespace Platform;

VELMORA_REGISTER_COMPONENT(Autopilot)

namespace {
// Cars further behind than this are of no concern: a passed car leaves the road once the player is past it.
constexpr float LookBehind = 30;
constexpr float Delays[] = {0, 0.5f, 1.0f, 1.5f, 2.0f};
// Once in its new lane the car keeps clear of the cars there a little longer, while it settles and brakes.
constexpr float Settle = 0.5f;
} // namespace

Autopilot* Autopilot::TakeOver() {
    GameObject* car = GameObject::FindWithTag(CarTag);
    if (!car) return nullptr;
    auto* pilot = car->GetComponent<Autopilot>();
    if (!pilot) pilot = car->AddComponent<Autopilot>();
    if (!pilot->enabled()) pilot->SetEnabled(true);
    return pilot;
}

void Autopilot::OnEnable() {
    targetLane_ = -1;
    sincePlan_ = PlanEvery;
    plan_ = {};
    // Sized once for a full road, so that driving allocates nothing.
    road_.resize(lanes.size());
    for (auto& lane : road_) lane.reserve(64);
    if (auto* box = GetComponent<BoxCollider>()) {
        halfLength_ = std::fabs(box->center().z) + box->size().z / 2;
        halfWidth_ = std::fabs(box->center().x) + box->size().x / 2;
    }
}

int Autopilot::NearestLane(float x) const {
    int best = 0;
    for (int i = 1; i < int(lanes.size()); ++i)
        if (std::fabs(lanes[std::size_t(i)] - x) < std::fabs(lanes[std::size_t(best)] - x)) best = i;
    return best;
}

void Autopilot::LookAtTheRoad(float z) {
    road_.resize(lanes.size());
    for (auto& lane : road_) lane.clear();
    for (const TrafficLane* car : TrafficLane::OnTheRoad()) {
        if (&car->gameObject().scene() != &gameObject().scene()) continue;
        Vector3 p = car->transform().position();
        float dz = p.z - z;
        if (dz < -LookBehind || dz > lookAhead) continue;
        const SeenCar seen{dz, car->halfLength(), car->halfWidth(), car->speed()};
        const std::size_t from = std::size_t(car->lane()), to = std::size_t(car->changingTo());
        if (to < road_.size() && from < road_.size() && car->signalledFor() >= reactionTime) {
            // Seen going over: it is in the way in its lane and in the one it moves into.
            road_[from].push_back(seen);
            road_[to].push_back(seen);
        } else {
            road_[std::size_t(NearestLane(p.x))].push_back(seen);
        }
    }
    for (auto& lane : road_)
        std::sort(lane.begin(), lane.end(), [](const SeenCar& a, const SeenCar& b) { return a.z < b.z; });
}

Autopilot::Plan Autopilot::Evaluate(const Road& road, float x, int aimed, Plan plan, float speed) const {
    // Along the road the car speeds up to its cruise.
    const float top = std::max(speed, cruiseSpeed / 3.6f), rising = (top - speed) / acceleration;
    auto along = [&](float t) {
        float r = std::min(t, rising);
        return speed * r + acceleration * r * r / 2 + top * (t - r);
    };
    // Across it, one or two moves: each waits for its delay and a moment more, then goes at a steady sideways
    // speed to its lane's line. Already moving that way, the car gets going sooner.
    struct Leg {
        float start, end, from, to;
    };
    Leg legs[2];
    int count = 0;
    float at = x, t = 0, drift = sideVelocity_;
    for (auto [lane, delay] : {std::pair{plan.lane, plan.delay}, std::pair{plan.then, plan.thenDelay}}) {
        if (lane < 0) break;
        float to = lanes[std::size_t(lane)], distance = std::fabs(to - at);
        float going = std::clamp(drift * (to > at ? 1.0f : -1.0f) / sideSpeed, 0.0f, 1.0f);
        float start = t + delay + (distance > 0.05f ? sideLag * (1 - going) : 0.0f);
        legs[count++] = {start, start + distance / sideSpeed, at, to};
        at = to;
        t = legs[count - 1].end;
        drift = 0;
    }
    const int last = plan.then >= 0 ? plan.then : plan.lane;
    const float arrives = t;
    if (arrives > horizon) return plan;
    // Whether the car keeps clear of car `c` from t0 to t1. The gap between them shrinks ever slower as the
    // car speeds up: the ends, the end of the speeding up and the moment it matches the car's speed tell.
    auto clearOf = [&](const SeenCar& c, float t0, float t1) {
        float reach = halfLength_ + c.halfLength;
        float lo = INFINITY, hi = -INFINITY, closing = 0;
        float matched = (c.speed - speed) / acceleration;
        for (float s : {t0, t1, std::clamp(rising, t0, t1), std::clamp(matched, t0, t1)}) {
            float gap = c.z + c.speed * s - along(s);
            lo = std::min(lo, gap);
            hi = std::max(hi, gap);
            closing = std::max(closing, std::min(speed + acceleration * s, top) - c.speed);
        }
        float ahead = reach + aheadMargin + closingMargin * std::max(closing, 0.0f);
        float behind = reach + 1 + closingMargin * std::max(c.speed - speed, 0.0f);
        return hi <= -behind || lo >= ahead;
    };
    // When, between t0 and t1, the car overlaps lane `k`'s car `c`: standing at `from`, or moving from `from`
    // to `to`.
    auto checked = [&](int k, const SeenCar& c, float t0, float t1, float from, float to, float settle) {
        float reach = halfWidth_ + c.halfWidth + sideMargin, lane = lanes[std::size_t(k)];
        if (t1 <= t0 || from == to) return std::fabs(lane - from) >= reach || t1 <= t0 || clearOf(c, t0, t1);
        float side = to > from ? 1.0f : -1.0f, distance = std::fabs(to - from), offset = (lane - from) * side;
        float near = std::max(offset - reach, 0.0f), far = std::min(offset + reach, distance);
        if (near > far) return true;
        float speedAcross = distance / (t1 - t0);
        float w0 = t0 + near / speedAcross;
        float w1 = far < distance ? t0 + far / speedAcross : t1 + settle;
        return clearOf(c, w0, w1);
    };
    for (int k = 0; k < int(road.size()); ++k) {
        for (const SeenCar& c : road[std::size_t(k)]) {
            // Standing in its lane before the first move (none: braking for the car ahead is the following's
            // job), moving, standing between the moves, moving again.
            bool clear = count == 0 || checked(k, c, 0, legs[0].start, x, x, 0);
            for (int i = 0; i < count && clear; ++i) {
                clear = checked(k, c, legs[i].start, legs[i].end, legs[i].from, legs[i].to,
                                i == count - 1 && k == last ? Settle : 0.0f);
                if (clear && i + 1 < count)
                    clear = checked(k, c, legs[i].end, legs[i + 1].start, legs[i].to, legs[i].to, 0);
            }
            if (!clear) return plan;
        }
    }
    // In its last lane the car follows the car ahead at that car's speed once it catches up with it.
    float progress = along(horizon), room = lookAhead;
    for (const SeenCar& c : road[std::size_t(last)]) {
        float reach = halfLength_ + c.halfLength;
        if (c.z + c.speed * arrives - along(arrives) <= reach) continue; // passed on the way: checked above
        for (float s = arrives; s < horizon; s += 0.25f) {
            if (c.z + c.speed * s - along(s) < reach + followGap) {
                progress = along(s) + c.speed * (horizon - s);
                break;
            }
        }
        room = std::min(room, c.z + c.speed * horizon - progress - reach);
        break;
    }
    // The room left ahead at the end counts too: a lane that is open beyond the plan keeps the car going.
    int changes = std::abs(plan.lane - aimed) + (plan.then >= 0 ? std::abs(plan.then - plan.lane) : 0);
    plan.progress = progress + roomGain * room - changeGain * float(changes);
    return plan;
}

Autopilot::Plan Autopilot::Best(const Road& road, float x, int aimed, float speed) const {
    // Part way across, the car carries on or turns back now; settled in a lane, it may also wait.
    const bool settled = std::fabs(lanes[std::size_t(aimed)] - x) < 0.3f;
    const int n = int(road.size());
    Plan best = Evaluate(road, x, aimed, {aimed, 0}, speed);
    auto consider = [&](const Plan& p) {
        Plan e = Evaluate(road, x, aimed, p, speed);
        if (e.progress > best.progress) best = e;
        return e;
    };
    for (int lane = 0; lane < n; ++lane) {
        for (float delay : Delays) {
            if (delay > 0 && !settled) break;
            Plan one = lane == aimed ? Plan{aimed, delay} : consider({lane, delay});
            if (lane != aimed && one.progress < 0) continue;
            // And a second move on from there: around a car and back, or on across. (Settled in its lane, the
            // car's own lane first is one move later.)
            if (lane == aimed && settled) continue;
            for (int then : {lane - 1, lane + 1}) {
                if (then < 0 || then >= n) continue;
                for (float wait : Delays) consider({lane, delay, then, wait});
            }
        }
    }
    return best;
}

void Autopilot::OnFixedUpdate() {
    auto* car = GetComponent<CarController>();
    if (!car || lanes.empty()) return;
    Vector3 p = transform().position();
    Vector3 v;
    if (auto* body = GetComponent<Rigidbody>()) v = body->velocity();
    float speed = std::max(v.z, 1.0f); // along the road

    LookAtTheRoad(p.z);
    sideVelocity_ = v.x;
    if (targetLane_ < 0 || targetLane_ >= int(lanes.size())) targetLane_ = NearestLane(p.x);
    // Planning afresh a few times a second is as quick as a driver's eye; the braking below looks every step.
    if (++sincePlan_ >= PlanEvery) {
        sincePlan_ = 0;
        plan_ = Best(road_, p.x, targetLane_, speed);
        // A plan that starts later keeps the car where it is for now.
        if (plan_.progress >= 0 && plan_.delay == 0) targetLane_ = plan_.lane;
    }
    const Plan& plan = plan_;
    // Steer for a sideways speed that brings the car onto the lane's centre line and eases off there.
    float error = lanes[std::size_t(targetLane_)] - p.x;
    float wantedSide = Mathf::Clamp(laneChangeRate * error, -sideSpeed, sideSpeed);
    car->steerInput = Mathf::Clamp(steerGain * (wantedSide - v.x), -1.0f, 1.0f);

    // It brakes for the deceleration that matches the speed of the car ahead a few metres behind it, in the
    // lane it keeps or moves into. A car it will be past before it gets there is left to the plan, and in a
    // lane it is leaving only a car it would hit before it is out counts.
    float brake = 0;
    const float toGo = std::fabs(lanes[std::size_t(targetLane_)] - p.x), arrival = toGo / sideSpeed;
    const bool leaving = plan.progress >= 0 && plan.lane != targetLane_;
    for (int lane = 0; lane < int(lanes.size()); ++lane) {
        float across = std::fabs(lanes[std::size_t(lane)] - p.x);
        for (const SeenCar& c : road_[std::size_t(lane)]) {
            if (c.z <= 0) continue;
            float reach = halfWidth_ + c.halfWidth + sideMargin;
            float room = c.z - halfLength_ - c.halfLength - followGap;
            float approach = speed - c.speed;
            if (approach <= 0) break;
            if (lane != targetLane_) {
                if (across < reach && (room + followGap) / approach < (reach - across) / sideSpeed + Settle)
                    brake = 1;
                break;
            }
            if (toGo > 0.3f && c.z - approach * arrival < 0) continue;
            float needed = approach * approach / (2 * std::max(room, 1.0f));
            // Waiting to move over: the plan has it out of the lane in time.
            if (leaving && room >= 1 && needed <= BrakingDeceleration) break;
            // Already closer than it keeps: it drops back, however slowly it closes.
            if (room < 1)
                brake = 1;
            else if (needed > BrakeFrom)
                brake = std::max(brake, Mathf::Clamp01(needed / BrakingDeceleration));
            break;
        }
    }
    car->throttleInput = brake == 0 && speed * 3.6f < cruiseSpeed ? 1.0f : 0.0f;
    car->brakeInput = brake;
}

} // namespace Velmora::Game
