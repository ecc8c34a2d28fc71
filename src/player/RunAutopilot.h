#pragma once

#include "generator/InfiniteObjectGenerator.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Quaternion.h"
#include "platform/core/Vector3.h"

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace Velmora::InfiniteObjects {
class InfiniteObject;
class MovingObstacleObject;
class ObstacleObject;
class PlatformObject;
} // namespace Velmora::InfiniteObjects

namespace Velmora::Platform {
class Collider;
}

namespace Velmora::Player {

class PlayerController;
class RunDriver;

// Plays the run on its own, through the run driver's actions as a player's keys would: it reads the
// track ahead (the lanes, each obstacle and its kind, holes and pit volumes, the junction and its
// branches) and jumps, slides, changes lane, shoots and turns. Skill 1 is a very good player; lower
// skills react later, time their actions worse and now and then overlook a hazard (drawn from a
// source seeded from the game's random source); skill 0 takes no action at all. Tests, headless runs
// (--autopilot) and the balance tool use it.
class RunAutopilot : public Platform::Behaviour {
    VELMORA_COMPONENT(RunAutopilot)
public:
    float skill = 1;
    // At skill 0 (they shrink to nothing at skill 1): the longest delay before a lane change or a
    // turn is acted on, the worst early or late timing of a jump or slide, and the chance of
    // overlooking a hazard altogether.
    float slowestReaction = 0.5f;
    float worstTiming = 0.1f;
    float worstMissChance = 0.4f;
    // How far ahead (in seconds) hazards are looked at, and how soon a lane must be left before a
    // hazard no action gets past.
    float lookAhead = 3;
    float leaveLaneBefore = 1.2f;

    static void Describe(Platform::TypeBuilder& t);

    // Hands the run's vehicle (if any) to its autopilot at `skill`, adding one where it has none.
    static RunAutopilot* TakeOver(float skill);

    void OnEnable() override;
    void OnUpdate() override;

    enum class HazardKind {
        Jump, // low: jumped over
        Duck, // high: slid under
        Wall, // neither: another lane, or shot when it can be destroyed
        Top,  // may be landed on: jumped onto
        Pit,  // a hole or a pit volume: jumped over
    };
    // A hazard in the lanes ahead, measured in seconds from now: when the vehicle's body first
    // meets it and when it has passed it (both at the speed it closes in at).
    struct Hazard {
        HazardKind kind;
        unsigned lanes; // bit 0 the left lane, bit 1 the centre, bit 2 the right
        float enter, exit;
        // Jump, Top and Pit: the height the vehicle's feet must be above; Duck: its underside.
        float height;
        bool destructible;
        std::uint64_t id;
    };
    // What it saw on its last update, nearest first.
    const std::vector<Hazard>& hazards() const { return hazards_; }
    // True when one action gets the vehicle past the hazard in its lanes: a jump that stays high
    // enough for long enough, a slide long and low enough; a wall is left to a lane change or a shot.
    bool Clearable(const Hazard& hazard) const;
    // Seconds the vehicle stays above `height` in a jump, and how long after take-off it peaks.
    float JumpWindow(float height) const;
    float ApexTime() const;

private:
    struct Box {
        Platform::Vector3 min, max; // in the platform's own axes
        bool pit;
    };
    // What it knows of a platform: its ground and pit boxes, read once per pool copy, and where their
    // corners and what stands on it are. The whole track moves by its topmost piece alone, so these
    // points are kept turned into that piece's axes and worked out again only when the platform or a
    // piece between it and the top changed; each frame they only take that piece's move, which
    // places them bit for bit where their transforms do.
    struct Anchored {
        const Platform::Transform* node;
        Platform::Vector3 local, anchored;
    };
    struct PlatformSense {
        std::vector<Box> boxes;
        std::vector<Platform::Vector3> anchored, corners; // four per box: the anchor's axes, the world's
        std::vector<Anchored> standing;
        // The piece at the top and its rotation and scale, then this platform's own placement.
        const Platform::Transform* anchor = nullptr;
        bool plainAbove = false; // nothing above the anchor turns or scales
        Platform::Quaternion anchorRotation;
        Platform::Vector3 anchorScale;
        const Platform::Transform* parent = nullptr;
        Platform::Vector3 position, scale;
        Platform::Quaternion rotation;
    };
    // What it knows of an obstacle's pool copy: its collider when that is on the obstacle itself
    // (else it is looked for each time), whether it drives at the vehicle, and how far its box can
    // reach out from where it stands, however it is turned.
    struct ObstacleSense {
        const InfiniteObjects::ObstacleObject* obstacle = nullptr;
        const Platform::Collider* collider = nullptr;
        const InfiniteObjects::MovingObstacleObject* moving = nullptr;
        float reach = 0;
    };
    ObstacleSense& SenseOf(const InfiniteObjects::InfiniteObject& object);
    struct Choice {
        bool miss;
        float timing;
        bool seen;
    };
    // Axes to measure the track in: along it from `origin` (which is `ahead` along the track from
    // the vehicle) and to the side of its centre line through `centre`.
    struct Frame {
        Platform::Vector3 origin, forward, right, centre;
        float speed;
        float ahead = 0;
    };
    // Where the track ahead bends: the pieces listed after index `from` (all of them when it is
    // negative) lie past `curve`, whose road runs from `entry` to `exit` along the track.
    struct Bend {
        std::ptrdiff_t from = PTRDIFF_MAX;
        const InfiniteObjects::PlatformObject* curve = nullptr;
        float entry = 0, exit = 0;
        Frame out;
    };
    using PlacedPiece = InfiniteGenerator::InfiniteObjectGenerator::PlacedPiece;

