#pragma once

#include "objects/CollidableObject.h"
#include "platform/core/Quaternion.h"
#include "platform/core/Ref.h"
#include "platform/core/TypeInfo.h"

#include <cstdint>
#include <vector>

namespace Velmora::InfiniteObjects {

enum class CoinType { Primary = 0, Secondary = 1 };

// A coin in a lane or in a pattern of coins. Touched by the player or the coin magnet, it takes
// its value (doubled under the double-coin power-up), flies to a point just above the player and
// is credited to the run when it gets there, once; then it goes back to its pool or its pattern.
class CoinObject : public CollidableObject {
    VELMORA_COMPONENT(CoinObject)
public:
    CoinType coinType = CoinType::Primary;
    // Towards the collect point, per frame.
    float collectSpeed = 0.75f;
    // Degrees per frame about the vertical; 0: no spin. What turns is the coin's look (its
    // children), about the coin's own up, which is the world's vertical as coins stand on the track;
    // the coin and its trigger box stay as placed. A coin with no children is its own look.
    float rotationSpeed = 2;
    // Seconds after creation before the spin starts.
    float rotationDelay = 0;

    CoinObject() : CollidableObject(Game::ObjectType::Coin) {}
    static void Describe(Platform::TypeBuilder& t);

    void OnCreate() override;
    void Init() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnUpdate() override;
    void OnTriggerEnter(Platform::Collider& other) override;
    void CollectCoin();
    void GamePaused(bool paused);

    bool IsCollecting() const { return collect; }
    int GetCoinValue() const { return coinValue; }
    bool CanRotate() const { return canRotate; }

    static constexpr const char* SpinRoutine = "DelayedSpin";
    // Far ahead of the vehicle a coin meets nothing (a shot flies 60 units): its trigger box stays
    // out of the physics world until the vehicle comes this near, which spares the world re-placing
    // the many boxes at the far end of the moving track every frame. A sleeping coin looks again
    // when the vehicle could be that near, closing in at no more than ClosingSpeed (far above any
    // run's speed); a coin switched on is awake until its first look.
    static constexpr float WakeDistance = 100;
    static constexpr float ClosingSpeed = 100;
    static constexpr float ShortestWakeCheck = 0.1f;
    bool TriggerAwake() const;

private:
    Platform::Routine DelayedSpin(float delay);
    void StartSpin(float delay);
    void WakeTrigger();
    // The world rotation of the parent the last coin spun under, while nothing has moved since.
    struct SpinParent {
        const Platform::Transform* parent = nullptr;
        std::uint64_t changes = 0;
        Platform::Quaternion rotation;
    };
    static SpinParent lastParent;
    static Platform::Quaternion ParentRotation(const Platform::Transform& parent);

    // The look's parts and their rotations as made, and how far the look has turned from them.
    struct LookPart {
        Platform::Transform* node;
        Platform::Quaternion start;
    };
    std::vector<LookPart> look;
    float spinAngle = 0;
    // Its own trigger box, and when to look again whether the vehicle is near enough to wake it.
    Platform::Ref<Platform::Collider> trigger;
    float wakeCheck = 0;

    int coinValue = 0;
    int playerLayer = -1;
    int coinMagnetLayer = -1;
    bool collect = false;
    Platform::Vector3 collectPoint{0, 1, 0};
    Platform::Vector3 startLocalPosition;
    bool canRotate = false;
};

} // namespace Velmora::InfiniteObjects

VELMORA_ENUM(Velmora::InfiniteObjects::CoinType, "CoinType", {{"Primary", 0}, {"Secondary", 1}})
