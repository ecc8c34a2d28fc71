#pragma once

#include "platform/core/Color.h"
#include "platform/core/Quaternion.h"
#include "platform/core/Ref.h"
#include "platform/core/Vector2.h"
#include "platform/core/Vector3.h"

#include <concepts>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace Velmora::Platform {

class Behaviour;
class Component;
class GameObject;
struct ComponentType;

// The per-frame hooks a component type implements; the frame loop calls only those.
enum FrameHook : unsigned {
    FixedUpdateHook = 1,
    UpdateHook = 2,
    LateUpdateHook = 4,
    AllFrameHooks = 7,
};

// The one description of designer fields. Loading, Instantiate's copy and validation all read it.
enum class FieldKind {
    Bool,
    Int,
    Float,
    String,
    Enum,
    Vector2,
    Vector3,
    Rotation, // a quaternion, written as Euler degrees
    Color,
    ObjectRef,    // a scene object or a template
    ComponentRef, // a component of a scene object or of a template
    Record,
    List
};

struct EnumInfo {
    std::string name;
    std::vector<std::pair<std::string, int>> members;

    const char* NameOf(int value) const;
    bool ValueOf(std::string_view member, int& value) const;
};

struct FieldInfo;

struct RecordInfo {
    std::string name;
    std::vector<FieldInfo> fields;
    // What is wrong with a whole record once its fields are read (empty when nothing); records
    // with a `std::string Problem() const` get it, so the loader refuses values that are each in
    // range but do not fit together.
    std::string (*problem)(const void*) = nullptr;
};

struct FieldType {
    FieldKind kind;
    std::string name; // for messages: "float", "GameOverType", "list of Vector3"
    const EnumInfo* enumInfo = nullptr;
    const RecordInfo* record = nullptr;
    const FieldType* element = nullptr;
    void (*copy)(void* dst, const void* src) = nullptr;
    // Enums: read and write the value as an int.
    int (*getInt)(const void*) = nullptr;
    void (*setInt)(void*, int) = nullptr;
    // Lists.
    std::size_t (*size)(const void*) = nullptr;
    void (*resize)(void*, std::size_t) = nullptr;
    void* (*at)(void*, std::size_t) = nullptr;
    // References.
    Object* (*getRef)(const void*) = nullptr;
    void (*setRef)(void*, Object*) = nullptr;
    // Component references: the matching component on an object, and whether a component fits.
    Component* (*findOn)(GameObject&) = nullptr;
    bool (*accepts)(const Component*) = nullptr;
    // The referenced component's type, for messages; a function because a component may refer to
    // its own type while that type is still being described.
    const ComponentType& (*target)() = nullptr;
};

struct FieldInfo {
    std::string name;
    const FieldType* type;
    // Takes the owning component (as Component*) or record (as its own type) and gives the field.
    std::function<void*(void*)> access;
    // Numbers (and lists of numbers) outside [min, max] are refused by the loader.
    bool hasRange = false;
    double min = 0, max = 0;
};

template <typename E> const EnumInfo& EnumInfoOf();

template <typename T> const FieldType& FieldTypeOf();

class TypeBuilder;

struct ComponentType {
    std::string name;
    std::function<std::unique_ptr<Component>()> create;
    std::vector<FieldInfo> fields;
    unsigned frameHooks = AllFrameHooks;

    const FieldInfo* FindField(std::string_view field) const;
};

// Component types by name, filled by static registrations of every linked layer.
class TypeRegistry {
public:
    static void Add(const ComponentType& type);
    static const ComponentType* Find(std::string_view name);
    static std::vector<const ComponentType*> All();
};

class TypeBuilder {
public:
    TypeBuilder(std::vector<FieldInfo>& fields, bool component) : fields_(fields), component_(component) {}

