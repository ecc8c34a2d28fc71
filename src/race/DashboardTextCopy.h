#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/CachedComponent.h"
#include "platform/core/GameObject.h"

namespace Velmora::Platform {
class Text;
class TextMesh;
} // namespace Velmora::Platform

namespace Velmora::Game {

// Copies a tagged dashboard text into this object's 3D text every frame, so a reading shows in the
// world too. The dashboard's copies differ only in the tag of the text they follow.
class DashboardTextCopy : public Platform::Behaviour {
public:
    Platform::Ref<Platform::GameObject> obj2;

    static void Describe(Platform::TypeBuilder& t) {
        Behaviour::Describe(t);
        t.Field("obj2", &DashboardTextCopy::obj2);
    }

    void OnStart() override;
    void OnUpdate() override;
    virtual const char* SourceTag() const = 0;

private:
    Platform::CachedComponent<Platform::Text> from_;
    Platform::CachedComponent<Platform::TextMesh> to_;
};

} // namespace Velmora::Game
