/*
 * Carries the traffic's lane changes forward each physics step and starts new ones at random
 * intervals, at a rate that follows how far the player has driven, up to a cap. Once the wait runs
 * out, StartOne either has a car pull into the player's lane or moves a random one in view. Both
 * work on the shared list in TrafficLane, narrowed to this scene, and leave it to TrafficLane to
 * refuse a change.
 */
#include "race/LaneChanges.h"

#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "race/TrafficLane.h"
#include "shell/Manager_Game.h"

#include <algorithm>
#include <cmath>

namespace Velmora::Game {

using namespace Platform;

VELMORA_REGISTER_COMPONENT(LaneChanges)

namespace {
// A change the rules refuse is tried again this soon, with another car.
constexpr float Retry = 0.25f;
constexpr int TriesAtOnce = 4;
} // namespace

float LaneChanges::rate() const {
    const GameObject* car = car_;
    float km = car ? std::max(car->transform().position().z - startZ_, 0.0f) / 1000 : 0;
    return std::min(perMinute + perMinutePerKm * km, maxPerMinute);
}

void LaneChanges::OnStart() {
    car_ = GameObject::FindWithTag("kocsi");
    if (GameObject* car = car_) {
        startZ_ = car->transform().position().z;
        if (auto* box = car->GetComponent<BoxCollider>()) {
            // The box's offset is added, so the half length reaches the end farther from the car's
            // origin: a centre at 0.5 and a size of 4 give 2.5.
            halfLength_ = std::fabs(box->center().z) + box->size().z / 2;
            halfWidth_ = std::fabs(box->center().x) + box->size().x / 2;
        }
    }
}

void LaneChanges::OnFixedUpdate() {
    const float dt = Time::fixedDeltaTime();
    const Scene* scene = &gameObject().scene();
    // Comes before the returns below, so changes under way go on after a crash or with no player
    // car.
    for (TrafficLane* c : TrafficLane::OnTheRoad())
        if (c->moving() && &c->gameObject().scene() == scene) c->Advance(dt);
    if (!car_) return;
    // The race is over at the crash: the road calms down.
    if (Manager_Game::instance && Manager_Game::instance->crashed()) return;
    const float perSecond = rate() / 60;
    if (perSecond <= 0) return;
    // A negative wait means none is drawn yet. At 30 changes a minute, 0.5 a second, it falls
    // between 1 and 3 seconds.
    if (wait_ < 0) wait_ = Random::Range(0.5f, 1.5f) / perSecond;
    wait_ -= dt;
    if (wait_ > 0) return;
    wait_ = StartOne() ? Random::Range(0.5f, 1.5f) / perSecond : Retry;
}

bool LaneChanges::StartOne() {
    GameObject* car = car_;
    TrafficLane::Driver player;
    const Vector3 p = car->transform().position();
    player.x = p.x;
    player.z = p.z;
    if (auto* body = car->GetComponent<Rigidbody>()) player.speed = body->velocity().z;
    player.halfLength = halfLength_;
    player.halfWidth = halfWidth_;
    // A failure here is not made up for by a random car; the caller waits for the retry.
    if (Random::Value() < intoPlayersLane) return IntoPlayersLane(player);
    const auto& road = TrafficLane::OnTheRoad();
    auto inView = [&](const TrafficLane* c) {
        float dz = c->transform().position().z - p.z;
        return &c->gameObject().scene() == &gameObject().scene() && dz >= nearest && dz <= furthest &&
               c->changingTo() < 0;
    };
    const int count = int(std::count_if(road.begin(), road.end(), inView));
    if (count == 0) return false;
    for (int attempt = 0; attempt < TriesAtOnce; ++attempt) {
        int pick = Random::Range(0, count);
        const int side = Random::Range(0, 2) * 2 - 1;
        for (TrafficLane* c : road) {
            // Only cars in view use up the pick: at 2, the first two are passed over and the third
            // is tried, on either side.
            if (!inView(c) || pick-- > 0) continue;
            if (c->ChangeTo(c->lane() + side, player) || c->ChangeTo(c->lane() - side, player)) {
                ++started_;
                return true;
            }
            break;
        }
    }
    return false;
}

bool LaneChanges::IntoPlayersLane(const TrafficLane::Driver& player) {
    // The player's lane is the one whose line is nearest the car.
    const TrafficLane* any = nullptr;
    // One car is enough, since its lane lines stand for the whole road's.
    for (const TrafficLane* c : TrafficLane::OnTheRoad())
        if (&c->gameObject().scene() == &gameObject().scene()) any = c;
    if (!any || any->lanes.empty()) return false;
    int lane = 0;
    for (int k = 1; k < int(any->lanes.size()); ++k)
        if (std::fabs(any->lanes[std::size_t(k)] - player.x) <
            std::fabs(any->lanes[std::size_t(lane)] - player.x))
            lane = k;
    // The nearest car beside it ahead that may pull in.
    TrafficLane* best = nullptr;
    float bestDz = furthest;
    for (TrafficLane* c : TrafficLane::OnTheRoad()) {
        float dz = c->transform().position().z - player.z;
        if (&c->gameObject().scene() != &gameObject().scene() || dz < nearest || dz >= bestDz) continue;
        // Asking here keeps a nearer car that may not move from hiding a farther one that may.
        if (std::abs(c->lane() - lane) == 1 && c->CanChangeTo(lane, player)) {
            best = c;
            bestDz = dz;
        }
    }
    if (!best || !best->ChangeTo(lane, player)) return false;
    ++started_;
    return true;
}

} // namespace Velmora::Game
