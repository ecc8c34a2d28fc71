#pragma once

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/widgets/UiCall.h"

#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace Velmora::Platform {

// Component methods that scene data may bind to widget events, by "ComponentType.Method". A
// component registers the ones its buttons and sliders call, in its source file:
//   VELMORA_UI_ACTION(GUIClickEventReceiver, OnClick)
// A method takes nothing or one bool, int, float, string or enum (given as intArgument).
class UiActions {
public:
    enum class Argument { None, Bool, Int, Float, String };
    struct Action {
        std::string name;
        std::string componentType;
        Argument argument;
        std::function<void(Component&, const UiCall&, const float* dynamicValue)> call;
    };

    template <typename T> static void Add(const char* method, void (T::*member)()) {
        Register(Make<T>(method, Argument::None, [member](Component& c, const UiCall&, const float*) {
            (static_cast<T&>(c).*member)();
        }));
    }

    template <typename T, typename A> static void Add(const char* method, void (T::*member)(A)) {
        using P = std::remove_cvref_t<A>;
        if constexpr (std::is_same_v<P, bool>) {
            Register(Make<T>(method, Argument::Bool, [member](Component& c, const UiCall& u, const float*) {
                (static_cast<T&>(c).*member)(u.boolArgument);
            }));
        } else if constexpr (std::is_same_v<P, float>) {
            Register(
                Make<T>(method, Argument::Float, [member](Component& c, const UiCall& u, const float* dyn) {
                    (static_cast<T&>(c).*member)(u.dynamic && dyn ? *dyn : u.floatArgument);
                }));
        } else if constexpr (std::is_same_v<P, std::string>) {
            Register(Make<T>(method, Argument::String, [member](Component& c, const UiCall& u, const float*) {
                (static_cast<T&>(c).*member)(u.stringArgument);
            }));
        } else if constexpr (std::is_same_v<P, int> || std::is_enum_v<P>) {
            Register(Make<T>(method, Argument::Int, [member](Component& c, const UiCall& u, const float*) {
                (static_cast<T&>(c).*member)(static_cast<P>(u.intArgument));
            }));
        } else {
            static_assert(sizeof(P) == 0,
                          "a widget action takes nothing or a bool, int, enum, float or string");
        }
    }

    static const Action* Find(std::string_view name);
    // Empty when the call can be made; otherwise what is wrong with it.
    static std::string Check(const UiCall& call);
    // Makes the call; a broken one is reported as an error line naming `where`.
    static bool Invoke(const UiCall& call, const std::string& where, const float* dynamicValue = nullptr);
    // Reports every broken call of a list, once, naming the widget and the event.
    static void Validate(const std::vector<UiCall>& calls, const GameObject& widget, std::string_view event);

private:
    template <typename T, typename F> static Action Make(const char* method, Argument argument, F call) {
        Action a;
        a.componentType = T::StaticType().name;
        a.name = a.componentType + "." + method;
        a.argument = argument;
        a.call = std::move(call);
        return a;
    }
    static void Register(Action a);
};

namespace Detail {
struct UiActionRegistrar {
    template <typename M> UiActionRegistrar(const char* method, M member) { UiActions::Add(method, member); }
};
} // namespace Detail

} // namespace Velmora::Platform

// In the component's source file, at namespace scope of its namespace.
#define VELMORA_UI_ACTION(Class, Method)                                                                     \
    static const ::Velmora::Platform::Detail::UiActionRegistrar velmoraUiAction##Class##Method{              \
        #Method, &Class::Method};
