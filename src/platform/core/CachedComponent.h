#pragma once

#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

namespace Velmora::Platform {

// GetComponent<T>() for code that asks every frame: the component found is kept while it lives and is
// searched for again once it is destroyed, when the object asked about changes or while there is none.
// The answer is always what GetComponent would give: components are added at the end of their object's
// list, so the one found stays the first of its type until it goes.
template <typename T> class CachedComponent {
public:
    T* Of(const GameObject& go) {
        T* found = found_.Get();
        if (found && &found->gameObject() == &go) return found;
        found = go.GetComponent<T>();
        found_ = found;
        return found;
    }
    T* Of(const GameObject* go) { return go ? Of(*go) : nullptr; }

private:
    Ref<T> found_;
};

} // namespace Velmora::Platform
