#include "player/RunAutopilot.h"

#include "game/GameManager.h"
#include "objects/MovingObstacleObject.h"
#include "objects/ObstacleObject.h"
#include "objects/PlatformObject.h"
#include "platform/core/CachedComponent.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "player/DeathTrigger.h"
#include "player/PlayerController.h"
#include "player/RunDriver.h"

#include <algorithm>
#include <cmath>

namespace Velmora::Player {

VELMORA_REGISTER_COMPONENT(RunAutopilot)

using Game::GameManager;
using InfiniteGenerator::InfiniteObjectGenerator;
using InfiniteObjects::InfiniteObject;
using InfiniteObjects::ObstacleObject;
using InfiniteObjects::PlatformObject;
using Platform::Vector3;

namespace {
// A sliding vehicle keeps this share of its height (the player's slide).
constexpr float SlideHeightShare = 0.4f;
// Room kept above what is jumped and below what is slid under, and how far past a hole's edge the
// vehicle stays in the air.
constexpr float Clearance = 0.1f;
constexpr float HoleMargin = 0.3f;
// A slide starts this long before the vehicle meets what it slides under.
constexpr float SlideLead = 0.06f;
// Shots are fired from no farther than this, and a shot flies at about this speed.
constexpr float ShotRange = 40;
constexpr float ShotSpeed = 30;
// Preferences between lanes of equal safety, in seconds of free lane: a lane with nothing to do in
// it for a while, each coin ahead, and each lane crossed to get there.
constexpr float QuietLaneBonus = 0.2f;
constexpr float QuietTime = 1.5f;
constexpr float CoinBonus = 0.05f;
constexpr float CoinLookAhead = 1.5f;
constexpr float CrossingCost = 0.25f;
constexpr float Hysteresis = 0.1f;
constexpr float JunctionMissShare = 0.2f;

unsigned LaneBit(int lane) {
    return 1u << static_cast<unsigned>(lane + 1);
}

std::uint64_t Mix(std::uint64_t a, std::uint64_t b) {
    std::uint64_t h = a * 0x9e3779b97f4a7c15ull ^ (b + 0x632be59bd9b4e019ull + (a << 6) + (a >> 2));
    return h ^ (h >> 31);
}

std::uint64_t IdOf(const void* object, unsigned salt) {
    return Mix(reinterpret_cast<std::uintptr_t>(object), salt);
}
} // namespace

void RunAutopilot::Describe(Platform::TypeBuilder& t) {
    Behaviour::Describe(t);
    t.Field("skill", &RunAutopilot::skill).Range(0, 1);
    t.Field("slowestReaction", &RunAutopilot::slowestReaction).Range(0, 10);
    t.Field("worstTiming", &RunAutopilot::worstTiming).Range(0, 1);
    t.Field("worstMissChance", &RunAutopilot::worstMissChance).Range(0, 1);
    t.Field("lookAhead", &RunAutopilot::lookAhead).Range(0.1, 60);
    t.Field("leaveLaneBefore", &RunAutopilot::leaveLaneBefore).Range(0, 60);
}

RunAutopilot* RunAutopilot::TakeOver(float skill) {
    PlayerController* player = PlayerController::instance.Get();
    if (!player) return nullptr;
    // A headless run hands over every frame.
    static Platform::CachedComponent<RunAutopilot> found;
    RunAutopilot* pilot = found.Of(player->gameObject());
    if (!pilot) pilot = player->gameObject().AddComponent<RunAutopilot>();
    pilot->skill = std::clamp(skill, 0.0f, 1.0f);
    if (!pilot->enabled()) pilot->SetEnabled(true);
    return pilot;
}

void RunAutopilot::OnEnable() {
    // Its own stream, seeded once from the game's, so its choices never shift the track's draws
    // beyond this one.
    random = Platform::Random::Next();
    choices_.clear();
    wantedSince = -1;
    junctionAsked = nullptr;
    junctionSeen = -1;
}

float RunAutopilot::Uniform() {
    // splitmix64
    std::uint64_t z = (random += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    z ^= z >> 31;
    return static_cast<float>(z >> 40) / static_cast<float>(1ull << 24);
}

float RunAutopilot::ApexTime() const {
    if (!player || player->gravity >= 0) return 0;
    return std::sqrt(2 * player->jumpHeight / -player->gravity);
}

float RunAutopilot::JumpWindow(float height) const {
    if (!player || player->gravity >= 0 || height >= player->jumpHeight) return 0;
    float g = -player->gravity;
    float v0 = std::sqrt(2 * g * player->jumpHeight);
    return 2 * std::sqrt(v0 * v0 - 2 * g * std::max(0.0f, height)) / g;
}

bool RunAutopilot::Clearable(const Hazard& h) const {
    switch (h.kind) {
    case HazardKind::Jump:
    case HazardKind::Pit:
        return h.exit - h.enter <= JumpWindow(h.height);
    case HazardKind::Top:
        return player && h.height < player->jumpHeight + (driver ? driver->groundRayHeight : 0);
    case HazardKind::Duck:
        return player && h.height > standingHeight * SlideHeightShare + Clearance &&
               h.exit - h.enter <= player->slideDuration - SlideLead;
    case HazardKind::Wall:
        return false;
    }
    return false;
}

float RunAutopilot::TimeTo(float distance, float speed, float extra, float startsAt) {
    speed = std::max(speed, 0.5f);
    if (extra <= 0 || distance <= startsAt) return distance / (speed + std::max(extra, 0.0f));
    return (distance - startsAt) / speed + startsAt / (speed + extra);
}

void RunAutopilot::OnUpdate() {
    GameManager* game = GameManager::instance;
    if (!game || !game->IsGameActive() || game->IsGamePaused()) return;
    if (!player) {
        player = GetComponent<PlayerController>();
        driver = GetComponent<RunDriver>();
        if (auto* capsule = GetComponent<Platform::CapsuleCollider>()) {
            radius = capsule->radius();
            standingHeight = capsule->height();
        }
    }
    InfiniteObjectGenerator* generator = InfiniteObjectGenerator::instance;
    if (!player || !driver || !generator) return;

    Frame frame;
    frame.origin = player->transform().position();
    Vector3 forward = player->targetRotation * Vector3::Forward();
    frame.forward = Vector3(forward.x, 0, forward.z).Normalized();
    frame.right = Vector3(frame.forward.z, 0, -frame.forward.x);
    frame.centre = player->targetPosition - frame.right * player->targetHorizontalPosition;
    frame.speed = driver->ForwardSpeed();
    Sense(frame);
    if (skill > 0) Act(frame);
}

// ---- what it sees -------------------------------------------------------------------------------

void RunAutopilot::AddHazard(Hazard hazard) {
    if (hazard.exit < 0 || hazard.enter > lookAhead || hazard.lanes == 0) return;
    hazards_.push_back(hazard);
}

namespace {
// A curve the vehicle follows by its control points.
bool Curved(const PlatformObject& platform) {
    return platform.curveLength > 0 && platform.controlPoints.size() >= 2;
}
} // namespace

void RunAutopilot::Sense(const Frame& frame) {
    hazards_.clear();
    for (auto& c : cover_) c.clear();
    for (int& c : coins_) c = 0;
    InfiniteObjectGenerator& generator = *InfiniteObjectGenerator::instance;
    generator.GetPlacedPieces(pieces_, Game::ObjectLocation::Center);
    PlaceCorners(pieces_);
    // Round a curve turned onto, the curve went with the track left behind, and the centre track
    // starts past its way out.
    const PlatformObject* rounding = player->followCurve ? player->GetPlatform() : nullptr;
    if (rounding && !Curved(*rounding)) rounding = nullptr;
    Frame track = frame;
    if (rounding && std::none_of(pieces_.begin(), pieces_.end(),
                                 [&](const PlacedPiece& piece) { return piece.object == rounding; })) {
        Bend turned;
        turned.curve = rounding;
        turned.entry = -1;
        turned.exit = rounding->curveLength - player->curveMoveDistance;
        CoverCurve(turned);
        track = WayOut(frame, *rounding, turned.exit);
    }
    Bend bend = FindBend(track, rounding);
    SenseTrack(pieces_, track, bend);
    // The centre track ends at a junction: the branch the vehicle is to take lies past it, along the
    // curve's way out or from the junction's middle on in the branch's heading.
    const PlatformObject* turn = generator.GetTurnPlatform(Game::ObjectLocation::Center);
    Bend past;
    past.from = -1;
    bool right = false;
    if (turn && bend.curve == turn) {
        right = !turn->leftTurn;
        past.out = bend.out;
    } else if (turn && !Curved(*turn) && (turn->leftTurn != turn->rightTurn || turn == junctionAsked)) {
        right = turn->leftTurn == turn->rightTurn ? junctionRight : turn->rightTurn;
        Vector3 heading = turn->transform().right() * (right ? 1.0f : -1.0f);
        past.out = track;
        past.out.origin = past.out.centre = turn->transform().position();
        past.out.forward = Vector3(heading.x, 0, heading.z).Normalized();
        past.out.right = Vector3(past.out.forward.z, 0, -past.out.forward.x);
        past.out.ahead = track.ahead + Vector3::Dot(past.out.origin - track.origin, track.forward);
    } else {
        turn = nullptr;
    }
    if (turn) {
        generator.GetPlacedPieces(branch_, right ? Game::ObjectLocation::Right : Game::ObjectLocation::Left);
        PlaceCorners(branch_);
        SenseTrack(branch_, track, past);
    }
    FindHoles(frame.speed);
    std::sort(hazards_.begin(), hazards_.end(),
              [](const Hazard& a, const Hazard& b) { return a.enter < b.enter; });
}

// Frame `frame` carried to a curve's way out, `ahead` along the track from the vehicle: the track
// past a curve runs along the direction of its last stretch, from its last control point on.
RunAutopilot::Frame RunAutopilot::WayOut(const Frame& frame, const PlatformObject& curve, float ahead) {
    const auto& points = curve.controlPoints;
    const Platform::Transform& node = curve.transform();
    Frame out = frame;
    out.origin = out.centre = node.TransformPoint(points.back());
    Vector3 direction = node.TransformDirection(points.back() - points[points.size() - 2]);
    out.forward = Vector3(direction.x, 0, direction.z).Normalized();
    out.right = Vector3(out.forward.z, 0, -out.forward.x);
    out.ahead = ahead;
    return out;
}

// The curve ahead on the listed track, or the one being rounded there, if any. The vehicle follows a
// curve's control points for its length, so what lies past it is that far ahead along the track,
// not where a straight line in the vehicle's heading would put it.
RunAutopilot::Bend RunAutopilot::FindBend(const Frame& frame, const PlatformObject* rounding) const {
    for (std::size_t i = 0; i < pieces_.size(); ++i) {
        if (pieces_[i].type != Game::ObjectType::Platform) continue;
        const auto& platform = static_cast<const PlatformObject&>(*pieces_[i].object);
        if (!Curved(platform)) continue;
        Bend bend;
        bend.from = static_cast<std::ptrdiff_t>(i);
        bend.curve = &platform;
        if (&platform == rounding) {
            bend.entry = -1;
            bend.exit = platform.curveLength - player->curveMoveDistance;
        } else {
            Vector3 start = platform.transform().TransformPoint(platform.controlPoints.front());
            bend.entry = frame.ahead + Vector3::Dot(start - frame.origin, frame.forward);
            bend.exit = bend.entry + platform.curveLength;
        }
        bend.out = WayOut(frame, platform, bend.exit);
        // One left behind: the vehicle's own heading is the way out's by now.
        if (&platform != rounding &&
            frame.ahead + Vector3::Dot(bend.out.origin - frame.origin, frame.forward) <= 0)
            continue;
        return bend;
    }
    return {};
}

// A curve's road covers every lane from its start to its way out.
void RunAutopilot::CoverCurve(const Bend& bend) {
    for (auto& cover : cover_) cover.push_back({bend.entry, bend.exit, bend.curve});
}

// What stands on a stretch of track and its ground, the pieces past a bend measured from its way out.
void RunAutopilot::SenseTrack(const std::vector<PlacedPiece>& pieces, const Frame& frame, const Bend& bend) {
    float slot = InfiniteObjectGenerator::instance->slotDistance;
    auto frameAt = [&](std::size_t i) -> const Frame& {
        return static_cast<std::ptrdiff_t>(i) > bend.from ? bend.out : frame;
    };
    const PlatformObject* on = nullptr;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const PlacedPiece& piece = pieces[i];
        const Frame& f = frameAt(i);
        if (piece.type == Game::ObjectType::Platform) {
            on = static_cast<const PlatformObject*>(piece.object);
        } else if (piece.type == Game::ObjectType::Obstacle) {
            SenseObstacle(f, *piece.object, on);
        } else if (piece.type == Game::ObjectType::Coin) {
            Vector3 position = PositionOn(*piece.object, on);
            float along = f.ahead + Vector3::Dot(position - f.origin, f.forward);
            if (along < 0 || along > CoinLookAhead * f.speed) continue;
            float lateral = Vector3::Dot(position - f.centre, f.right);
            int lane = static_cast<int>(std::lround(lateral / std::max(slot, 0.01f)));
            if (lane >= -1 && lane <= 1) coins_[lane + 1] += 1;
        }
    }
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        if (pieces[i].type != Game::ObjectType::Platform) continue;
        const auto& platform = static_cast<const PlatformObject&>(*pieces[i].object);
        bool curve = &platform == bend.curve;
        if (curve) CoverCurve(bend);
        SensePlatform(frameAt(i), platform, !curve);
    }
}