    template <typename C, typename M> TypeBuilder& Field(const char* name, M C::*member) {
        std::function<void*(void*)> access;
        if (component_) {
            if constexpr (std::is_base_of_v<Component, C>)
                access = [member](void* o) -> void* {
                    return &(static_cast<C*>(static_cast<Component*>(o))->*member);
                };
        } else {
            access = [member](void* o) -> void* { return &(static_cast<C*>(o)->*member); };
        }
        fields_.push_back(FieldInfo{name, &FieldTypeOf<M>(), std::move(access)});
        return *this;
    }
    // Limits the field described last: t.Field("lanes", &Foo::lanes).Range(1, 3).
    TypeBuilder& Range(double min, double max) {
        if (!fields_.empty()) {
            fields_.back().hasRange = true;
            fields_.back().min = min;
            fields_.back().max = max;
        }
        return *this;
    }

private:
    std::vector<FieldInfo>& fields_;
    bool component_;
};

template <typename T>
concept DescribedRecord = requires(TypeBuilder& b) {
    T::Describe(b);
}
&&!std::is_base_of_v<Component, T>;

namespace Detail {
template <typename T> FieldType Basic(FieldKind kind, std::string name) {
    FieldType t{kind, std::move(name)};
    t.copy = [](void* d, const void* s) { *static_cast<T*>(d) = *static_cast<const T*>(s); };
    return t;
}
template <typename T> struct IsVector : std::false_type {};
template <typename T> struct IsVector<std::vector<T>> : std::true_type { using Element = T; };
template <typename T> struct IsRef : std::false_type {};
template <typename T> struct IsRef<Ref<T>> : std::true_type { using Target = T; };
Component* FindComponentOn(GameObject& go, bool (*accepts)(const Component*));
} // namespace Detail

template <typename T> const FieldType& FieldTypeOf() {
    static const FieldType type = [] {
        using namespace Detail;
        if constexpr (std::is_same_v<T, bool>)
            return Basic<T>(FieldKind::Bool, "bool");
        else if constexpr (std::is_same_v<T, int>)
            return Basic<T>(FieldKind::Int, "int");
        else if constexpr (std::is_same_v<T, float>)
            return Basic<T>(FieldKind::Float, "float");
        else if constexpr (std::is_same_v<T, std::string>)
            return Basic<T>(FieldKind::String, "string");
        else if constexpr (std::is_same_v<T, Vector2>)
            return Basic<T>(FieldKind::Vector2, "Vector2");
        else if constexpr (std::is_same_v<T, Vector3>)
            return Basic<T>(FieldKind::Vector3, "Vector3");
        else if constexpr (std::is_same_v<T, Quaternion>)
            return Basic<T>(FieldKind::Rotation, "rotation");
        else if constexpr (std::is_same_v<T, Color>)
            return Basic<T>(FieldKind::Color, "Color");
        else if constexpr (std::is_enum_v<T>) {
            const EnumInfo& info = EnumInfoOf<T>();
            FieldType t = Basic<T>(FieldKind::Enum, info.name);
            t.enumInfo = &info;
            t.getInt = [](const void* p) { return static_cast<int>(*static_cast<const T*>(p)); };
            t.setInt = [](void* p, int v) { *static_cast<T*>(p) = static_cast<T>(v); };
            return t;
        } else if constexpr (IsVector<T>::value) {
            using E = typename IsVector<T>::Element;
            const FieldType& element = FieldTypeOf<E>();
            FieldType t = Basic<T>(FieldKind::List, "list of " + element.name);
            t.element = &element;
            t.size = [](const void* p) { return static_cast<const T*>(p)->size(); };
            t.resize = [](void* p, std::size_t n) { static_cast<T*>(p)->resize(n); };
            t.at = [](void* p, std::size_t i) -> void* { return &(*static_cast<T*>(p))[i]; };
            return t;
        } else if constexpr (IsRef<T>::value) {
            using Target = typename IsRef<T>::Target;
            if constexpr (std::is_same_v<Target, GameObject>) {
                FieldType t = Basic<T>(FieldKind::ObjectRef, "object");
                t.getRef = [](const void* p) -> Object* { return static_cast<const T*>(p)->Get(); };
                t.setRef = [](void* p, Object* o) { *static_cast<T*>(p) = dynamic_cast<Target*>(o); };
                return t;
            } else {
                FieldType t = Basic<T>(FieldKind::ComponentRef, "component");
                t.getRef = [](const void* p) -> Object* { return static_cast<const T*>(p)->Get(); };
                t.setRef = [](void* p, Object* o) { *static_cast<T*>(p) = dynamic_cast<Target*>(o); };
                t.accepts = [](const Component* c) { return dynamic_cast<const Target*>(c) != nullptr; };
                t.findOn = [](GameObject& go) { return FindComponentOn(go, FieldTypeOf<T>().accepts); };
                t.target = &Target::StaticType;
                return t;
            }
        } else if constexpr (DescribedRecord<T>) {
            static RecordInfo record;
            TypeBuilder builder(record.fields, false);
            T::Describe(builder);
            FieldType t = Basic<T>(FieldKind::Record, T::RecordName);
            record.name = T::RecordName;
            if constexpr (requires(const T& r) {
                              { r.Problem() } -> std::convertible_to<std::string>;
                          })
                record.problem = [](const void* p) { return static_cast<const T*>(p)->Problem(); };
            t.record = &record;
            return t;
        } else {
            static_assert(sizeof(T) == 0, "this type cannot be a designer field");
        }
    }();
    return type;
}

