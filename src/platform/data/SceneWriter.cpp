/*
 * Turns a scene into JSON text by walking from its root objects down through their children. Each
 * object gives its name, transform and components, and the type description of a component leads
 * to its fields, recursing through records and lists. Floats are shortened on the way, and
 * references become object paths, template names or null.
 */
#include "platform/data/SceneWriter.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Layers.h"
#include "platform/core/Scene.h"
#include "platform/data/JsonDocument.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace Velmora::Platform {

namespace {
using Json = JsonDocument::Json;

// The shortest decimal that reads back as the same float, so files say 0.1 rather than
// 0.10000000149011612.
double Short(float f) {
    char buf[32];
    // Tries 6, 7 and 8 significant digits; 9 are enough for any float and serve as the fallback.
    // 0.1f already survives at 6 digits, so the double 0.1 is returned. NaN equals nothing and
    // ends at the fallback.
    for (int precision = 6; precision < 9; ++precision) {
        std::snprintf(buf, sizeof buf, "%.*g", precision, static_cast<double>(f));
        if (std::strtof(buf, nullptr) == f) return std::strtod(buf, nullptr);
    }
    std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(f));
    return std::strtod(buf, nullptr);
}

Json Numbers(std::initializer_list<float> values) {
    Json a = Json::array();
    for (float f : values) a.push_back(Short(f));
    return a;
}

// Euler angles come back from a quaternion with float noise; a ten-thousandth of a degree is
// below anything a designer sets.
Json Angles(Vector3 e) {
    // 89.99999 is scaled to about 899999.9, rounds to 900000 and comes back as 90.
    auto round = [](float a) { return std::round(a * 10000.0f) / 10000.0f; };
    return Numbers({round(e.x), round(e.y), round(e.z)});
}

// Climbs to the root and puts each parent's name in front: "Lamp" under "Post" under "Street"
// gives "Street/Post/Lamp".
std::string PathOf(const GameObject& go) {
    std::string path = go.name;
    for (const Transform* t = go.transform().parent(); t; t = t->parent())
        path = t->gameObject().name + "/" + path;
    return path;
}

// Keeps the scene by reference so that Reference can tell its objects from those of other scenes;
// the scene has to outlive the writer.
class Writer {
public:
    explicit Writer(const Scene& scene) : scene_(scene) {}

    Json WriteObject(const GameObject& go) {
        Json j = Json::object();
        j["name"] = go.name;
        // Tag, layer and active state are written only when they differ from the values tested
        // here; the transform is written in every case.
        if (go.tag != "Untagged") j["tag"] = go.tag;
        if (go.layer() != 0) j["layer"] = Layers::LayerToName(go.layer());
        if (!go.activeSelf()) j["active"] = false;
        const Transform& t = go.transform();
        Vector3 p = t.localPosition(), e = t.localEulerAngles(), s = t.localScale();
        j["position"] = Numbers({p.x, p.y, p.z});
        j["rotation"] = Angles(e);
        j["scale"] = Numbers({s.x, s.y, s.z});
        Json components = Json::object();
        for (const auto& c : go.components()) {
            const ComponentType& type = c->Type();
            // The transform is already covered by position, rotation and scale.
            if (&type == &Transform::StaticType()) continue;
            Json fields = Fields(type.fields, c.get());
            if (!components.contains(type.name)) {
                components[type.name] = std::move(fields);
            } else {
                Json& slot = components[type.name];
                // The first component of a type is stored as a plain object. A second one wraps it
                // in an array, and a third is just appended. The test works because Fields returns
                // an object, never an array.
                if (!slot.is_array()) slot = Json::array({slot});
                slot.push_back(std::move(fields));
            }
        }
        if (!components.empty()) j["components"] = std::move(components);
        if (t.childCount() > 0) {
            Json children = Json::array();
            for (Transform* child : t.children()) children.push_back(WriteObject(child->gameObject()));
            j["children"] = std::move(children);
        }
        return j;
    }

private:
    // `access` turns the owner's address into the field's address, so the same loop serves
    // components and nested records.
    Json Fields(const std::vector<FieldInfo>& fields, void* owner) {
        Json j = Json::object();
        for (const auto& f : fields) j[f.name] = Value(*f.type, f.access(owner));
        return j;
    }

    // A component is reduced to the object that carries it. A null target fails both casts and is
    // written as null.
    Json Reference(const Object* target) {
        const GameObject* go = dynamic_cast<const GameObject*>(target);
        if (!go)
            if (auto* c = dynamic_cast<const Component*>(target)) go = &c->gameObject();
        if (!go) return nullptr;
        const GameObject& root = const_cast<Transform&>(go->transform()).root()->gameObject();
        if (&go->scene() == &scene_) return Json{{"object", PathOf(*go)}};
        Engine* engine = Engine::Current();
        // Only the root of a template can be named; a reference to one of its children becomes
        // null.
        if (engine && &go->scene() == &engine->Templates() && &root == go)
            return Json{{"template", go->name}};
        return nullptr;
    }

    // `v` is untyped storage, so `kind` must match what really lies there. Each case casts
    // accordingly.
    Json Value(const FieldType& t, void* v) {
        switch (t.kind) {
        case FieldKind::Bool:
            return *static_cast<bool*>(v);
        case FieldKind::Int:
            return *static_cast<int*>(v);
        case FieldKind::Float:
            return Short(*static_cast<float*>(v));
        case FieldKind::String:
            return *static_cast<std::string*>(v);
        case FieldKind::Enum: {
            const char* name = t.enumInfo->NameOf(t.getInt(v));
            // An enum value without a name is written as null.
            return name ? Json(name) : Json(nullptr);
        }
        case FieldKind::Vector2: {
            auto p = *static_cast<Vector2*>(v);
            return Numbers({p.x, p.y});
        }
        case FieldKind::Vector3: {
            auto p = *static_cast<Vector3*>(v);
            return Numbers({p.x, p.y, p.z});
        }
        case FieldKind::Rotation: {
            return Angles(static_cast<Quaternion*>(v)->EulerAngles());
        }
        case FieldKind::Color: {
            auto c = *static_cast<Color*>(v);
            return Numbers({c.r, c.g, c.b, c.a});
        }
        case FieldKind::ObjectRef:
        case FieldKind::ComponentRef:
            return Reference(t.getRef(v));
        case FieldKind::Record:
            return Fields(t.record->fields, v);
        case FieldKind::List: {
            Json a = Json::array();
            // The element type is known only through `t`, so size and addresses come from its
            // functions and every element recurses into Value.
            for (std::size_t i = 0, n = t.size(v); i < n; ++i) a.push_back(Value(*t.element, t.at(v, i)));
            return a;
        }
        }
        return nullptr;
    }

    const Scene& scene_;
};
} // namespace

std::string SceneWriter::WriteScene(const Scene& scene) {
    Writer w(scene);
    Json objects = Json::array();
    for (GameObject* root : scene.Roots()) objects.push_back(w.WriteObject(*root));
    // Indents by two spaces, keeps non-ASCII text as it is and replaces invalid UTF-8, which would
    // otherwise make dump throw.
    return Json{{"objects", std::move(objects)}}.dump(2, ' ', false, Json::error_handler_t::replace);
}

} // namespace Velmora::Platform