namespace {
// A point in `node`'s axes carried up into `anchor`'s parent's, but for the anchor's own position:
// the one thing that changes as the track moves.
Vector3 UpTo(const Platform::Transform* node, const Platform::Transform* anchor, Vector3 p) {
    for (; node != anchor; node = node->parent())
        p = node->localRotation() * Vector3::Scale(node->localScale(), p) + node->localPosition();
    return anchor->localRotation() * Vector3::Scale(anchor->localScale(), p);
}

// True when nothing above the anchor turns or scales, as with the track's own nodes.
bool PlainAbove(const Platform::Transform* anchor) {
    for (const Platform::Transform* t = anchor->parent(); t; t = t->parent())
        if (!(t->localRotation() == Platform::Quaternion::Identity()) || !(t->localScale() == Vector3::One()))
            return false;
    return true;
}

// Where that point is now, the way the transforms place it: with nothing above the anchor turning
// or scaling, their sums come out of the additions alone.
Vector3 Place(const Platform::Transform* anchor, Vector3 upTo, bool plainAbove) {
    Vector3 p = upTo + anchor->localPosition();
    const Platform::Transform* parent = anchor->parent();
    if (!plainAbove) return parent ? parent->TransformPoint(p) : p;
    for (; parent; parent = parent->parent()) p = p + parent->localPosition();
    return p;
}
} // namespace

