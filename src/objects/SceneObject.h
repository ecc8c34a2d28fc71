#pragma once

#include "objects/InfiniteObject.h"

namespace Velmora::InfiniteObjects {

// A piece of scenery beside the track.
class SceneObject : public InfiniteObject {
    VELMORA_COMPONENT(SceneObject)
public:
    Platform::Vector3 overrideSize;
    // Set on templates by the scenery rules from the platform they are linked to.
    bool sectionTransition = false;
    Platform::Vector3 centerOffset;

    SceneObject() : InfiniteObject(Game::ObjectType::Scene) {}
    static void Describe(Platform::TypeBuilder& t);
    void Init() override;
};

} // namespace Velmora::InfiniteObjects
