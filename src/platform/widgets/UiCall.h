#pragma once

#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/core/TypeInfo.h"

#include <string>

namespace Velmora::Platform {

// A widget event bound in scene data: call `method` ("ComponentType.Method", registered with
// UiActions) on that component of `target`, with the argument of the method's kind. A slider's
// call with `dynamic` set hands a float method the slider's new value instead of `floatArgument`.
struct UiCall {
    static constexpr const char* RecordName = "UiCall";
    Ref<GameObject> target;
    std::string method;
    bool boolArgument = false;
    int intArgument = 0;
    float floatArgument = 0;
    std::string stringArgument;
    bool dynamic = false;

    static void Describe(TypeBuilder& t) {
        t.Field("target", &UiCall::target).Field("method", &UiCall::method);
        t.Field("boolArgument", &UiCall::boolArgument).Field("intArgument", &UiCall::intArgument);
        t.Field("floatArgument", &UiCall::floatArgument).Field("stringArgument", &UiCall::stringArgument);
        t.Field("dynamic", &UiCall::dynamic);
    }
};

} // namespace Velmora::Platform