// Works out this frame's world corners of every platform's boxes, from the top of the track down.
void RunAutopilot::PlaceCorners(const std::vector<PlacedPiece>& pieces) {
    const Platform::Transform* anchor = nullptr;
    const Platform::Transform* above = nullptr;
    bool aboveChanged = false, plainAbove = false;
    for (auto piece = pieces.rbegin(); piece != pieces.rend(); ++piece) {
        if (piece->type != Game::ObjectType::Platform) continue;
        const auto& platform = static_cast<const PlatformObject&>(*piece->object);
        const Platform::Transform& node = platform.transform();
        // Each piece hangs under the one laid after it; one that does not starts a chain of its own.
        if (!above || node.parent() != above) {
            anchor = &node;
            aboveChanged = false;
        }
        above = &node;
        PlatformSense& sense = SenseOf(platform);
        bool changed = aboveChanged || sense.anchor != anchor ||
                       sense.anchorRotation != anchor->localRotation() ||
                       sense.anchorScale != anchor->localScale();
        if (&node != anchor)
            changed = changed || sense.parent != node.parent() || sense.position != node.localPosition() ||
                      sense.rotation != node.localRotation() || sense.scale != node.localScale();
        aboveChanged = changed;
        if (&node == anchor)
            sense.plainAbove = PlainAbove(anchor);
        else
            sense.plainAbove = plainAbove;
        plainAbove = sense.plainAbove;
        if (changed) {
            sense.anchor = anchor;
            sense.anchorRotation = anchor->localRotation();
            sense.anchorScale = anchor->localScale();
            sense.parent = node.parent();
            sense.position = node.localPosition();
            sense.rotation = node.localRotation();
            sense.scale = node.localScale();
            sense.standing.clear();
            sense.anchored.clear();
            for (const Box& box : sense.boxes)
                for (float x : {box.min.x, box.max.x})
                    for (float z : {box.min.z, box.max.z})
                        sense.anchored.push_back(UpTo(&node, anchor, Vector3(x, 0, z)));
            sense.corners.resize(sense.anchored.size());
        }
        for (std::size_t i = 0; i < sense.anchored.size(); ++i)
            sense.corners[i] = Place(anchor, sense.anchored[i], plainAbove);
    }
}

