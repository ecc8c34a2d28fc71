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
        road_[std::size_t(NearestLane(p.x))].push_back(
            {dz, car->halfLength(), car->halfWidth(), car->speed()});
    }
    for (auto& lane : road_)
        std::sort(lane.begin(), lane.end(), [](const SeenCar& a, const SeenCar& b) { return a.z < b.z; });
}

Autopilot::Plan Autopilot::Evaluate(const Road& road, float x, int aimed, Plan plan, float speed) const {
    // Across the road: still for the delay and a moment more, then at a steady sideways speed to the lane's
    // line. Already moving that way, the car gets going sooner.
    const float to = lanes[std::size_t(plan.lane)], distance = std::fabs(to - x),
                side = to > x ? 1.0f : -1.0f;
    const float going = std::clamp(sideVelocity_ * side / sideSpeed, 0.0f, 1.0f);
    const float starts = plan.delay + (distance > 0.05f ? sideLag * (1 - going) : 0.0f);
    const float arrives = starts + distance / sideSpeed;
    if (arrives > horizon) return plan;
    // Whether the car keeps clear of car `c` from t0 to t1; the gap between them changes steadily.
    auto clearOf = [&](const SeenCar& c, float t0, float t1) {
        float reach = halfLength_ + c.halfLength;
        float ahead = reach + aheadMargin + closingMargin * std::max(speed - c.speed, 0.0f);
        float behind = reach + 1 + closingMargin * std::max(c.speed - speed, 0.0f);
        float a = c.z + (c.speed - speed) * t0, b = c.z + (c.speed - speed) * t1;
        return std::max(a, b) <= -behind || std::min(a, b) >= ahead;
    };
    for (int k = 0; k < int(road.size()); ++k) {
        // Staying in its lane: braking for the car ahead there is the following's job.
        if (distance < 0.3f && k == plan.lane) continue;
        // Where along its way across the car overlaps the lane's cars: from `near` to `far` metres moved.
        float offset = (lanes[std::size_t(k)] - x) * side;
        for (const SeenCar& c : road[std::size_t(k)]) {
            float reach = halfWidth_ + c.halfWidth + sideMargin;
            float near = std::max(offset - reach, 0.0f), far = std::min(offset + reach, distance);
            if (near > far) continue;
            float t0 = near <= 0 ? 0 : starts + near / sideSpeed;
            float t1 = far < distance ? starts + far / sideSpeed : arrives + (k == plan.lane ? Settle : 0.0f);
            if (!clearOf(c, t0, t1)) return plan;
        }
    }
    // In its lane the car speeds up to its cruise and then follows the car ahead at that car's speed.
    const float cruise = std::max(speed, cruiseSpeed / 3.6f);
    const float there = speed * arrives;
    float progress = there + cruise * (horizon - arrives), room = lookAhead;
    for (const SeenCar& c : road[std::size_t(plan.lane)]) {
        float gap = c.z + c.speed * arrives - there - halfLength_ - c.halfLength;
        if (gap <= 0) continue; // beside or behind the car on arrival: checked above
        if (cruise > c.speed) {
            float caught = arrives + std::max(gap - followGap, 0.0f) / (cruise - c.speed);
            if (caught < horizon)
                progress = there + cruise * (caught - arrives) + c.speed * (horizon - caught);
        }
        room = std::min(room, c.z + c.speed * horizon - progress - halfLength_ - c.halfLength);
        break;
    }
    // The room left ahead at the end counts too: a lane that is open beyond the plan keeps the car going.
    plan.progress = progress + roomGain * room - changeGain * float(std::abs(plan.lane - aimed));
    return plan;
}

Autopilot::Plan Autopilot::Best(const Road& road, float x, int aimed, float speed) const {
    // Part way across, the car carries on or turns back now; settled in a lane, it may also wait.
    const bool settled = std::fabs(lanes[std::size_t(aimed)] - x) < 0.3f;
    Plan best = Evaluate(road, x, aimed, {aimed, 0}, speed);
    for (int lane = 0; lane < int(road.size()); ++lane) {
        if (lane == aimed) continue;
        for (float delay : Delays) {
            if (delay > 0 && !settled) break;
            Plan p = Evaluate(road, x, aimed, {lane, delay}, speed);
            if (p.progress > best.progress) best = p;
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
    Plan plan = Best(road_, p.x, targetLane_, speed);
    // A plan that starts later keeps the car where it is for now.
    if (plan.progress >= 0 && plan.delay == 0) targetLane_ = plan.lane;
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