namespace Detail {
struct Registrar {
    explicit Registrar(const ComponentType& type) { TypeRegistry::Add(type); }
};
} // namespace Detail

namespace Detail {
// Which frame hooks `T` or a base below Component overrides. The two bases themselves count as having
// all: a class deriving from them without a registration of its own reports their type.
template <typename T> constexpr unsigned FrameHooksOf() {
    if constexpr (std::is_same_v<T, Component> || std::is_same_v<T, Behaviour>) {
        return AllFrameHooks;
    } else {
        using Plain = void (Component::*)();
        return (std::is_same_v<decltype(&T::OnFixedUpdate), Plain> ? 0u : unsigned(FixedUpdateHook)) |
               (std::is_same_v<decltype(&T::OnUpdate), Plain> ? 0u : unsigned(UpdateHook)) |
               (std::is_same_v<decltype(&T::OnLateUpdate), Plain> ? 0u : unsigned(LateUpdateHook));
    }
}
} // namespace Detail

} // namespace Velmora::Platform

// Inside a component class: gives it a registered type. Describe its designer fields with
// `static void Describe(Velmora::Platform::TypeBuilder& t) { Base::Describe(t); t.Field("speed",
// &Foo::speed); }`.
#define VELMORA_COMPONENT(Class)                                                                             \
public:                                                                                                      \
    static const ::Velmora::Platform::ComponentType& StaticType();                                           \
    const ::Velmora::Platform::ComponentType& Type() const override {                                        \
        return StaticType();                                                                                 \
    }                                                                                                        \
                                                                                                             \
private:

// In the component's source file, at namespace scope of its namespace.
#define VELMORA_REGISTER_COMPONENT(Class)                                                                    \
    const ::Velmora::Platform::ComponentType& Class::StaticType() {                                          \
        static const ::Velmora::Platform::ComponentType type = [] {                                          \
            ::Velmora::Platform::ComponentType t;                                                            \
            t.name = #Class;                                                                                 \
            t.create = [] { return std::unique_ptr<::Velmora::Platform::Component>(new Class()); };          \
            t.frameHooks = ::Velmora::Platform::Detail::FrameHooksOf<Class>();                               \
            ::Velmora::Platform::TypeBuilder b(t.fields, true);                                              \
            Class::Describe(b);                                                                              \
            return t;                                                                                        \
        }();                                                                                                 \
        return type;                                                                                         \
    }                                                                                                        \
    static const ::Velmora::Platform::Detail::Registrar velmoraRegistrar##Class{Class::StaticType()};

// Describes an enumeration for designer fields, in a header, at global scope:
// VELMORA_ENUM(Velmora::Game::GameOverType, {{"Wall", 0}, {"JumpObstacle", 1}})
#define VELMORA_ENUM(Qualified, Name, ...)                                                                   \
    template <> inline const ::Velmora::Platform::EnumInfo& ::Velmora::Platform::EnumInfoOf<Qualified>() {   \
        static const ::Velmora::Platform::EnumInfo info{Name, __VA_ARGS__};                                  \
        return info;                                                                                         \
    }