// Where a coin or an obstacle standing on `on` is, from the points kept for that platform.
Vector3 RunAutopilot::PositionOn(const InfiniteObject& object, const PlatformObject* on) {
    const Platform::Transform& node = object.transform();
    if (!on || node.parent() != &on->transform()) return node.position();
    PlatformSense& sense = SenseOf(*on);
    if (!sense.anchor) return node.position();
    auto found = std::find_if(sense.standing.begin(), sense.standing.end(),
                              [&](const Anchored& a) { return a.node == &node; });
    if (found == sense.standing.end() || found->local != node.localPosition()) {
        if (found == sense.standing.end())
            found = sense.standing.insert(sense.standing.end(), {&node, {}, {}});
        found->local = node.localPosition();
        found->anchored = UpTo(&on->transform(), sense.anchor, found->local);
    }
    return Place(sense.anchor, found->anchored, sense.plainAbove);
}

// How far ahead and to the side a box reaches, from its four corners at the ground.
RunAutopilot::Extent RunAutopilot::Measure(const Frame& frame, const Vector3* corners) {
    Extent e{INFINITY, -INFINITY, INFINITY, -INFINITY};
    for (int i = 0; i < 4; ++i) {
        float along = frame.ahead + Vector3::Dot(corners[i] - frame.origin, frame.forward);
        float lateral = Vector3::Dot(corners[i] - frame.centre, frame.right);
        e.alongMin = std::min(e.alongMin, along);
        e.alongMax = std::max(e.alongMax, along);
        e.latMin = std::min(e.latMin, lateral);
        e.latMax = std::max(e.latMax, lateral);
    }
    return e;
}

