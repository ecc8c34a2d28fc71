#pragma once

#include "platform/core/Ref.h"

namespace Velmora::Platform {

// The static `instance` of a manager: set it in OnCreate with `instance = this;`. It is a weak
// handle, so it reads as none as soon as its object is destroyed and a new scene starts clean.
template <typename T> class Singleton {
public:
    static inline Ref<T> instance;
};

} // namespace Velmora::Platform
