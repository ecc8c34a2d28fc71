#include "race/Autopilot.h"

#include "platform/core/GameObject.h"
#include "platform/core/Layers.h"
#include "platform/core/Mathf.h"
#include "platform/core/Time.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/car/CarController.h"

#include <cmath>

namespace Velmora::Game {

using namespace Platform;

VELMORA_REGISTER_COMPONENT(Autopilot)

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
    laneTraffic_.assign(lanes.size(), 0.0f);
    lastAhead_.clear();
}

void Autopilot::EstimateTraffic(float speed, float dt) {
    if (lastAhead_.size() == ahead_.size() && dt > 0) {
        for (std::size_t i = 0; i < ahead_.size(); ++i) {
            float closing = (lastAhead_[i] - ahead_[i]) / dt;
            // Only the same car seen twice counts: a jump means another car came into view or left it.
            if (ahead_[i] >= lookAhead || lastAhead_[i] >= lookAhead || std::fabs(closing) > speed + 5)
                continue;
            laneTraffic_[i] += (std::max(speed - closing, 0.0f) - laneTraffic_[i]) * 0.1f;
        }
    }
    lastAhead_ = ahead_;
}

int Autopilot::NearestLane(float x) const {
    int best = 0;
    for (int i = 1; i < int(lanes.size()); ++i)
        if (std::fabs(lanes[std::size_t(i)] - x) < std::fabs(lanes[std::size_t(best)] - x)) best = i;
    return best;
}

float Autopilot::Clearance(int lane, float behind) const {
    Vector3 p = transform().position();
    Vector3 origin{lanes[std::size_t(lane)], p.y + 0.6f, p.z - behind};
    RaycastHit hit;
    static const unsigned traffic = Layers::Mask({"kocsi"});
    if (Physics::Raycast(origin, Vector3::Forward(), hit, lookAhead + behind, traffic))
        return hit.distance - behind;
    return lookAhead;
}

Autopilot::Decision Autopilot::Decide(int current, const std::vector<float>& ahead,
                                      const std::vector<float>& beside, float blocked, float enterGap) {
    return Decide(current, ahead, beside, blocked, std::vector<float>(ahead.size(), enterGap));
}

Autopilot::Decision Autopilot::Decide(int current, const std::vector<float>& ahead,
                                      const std::vector<float>& beside, float blocked,
                                      const std::vector<float>& enterGaps) {
    auto at = [](const std::vector<float>& v, int i) { return v[std::size_t(i)]; };
    if (at(ahead, current) >= blocked) return {current, false};
    // The best lane on each side, each worth a change only if it gains more than the changes cost.
    bool better = false;
    int chosen = current;
    float chosenScore = at(ahead, current);
    for (int side : {-1, 1}) {
        int best = -1;
        float bestScore = at(ahead, current);
        for (int lane = current + side; lane >= 0 && lane < int(ahead.size()); lane += side) {
            float score = at(ahead, lane) - LaneChangeCost * float(std::abs(lane - current));
            if (score > bestScore) {
                best = lane;
                bestScore = score;
            }
        }
        if (best < 0) continue;
        better = true;
        int next = current + side;
        // Only a side whose first lane can be entered now is taken; the better of two such sides wins.
        if (at(beside, next) >= 0 && at(ahead, next) >= at(enterGaps, next) && bestScore > chosenScore) {
            chosen = next;
            chosenScore = bestScore;
        }
    }
    return {chosen, better && chosen == current};
}