// The lanes in which the vehicle's body would touch what spans `e` sideways.
unsigned RunAutopilot::LanesTouched(const Extent& e) const {
    float slot = InfiniteObjectGenerator::instance->slotDistance;
    unsigned lanes = 0;
    for (int lane = -1; lane <= 1; ++lane) {
        float x = static_cast<float>(lane) * slot;
        if (x > e.latMin - radius + 0.05f && x < e.latMax + radius - 0.05f) lanes |= LaneBit(lane);
    }
    return lanes;
}

RunAutopilot::ObstacleSense& RunAutopilot::SenseOf(const InfiniteObject& object) {
    auto [found, added] = obstacles_.try_emplace(&object);
    ObstacleSense& sense = found->second;
    if (!added) return sense;
    sense.obstacle = dynamic_cast<const ObstacleObject*>(&object);
    if (!sense.obstacle) return sense;
    sense.collider = object.GetComponent<Platform::Collider>();
    sense.moving = dynamic_cast<const InfiniteObjects::MovingObstacleObject*>(sense.obstacle);
    if (const auto* collider =
            sense.collider ? sense.collider : object.GetComponentInChildren<Platform::Collider>()) {
        Platform::Bounds bounds = collider->bounds();
        Vector3 from = bounds.center - object.transform().position();
        // Turned another way on another placement, its box reaches out no farther than half again.
        sense.reach = (Vector3(from.x, 0, from.z).Magnitude() + bounds.extents.Magnitude()) * 1.5f + 1;
    }
    return sense;
}

