#pragma once

#include "game/StartOrder.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Singleton.h"
#include "platform/core/Vector3.h"

namespace Velmora::InfiniteGenerator {

// Lays the track ahead of the player. It joins each run through the game manager's start event;
// the game manager moves it back for a revive and rebuilds the opening stretch when the tutorial is
// switched. The calls are virtual so a variant (or a test double) can stand in.
class InfiniteObjectGenerator : public Platform::Behaviour,
                                public Platform::Singleton<InfiniteObjectGenerator> {
    VELMORA_COMPONENT(InfiniteObjectGenerator)
public:
    static void Describe(Platform::TypeBuilder& t) { Behaviour::Describe(t); }

    void OnCreate() override;
    void OnStart() override;
    int StartPriority() const override { return Game::StartOrder::Track; }
    void OnDestroy() override;

    virtual void StartGame() {}
    // continueRevive: a further step back after the platform under the player was not found.
    virtual void PrepareForRevive(bool /*continueRevive*/) {}
    // The world direction the track runs in at the player.
    virtual Platform::Vector3 GetMoveDirection() const { return moveDirection; }
    virtual void ResetValues() {}
    // Whether start-up objects (the tutorial stretch, or the plain opening) were shown.
    virtual bool ShowStartupObjects(bool /*tutorial*/) { return false; }
    virtual void SpawnObjectRun(bool /*activateImmediately*/) {}
    virtual void ReadyFromReset() {}

protected:
    Platform::Vector3 moveDirection = Platform::Vector3::Forward();
};

} // namespace Velmora::InfiniteGenerator
