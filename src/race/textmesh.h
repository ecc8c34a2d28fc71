#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/CachedComponent.h"
#include "platform/core/GameObject.h"

namespace Velmora::Platform {
class Text;
class TextMesh;
} // namespace Velmora::Platform

namespace Velmora::Game {

// Mirrors a UI text into its 3D text, for labels that live in the world (the cockpit, the VR view).
class textmesh : public Platform::Behaviour {
    VELMORA_COMPONENT(textmesh)
public:
    Platform::Ref<Platform::GameObject> obj;

    static void Describe(Platform::TypeBuilder& t) {
        Behaviour::Describe(t);
        t.Field("obj", &textmesh::obj);
    }

    void OnUpdate() override;

private:
    Platform::CachedComponent<Platform::Text> from_;
    Platform::CachedComponent<Platform::TextMesh> to_;
};

} // namespace Velmora::Game
