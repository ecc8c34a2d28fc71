/*
 * Registers the scenery component, describes its size override and centre offset for copying and
 * loading, and sets its object type on Init.
 */
#include "objects/SceneObject.h"

namespace Velmora::InfiniteObjects {

VELMORA_REGISTER_COMPONENT(SceneObject)

void SceneObject::Describe(Platform::TypeBuilder& t) {
    InfiniteObject::Describe(t);
    t.Field("overrideSize", &SceneObject::overrideSize).Field("centerOffset", &SceneObject::centerOffset);
}

void SceneObject::Init() {
    InfiniteObject::Init();
    objectType = Game::ObjectType::Scene;
}

} // namespace Velmora::InfiniteObjects