void RunAutopilot::SenseObstacle(const Frame& frame, const InfiniteObject& object, const PlatformObject* on) {
    const ObstacleSense& sense = SenseOf(object);
    const ObstacleObject* obstacle = sense.obstacle;
    if (!obstacle || !obstacle->CollidesWithPlayer()) return;
    // One standing well beyond the look-ahead is not measured yet.
    if (!sense.moving) {
        float along = frame.ahead + Vector3::Dot(PositionOn(object, on) - frame.origin, frame.forward);
        if ((along - sense.reach - radius) / std::max(frame.speed, 0.5f) > lookAhead) return;
    }
    const Platform::Collider* collider = sense.collider && obstacle->gameObject().activeInHierarchy()
                                             ? sense.collider
                                             : obstacle->GetComponentInChildren<Platform::Collider>();
    if (!collider) return;
    Platform::Bounds bounds = collider->bounds();
    Vector3 lo = bounds.min(), hi = bounds.max();
    const Vector3 corners[] = {{lo.x, 0, lo.z}, {lo.x, 0, hi.z}, {hi.x, 0, lo.z}, {hi.x, 0, hi.z}};
    Extent e = Measure(frame, corners);
    Hazard h{};
    h.lanes = LanesTouched(e);
    float extra = 0, startsAt = 0;
    if (const InfiniteObjects::MovingObstacleObject* moving = sense.moving) {
        extra = moving->forwardSpeed;
        startsAt = moving->IsMoving() ? INFINITY : std::sqrt(moving->startMoveSquaredDistance);
    }
    h.enter = TimeTo(e.alongMin - radius, frame.speed, extra, startsAt);
    h.exit = TimeTo(e.alongMax + radius, frame.speed, extra, startsAt);
    float base = obstacle->transform().position().y;
    float bottom = lo.y - base, top = hi.y - base;
    if (obstacle->canRunOnTop) {
        h.kind = HazardKind::Top;
        h.height = top;
    } else if (bottom > standingHeight * SlideHeightShare + Clearance) {
        h.kind = HazardKind::Duck;
        h.height = bottom;
    } else if (player && top + Clearance < player->jumpHeight) {
        h.kind = HazardKind::Jump;
        h.height = top + Clearance;
    } else {
        h.kind = HazardKind::Wall;
        h.height = top;
    }
    h.destructible = obstacle->isDestructible;
    h.id = IdOf(obstacle, 0);
    AddHazard(h);
}

// The ground and the pit volumes of a platform, in its own axes: a pool copy keeps its children,
// so they are read once per copy.
RunAutopilot::PlatformSense& RunAutopilot::SenseOf(const PlatformObject& platform) {
    auto [found, added] = platforms_.try_emplace(&platform);
    PlatformSense& sense = found->second;
    if (!added) return sense;
    std::vector<Platform::Collider*> colliders;
    platform.gameObject().GetComponentsInChildren(colliders, true);
    const Platform::Transform& frame = platform.transform();
    for (Platform::Collider* collider : colliders) {
        // What stands on the platform is sensed on its own.
        if (collider->GetComponentInParent<InfiniteObject>() != &platform) continue;
        bool pit = collider->GetComponent<DeathTrigger>() != nullptr;
        bool ground = !collider->isTrigger() &&
                      ((1u << static_cast<unsigned>(collider->gameObject().layer())) & player->platformLayer);
        if (!pit && !ground) continue;
        Platform::Bounds world = collider->bounds();
        Platform::Bounds local{frame.InverseTransformPoint(world.min()), {}};
        local.Encapsulate(frame.InverseTransformPoint(world.max()));
        local.Encapsulate(frame.InverseTransformPoint(Vector3(world.min().x, world.min().y, world.max().z)));
        local.Encapsulate(frame.InverseTransformPoint(Vector3(world.max().x, world.min().y, world.min().z)));
        sense.boxes.push_back({local.min(), local.max(), pit});
    }
    return sense;
}

// The ground (unless `ground` is false) and pit volumes of a platform.
void RunAutopilot::SensePlatform(const Frame& frame, const PlatformObject& platform, bool ground) {
    float slot = InfiniteObjectGenerator::instance->slotDistance;
    const PlatformSense& sense = SenseOf(platform);
    for (std::size_t b = 0; b < sense.boxes.size(); ++b) {
        const Box& box = sense.boxes[b];
        if (!box.pit && !ground) continue;
        Extent e = Measure(frame, &sense.corners[4 * b]);
        if (e.alongMax < 0) continue;
        if (!box.pit) {
            for (int lane = -1; lane <= 1; ++lane) {
                float x = static_cast<float>(lane) * slot;
                if (x >= e.latMin && x <= e.latMax)
                    cover_[lane + 1].push_back({e.alongMin, e.alongMax, &platform});
            }
            continue;
        }
        // A pit volume standing up out of the surface is jumped like a low obstacle; one sunk
        // in a hole is the hole's. Measured from the piece's own surface: a piece up or down a
        // slope ahead is level with the vehicle by the time it gets there.
        float top = box.max.y;
        if (top < -0.5f) continue;
        Hazard h{};
        h.kind = HazardKind::Pit;
        h.lanes = LanesTouched(e);
        h.enter = TimeTo(e.alongMin - radius, frame.speed, 0, 0);
        h.exit = TimeTo(e.alongMax + radius, frame.speed, 0, 0);
        h.height = std::max(top, 0.0f) + Clearance;
        h.id = IdOf(&box, 1);
        AddHazard(h);
    }
}

