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
    // Asked every frame of a headless run.
    static CachedComponent<Autopilot> found;
    auto* pilot = found.Of(*car);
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
    const Scene* scene = &gameObject().scene();
    for (const TrafficLane* car : TrafficLane::OnTheRoad()) {
        if (&car->gameObject().scene() != scene) continue;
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

Autopilot::Run Autopilot::RunFrom(float speed) const {
    const float top = std::max(speed, cruiseSpeed / 3.6f);
    return {speed, top, (top - speed) / acceleration, acceleration};
}

// One or two moves: each waits for its delay and a moment more, then goes at a steady sideways speed to its
// lane's line. Already moving that way, the car gets going sooner.
Autopilot::Moves Autopilot::Across(float x, const Plan& plan) const {
    Moves m;
    float at = x, t = 0, drift = sideVelocity_;
    for (auto [lane, delay] : {std::pair{plan.lane, plan.delay}, std::pair{plan.then, plan.thenDelay}}) {
        if (lane < 0) break;
        float to = lanes[std::size_t(lane)], distance = std::fabs(to - at);
        float going = std::clamp(drift * (to > at ? 1.0f : -1.0f) / sideSpeed, 0.0f, 1.0f);
        float start = t + delay + (distance > 0.05f ? sideLag * (1 - going) : 0.0f);
        m.legs[m.count++] = {start, start + distance / sideSpeed, at, to};
        at = to;
        t = m.legs[m.count - 1].end;
        drift = 0;
    }
    m.last = plan.then >= 0 ? plan.then : plan.lane;
    m.arrives = t;
    return m;
}

bool Autopilot::Clear(const Road& road, float x, const Moves& moves, const Run& run, Culprit& culprit) const {
    const float speed = run.speed;
    const bool bounded = acceleration > 0 && closingMargin >= 0;
    // Whether the car keeps clear of car `c` from t0 to t1. The gap between them shrinks ever slower as the
    // car speeds up: the ends, the end of the speeding up and the moment it matches the car's speed tell.
    auto clearOf = [&](const SeenCar& c, float t0, float t1) {
        float reach = halfLength_ + c.halfLength;
        // Most cars are too far up or down the road for the gap to close within the window, even speeding up
        // all the way or not at all: that is told without working out the gap (with room for the rounding).
        const float first = std::min(t0, t1), latest = std::max(t0, t1);
        if (bounded && first >= 0) {
            const float rounding = 0.05f + (std::fabs(c.z) + std::fabs(run.top) * latest) / 10000;
            const float reachedAhead =
                reach + aheadMargin + closingMargin * std::max(run.top - c.speed, 0.0f);
            if (c.z - std::max(run.top - c.speed, 0.0f) * latest >= reachedAhead + rounding) return true;
            const float reachedBehind = reach + 1 + closingMargin * std::max(c.speed - speed, 0.0f);
            if (c.z + std::max(c.speed - speed, 0.0f) * latest <= -reachedBehind - rounding) return true;
        }
        float lo = INFINITY, hi = -INFINITY, closing = 0;
        float matched = (c.speed - speed) / acceleration;
        for (float s : {t0, t1, std::clamp(run.rising, t0, t1), std::clamp(matched, t0, t1)}) {
            float gap = c.z + c.speed * s - run.along(s);
            lo = std::min(lo, gap);
            hi = std::max(hi, gap);
            closing = std::max(closing, std::min(speed + acceleration * s, run.top) - c.speed);
        }
        float ahead = reach + aheadMargin + closingMargin * std::max(closing, 0.0f);
        float behind = reach + 1 + closingMargin * std::max(c.speed - speed, 0.0f);
        return hi <= -behind || lo >= ahead;
    };
    // Whether, between t0 and t1, the car stays `reach` clear sideways of lane `k`'s line: standing at
    // `from`, or moving from `from` to `to`. Where it does not, the window is when it overlaps that lane.
    struct Overlap {
        bool apart;
        float t0 = 0, t1 = 0;
    };
    auto across = [&](int k, float reach, float t0, float t1, float from, float to, float settle) -> Overlap {
        float lane = lanes[std::size_t(k)];
        if (t1 <= t0 || from == to) return {std::fabs(lane - from) >= reach || t1 <= t0, t0, t1};
        float side = to > from ? 1.0f : -1.0f, distance = std::fabs(to - from), offset = (lane - from) * side;
        float near = std::max(offset - reach, 0.0f), far = std::min(offset + reach, distance);
        if (near > far) return {true};
        float speedAcross = distance / (t1 - t0);
        float w0 = t0 + near / speedAcross;
        float w1 = far < distance ? t0 + far / speedAcross : t1 + settle;
        return {false, w0, w1};
    };
    // Standing in its lane before the first move (none: braking for the car ahead is the following's job),
    // moving, standing between the moves, moving again: whether `check` holds all the way, for lane `k`.
    const auto& legs = moves.legs;
    const int count = moves.count;
    auto allTheWay = [&](int k, auto&& check) {
        if (count == 0) return true;
        if (!check(0.0f, legs[0].start, x, x, 0.0f)) return false;
        for (int i = 0; i < count; ++i) {
            if (!check(legs[i].start, legs[i].end, legs[i].from, legs[i].to,
                       i == count - 1 && k == moves.last ? Settle : 0.0f))
                return false;
            if (i + 1 < count && !check(legs[i].end, legs[i + 1].start, legs[i].to, legs[i].to, 0.0f))
                return false;
        }
        return true;
    };
    auto clearAllTheWay = [&](int k, const SeenCar& c) {
        const float reach = halfWidth_ + c.halfWidth + sideMargin;
        return allTheWay(k, [&](float t0, float t1, float from, float to, float settle) {
            Overlap o = across(k, reach, t0, t1, from, to, settle);
            return o.apart || clearOf(c, o.t0, o.t1);
        });
    };
    // The car that was in the way of the plan before is often in the way of this one too.
    if (culprit.lane >= 0 && !clearAllTheWay(culprit.lane, road[std::size_t(culprit.lane)][culprit.car]))
        return false;
    for (int k = 0; k < int(road.size()); ++k) {
        const auto& cars = road[std::size_t(k)];
        for (std::size_t i = 0; i < cars.size(); ++i) {
            if (!clearAllTheWay(k, cars[i])) {
                culprit = {k, i};
                return false;
            }
        }
    }
    return true;
}

float Autopilot::Worth(const Road& road, const Moves& moves, int aimed, const Plan& plan,
                       const Run& run) const {
    // In its last lane the car follows the car ahead at that car's speed once it catches up with it.
    const float arrives = moves.arrives;
    float progress = run.along(horizon), room = lookAhead;
    for (const SeenCar& c : road[std::size_t(moves.last)]) {
        float reach = halfLength_ + c.halfLength;
        if (c.z + c.speed * arrives - run.along(arrives) <= reach)
            continue; // passed on the way: Clear looks at that
        for (float s = arrives; s < horizon; s += 0.25f) {
            if (c.z + c.speed * s - run.along(s) < reach + followGap) {
                progress = run.along(s) + c.speed * (horizon - s);
                break;
            }
        }
        room = std::min(room, c.z + c.speed * horizon - progress - reach);
        break;
    }
    // The room left ahead at the end counts too: a lane that is open beyond the plan keeps the car going.
    int changes = std::abs(plan.lane - aimed) + (plan.then >= 0 ? std::abs(plan.then - plan.lane) : 0);
    return progress + roomGain * room - changeGain * float(changes);
}

Autopilot::Plan Autopilot::Evaluate(const Road& road, float x, int aimed, Plan plan, float speed) const {
    const Run run = RunFrom(speed);
    const Moves moves = Across(x, plan);
    Culprit none;
    if (moves.arrives > horizon || !Clear(road, x, moves, run, none)) return plan;
    plan.progress = Worth(road, moves, aimed, plan, run);
    return plan;
}

Autopilot::Plan Autopilot::Best(const Road& road, float x, int aimed, float speed) const {
    // Part way across, the car carries on or turns back now; settled in a lane, it may also wait.
    const bool settled = std::fabs(lanes[std::size_t(aimed)] - x) < 0.3f;
    const int n = int(road.size());
    const Run run = RunFrom(speed);
    Plan best = Evaluate(road, x, aimed, {aimed, 0}, speed);

    // Checking a plan against the traffic is what costs, and what a plan would be worth if it kept clear
    // comes cheap: a plan that could not beat the best so far (which only ever rises) is not checked. (A plan
    // that touches a car is worth -1.)
    struct Option {
        Plan plan;
        Moves moves;
        bool reaches = false;
        float worth = 0;
    };
    auto reckon = [&](const Plan& p) {
        Option o{p, Across(x, p)};
        o.reaches = o.moves.arrives <= horizon;
        if (o.reaches) o.worth = Worth(road, o.moves, aimed, p, run);
        return o;
    };
    auto hopeless = [&](const Option& o) {
        return o.plan.progress <= best.progress && (!o.reaches || o.worth <= best.progress);
    };
    Culprit culprit;
    auto consider = [&](const Option& o) {
        Plan e = o.plan;
        if (o.reaches && Clear(road, x, o.moves, run, culprit)) e.progress = o.worth;
        if (e.progress > best.progress) best = e;
        return e;
    };
    // A move to `lane` after `delay`, and where it keeps clear a second move on from there: around a car and
    // back, or on across.
    auto movesFrom = [&](int lane, float delay) {
        if (lane != aimed && consider(reckon({lane, delay})).progress < 0) return;
        for (int then : {lane - 1, lane + 1}) {
            if (then < 0 || then >= n) continue;
            for (float wait : Delays)
                if (Option o = reckon({lane, delay, then, wait}); !hopeless(o)) consider(o);
        }
    };
    for (int lane = 0; lane < n; ++lane) {
        for (float delay : Delays) {
            if (delay > 0 && !settled) break;
            // Settled in its lane, the car's own lane first is one move later.
            if (lane != aimed || !settled) movesFrom(lane, delay);
        }
    }
    return best;
}

void Autopilot::OnFixedUpdate() {
    auto* car = car_.Of(gameObject());
    if (!car || lanes.empty()) return;
    Vector3 p = transform().position();
    Vector3 v;
    if (auto* body = body_.Of(gameObject())) v = body->velocity();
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