void Autopilot::OnFixedUpdate() {
    auto* car = GetComponent<CarController>();
    if (!car || lanes.empty()) return;
    Vector3 p = transform().position();
    Vector3 v;
    if (auto* body = GetComponent<Rigidbody>()) v = body->velocity();
    float speed = v.z; // units per second along the road

    int n = int(lanes.size());
    ahead_.resize(std::size_t(n));
    beside_.resize(std::size_t(n));
    for (int i = 0; i < n; ++i) {
        ahead_[std::size_t(i)] = Clearance(i, 0);
        // Negative when something is alongside in that lane.
        beside_[std::size_t(i)] = Clearance(i, sideCheckBehind);
    }
    int here = NearestLane(p.x);
    if (targetLane_ < 0) targetLane_ = here;
    laneTraffic_.resize(std::size_t(n), 0.0f);
    EstimateTraffic(speed, Time::fixedDeltaTime());
    // Each lane's room is judged by how fast its gap closes: a slow lane needs more of it.
    auto closing = [&](int lane) { return std::max(speed - laneTraffic_[std::size_t(lane)], 4.0f); };
    enterGaps_.resize(std::size_t(n));
    for (int i = 0; i < n; ++i) enterGaps_[std::size_t(i)] = std::max(MinEnterGap, CrossingTime * closing(i));
    // Mid-change, keep going unless the lane we head for closes up; a new choice starts from the lane the car
    // is in, so it never crosses a lane it could not enter.
    int from = std::fabs(lanes[std::size_t(targetLane_)] - p.x) < 1.0f ? targetLane_ : here;
    // Something alongside in the lane it is moving into, and the car not over yet: back to where it came
    // from.
    if (from != targetLane_ && beside_[std::size_t(targetLane_)] < 0 &&
        std::fabs(lanes[std::size_t(targetLane_)] - p.x) > 1.6f) {
        targetLane_ += p.x < lanes[std::size_t(targetLane_)] ? -1 : 1;
        from = targetLane_;
    }
    float blocked = std::max(minGap, headway * closing(targetLane_));
    bool wait = false;
    if (from == targetLane_ || ahead_[std::size_t(targetLane_)] < blocked * 0.6f) {
        room_.resize(std::size_t(n));
        roomToEnter_.resize(std::size_t(n));
        for (int i = 0; i < n; ++i) {
            float k = closing(from) / closing(i);
            room_[std::size_t(i)] = ahead_[std::size_t(i)] * k;
            roomToEnter_[std::size_t(i)] = enterGaps_[std::size_t(i)] * k;
        }
        Decision d = Decide(from, room_, beside_, std::max(minGap, headway * closing(from)), roomToEnter_);
        targetLane_ = d.lane;
        wait = d.wait;
    }

    // Steer for a sideways speed that brings the car onto the lane's centre line and eases off there.
    float error = lanes[std::size_t(targetLane_)] - p.x;
    float wantedSide = Mathf::Clamp(laneChangeRate * error, -maxSideSpeed, maxSideSpeed);
    float steer = Mathf::Clamp(steerGain * (wantedSide - v.x), -1.0f, 1.0f);
    car->steerInput = steer;

    // Mid-change the car still fills the lane it leaves, so the nearer of the two gaps counts.
    int nearer = ahead_[std::size_t(here)] < ahead_[std::size_t(targetLane_)] ? here : targetLane_;
    float gap = ahead_[std::size_t(nearer)];
    float trafficSpeed = laneTraffic_[std::size_t(nearer)];
    float kmh = speed * 3.6f;
    float throttle = kmh < cruiseSpeed ? 1.0f : 0.0f;
    float brake = 0;
    // Brake for the deceleration that matches the traffic's speed a few metres behind it.
    if (gap < lookAhead && speed > trafficSpeed) {
        float approach = speed - trafficSpeed;
        float room = gap - StopShort;
        float needed = approach * approach / (2 * std::max(room, 1.0f));
        // Already closer than it keeps: it drops back, however slowly it closes.
        if (room < 1)
            brake = 1;
        else if (needed > BrakeFrom)
            brake = Mathf::Clamp01(needed / BrakingDeceleration);
    }
    // Waiting for a lane: it coasts, so the car beside pulls ahead or falls behind.
    if (wait || brake > 0) throttle = 0;
    car->throttleInput = throttle;
    car->brakeInput = brake;
}

} // namespace Velmora::Game