// A hole is where no platform covers the lane; beyond the newest platform the track is not laid
// yet, and the centre track ends at a junction. A crack the vehicle crosses before it has dropped by
// half the ground's snap is stepped over.
void RunAutopilot::FindHoles(float speed) {
    float fallTime = player->gravity < 0 ? std::sqrt(driver->groundSnapDistance / -player->gravity) : 0;
    float smallestHole = std::max(0.3f, speed * fallTime);
    for (int lane = -1; lane <= 1; ++lane) {
        auto& cover = cover_[lane + 1];
        std::sort(cover.begin(), cover.end(), [](const Cover& a, const Cover& b) { return a.from < b.from; });
        float reached = 0;
        const PlatformObject* before = nullptr;
        for (const Cover& c : cover) {
            if (c.from > reached + smallestHole) {
                Hazard h{};
                h.kind = HazardKind::Pit;
                h.lanes = LaneBit(lane);
                h.enter = TimeTo(reached - HoleMargin, speed, 0, 0);
                h.exit = TimeTo(c.from + HoleMargin, speed, 0, 0);
                h.height = Clearance;
                h.id =
                    IdOf(before ? static_cast<const void*>(before) : &cover, static_cast<unsigned>(lane + 2));
                AddHazard(h);
            }
            if (c.to > reached) {
                reached = c.to;
                before = c.platform;
            }
        }
    }
}

// ---- what it does -------------------------------------------------------------------------------

RunAutopilot::Choice& RunAutopilot::ChoiceFor(std::uint64_t id) {
    auto [it, added] = choices_.try_emplace(id);
    if (added) {
        float lack = 1 - skill;
        it->second.miss = Uniform() < worstMissChance * lack;
        it->second.timing = (Uniform() * 2 - 1) * worstTiming * lack;
    }
    it->second.seen = true;
    return it->second;
}

float RunAutopilot::Blocked(int lane) const {
    for (const Hazard& h : hazards_) {
        if (!(h.lanes & LaneBit(lane)) || h.exit < 0) continue;
        auto choice = choices_.find(h.id);
        if (choice != choices_.end() && choice->second.miss) continue;
        if (!Clearable(h)) return h.enter;
    }
    return INFINITY;
}

bool RunAutopilot::Enterable(int lane, float within) const {
    for (const Hazard& h : hazards_) {
        if (!(h.lanes & LaneBit(lane)) || h.exit < 0 || h.enter > within) continue;
        auto choice = choices_.find(h.id);
        if (choice != choices_.end() && choice->second.miss) continue;
        return false;
    }
    return true;
}

int RunAutopilot::ChooseLane(int current, float now) {
    float slot = InfiniteObjectGenerator::instance->slotDistance;
    float crossing = slot / std::max(player->horizontalSpeed, 0.1f) + 0.1f;
    auto score = [&](int lane) {
        float s = std::min(Blocked(lane), lookAhead);
        bool quiet = true;
        for (const Hazard& h : hazards_)
            if ((h.lanes & LaneBit(lane)) && h.exit >= 0 && h.enter < QuietTime) quiet = false;
        if (quiet) s += QuietLaneBonus;
        return s + CoinBonus * static_cast<float>(coins_[lane + 1]) -
               CrossingCost * static_cast<float>(std::abs(lane - current));
    };
    int best = current;
    float bestScore = score(current) + Hysteresis;
    for (int lane = -1; lane <= 1; ++lane) {
        if (lane == current) continue;
        // Every lane on the way must be free while the vehicle crosses it.
        bool reachable = true;
        int step = lane > current ? 1 : -1;
        for (int l = current + step, n = 1;; l += step, ++n) {
            if (!Enterable(l, crossing * static_cast<float>(n))) reachable = false;
            if (l == lane) break;
        }
        if (!reachable) continue;
        float s = score(lane);
        if (s > bestScore) {
            best = lane;
            bestScore = s;
        }
    }
    // Only worth leaving a lane for: a hazard no action gets past, or a clearly better lane.
    if (best != current && Blocked(current) >= leaveLaneBefore && score(best) < score(current) + 0.5f)
        best = current;
    if (best == current) {
        wantedSince = -1;
        return current;
    }
    if (wantedSince < 0 || wantedLane != best) {
        wantedLane = best;
        wantedSince = now;
        laneReaction = slowestReaction * (1 - skill) * (0.5f + Uniform());
    }
    return now - wantedSince >= laneReaction ? best : current;
}