    struct Extent {
        float alongMin, alongMax, latMin, latMax;
    };

    void Sense(const Frame& frame);
    static Extent Measure(const Frame& frame, const Platform::Vector3* corners);
    void PlaceCorners(const std::vector<PlacedPiece>& pieces);
    static Frame WayOut(const Frame& frame, const InfiniteObjects::PlatformObject& curve, float ahead);
    Bend FindBend(const Frame& frame, const InfiniteObjects::PlatformObject* rounding) const;
    void CoverCurve(const Bend& bend);
    void SenseTrack(const std::vector<PlacedPiece>& pieces, const Frame& frame, const Bend& bend);
    Platform::Vector3 PositionOn(const InfiniteObjects::InfiniteObject& object,
                                 const InfiniteObjects::PlatformObject* on);
    unsigned LanesTouched(const Extent& e) const;
    void SenseObstacle(const Frame& frame, const InfiniteObjects::InfiniteObject& obstacle,
                       const InfiniteObjects::PlatformObject* on);
    void SensePlatform(const Frame& frame, const InfiniteObjects::PlatformObject& platform, bool ground);
    void FindHoles(float speed);
    PlatformSense& SenseOf(const InfiniteObjects::PlatformObject& platform);
    void AddHazard(Hazard hazard);
    void Act(const Frame& frame);
    void Turn(const Frame& frame);
    bool ActOn(const Hazard& hazard);
    int ChooseLane(int current, float now);
    bool Enterable(int lane, float within) const;
    float Blocked(int lane) const;
    Choice& ChoiceFor(std::uint64_t id);
    float Uniform();
    // Seconds until the vehicle is `distance` ahead of where it is now, for a thing closing in at
    // `extra` more than the run's speed once it is within `startsAt`.
    static float TimeTo(float distance, float speed, float extra, float startsAt);

    PlayerController* player = nullptr;
    RunDriver* driver = nullptr;
    std::uint64_t random = 0;
    float radius = 0.5f, standingHeight = 2;
    std::vector<Hazard> hazards_;
    std::unordered_map<std::uint64_t, Choice> choices_;
    std::unordered_map<const InfiniteObjects::PlatformObject*, PlatformSense> platforms_;
    std::unordered_map<const InfiniteObjects::InfiniteObject*, ObstacleSense> obstacles_;
    // The centre track's platforms ahead as the generator lists them, and the cover under each lane.
    std::vector<PlacedPiece> pieces_, branch_;
    struct Cover {
        float from, to;
        const InfiniteObjects::PlatformObject* platform;
    };
    std::vector<Cover> cover_[3];
    int coins_[3] = {};
    int wantedLane = 0;
    float wantedSince = -1;
    float laneReaction = 0, turnReaction = 0;
    const InfiniteObjects::PlatformObject* junctionAsked = nullptr;
    bool junctionRight = false; // the way it asked to turn there
    float junctionSeen = -1;
    Platform::Vector3 lastSpawnDirection;
};

} // namespace Velmora::Player
