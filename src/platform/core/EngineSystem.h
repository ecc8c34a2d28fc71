#pragma once

namespace Velmora::Platform {

// A facility the frame drives (physics, the front end). The engine calls it at fixed points of
// Engine::Step; see Engine.h for the order.
class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    virtual void OnFrameBegin() {}
    // After the components' physics-step hooks.
    virtual void OnFixedStep(float /*dt*/) {}
    virtual void OnFrameUpdated() {}
    virtual void OnPresent() {}
    virtual void OnSceneChanged() {}
};

} // namespace Velmora::Platform