bool RunAutopilot::ActOn(const Hazard& h) {
    float dt = Platform::Time::deltaTime();
    const Choice& choice = choices_.at(h.id);
    switch (h.kind) {
    case HazardKind::Jump:
    case HazardKind::Pit:
    case HazardKind::Top: {
        if (!Clearable(h)) return false;
        // The top of the jump over the middle of what is jumped, or at its front edge for
        // something to land on.
        float at = h.kind == HazardKind::Top ? h.enter : (h.enter + h.exit) * 0.5f;
        float takeOff = at - ApexTime() + choice.timing;
        // Late is still better than never, as long as the jump clears it.
        if (takeOff <= dt * 0.5f && !player->InAir()) driver->RequestJump();
        return true;
    }
    case HazardKind::Duck: {
        if (!Clearable(h)) return false;
        float start = h.enter - SlideLead + choice.timing;
        // In the air the slide pulls the vehicle down first.
        if (player->InAir()) start -= ApexTime() * 0.5f;
        if (start <= dt * 0.5f && !player->isSliding) driver->RequestSlide();
        return true;
    }
    case HazardKind::Wall:
        return false;
    }
    return false;
}

void RunAutopilot::Turn(const Frame& frame) {
    InfiniteObjectGenerator& generator = *InfiniteObjectGenerator::instance;
    Vector3 spawn = generator.GetSpawnDirection();
    if (!Vector3::Approximately(spawn, lastSpawnDirection, 1e-4f)) junctionAsked = nullptr;
    lastSpawnDirection = spawn;
    const PlatformObject* junction = generator.GetTurnPlatform(Game::ObjectLocation::Center);
    // Round a curve the heading still turns, and the next junction is a curve's length away.
    if (!junction || junction == junctionAsked || player->followCurve) return;
    float distance = Vector3::Dot(junction->transform().position() - frame.origin, frame.forward);
    if (distance > driver->turnRequestDistance * 0.75f && player->GetPlatform() != junction) return;
    float now = Platform::Time::time();
    if (junctionSeen < 0) {
        junctionSeen = now;
        turnReaction = slowestReaction * (1 - skill) * (0.5f + Uniform());
    }
    if (now - junctionSeen < turnReaction) return;
    junctionAsked = junction;
    junctionSeen = -1;
    // A junction is much harder to overlook than an obstacle.
    float lack = 1 - skill;
    if (Uniform() < worstMissChance * lack * JunctionMissShare) return;
    junctionRight = junction->rightTurn && (!junction->leftTurn || Uniform() < 0.5f);
    driver->RequestSideways(junctionRight);
}

void RunAutopilot::Act(const Frame& frame) {
    for (auto& [id, choice] : choices_) choice.seen = false;
    for (const Hazard& h : hazards_) ChoiceFor(h.id);
    std::erase_if(choices_, [](const auto& entry) { return !entry.second.seen; });

    Turn(frame);
    float now = Platform::Time::time();
    int lane = static_cast<int>(player->GetCurrentSlotPosition());
    // By a junction a sideways input is a turn, so the lane stays.
    const PlatformObject* junction =
        InfiniteObjectGenerator::instance->GetTurnPlatform(Game::ObjectLocation::Center);
    bool byJunction = player->AbovePlatform(true) ||
                      (junction && Vector3::Dot(junction->transform().position() - frame.origin,
                                                frame.forward) < driver->turnRequestDistance + 1);
    if (!byJunction && !player->InAir()) {
        int wanted = ChooseLane(lane, now);
        if (wanted != lane) driver->RequestSideways(wanted > lane);
    }

    for (const Hazard& h : hazards_) {
        if (!(h.lanes & LaneBit(lane)) || h.enter < 0 || choices_.at(h.id).miss) continue;
        if (ActOn(h)) break;
        // Nothing gets past it in this lane: shoot it if it can be destroyed and the shot arrives in time.
        float distance = h.enter * frame.speed;
        if (h.destructible && distance < ShotRange && distance / ShotSpeed + 0.15f < h.enter)
            driver->RequestAttack();
        break;
    }
}

} // namespace Velmora::Player
