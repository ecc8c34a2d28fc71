/*
 * Turns JSON text into live objects: templates become roots in the engine's template library, and
 * a scene text becomes a Scene. Both go through a Builder, which walks the parsed JSON, creates
 * objects and components, fills their fields and sets references aside until its object tree is
 * complete. When the JSON names a template, a TemplateSource finds it or builds it on the spot, so
 * builds can nest. Problems go into a shared DataReport while reading carries on, and a template
 * or scene with problems is then dropped whole. The template texts and parsed documents must
 * outlive the builds that point into them.
 */
#include "platform/data/DataLoader.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Layers.h"
#include "platform/core/Scene.h"
#include "platform/data/DataPaths.h"
#include "platform/data/JsonDocument.h"
#include "platform/data/SceneList.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <unordered_map>

namespace Velmora::Platform {

namespace {
using Json = JsonDocument::Json;

// With %g a limit stored as 10.0 reads "10" in a message and 0.25 reads "0.25", without trailing
// zeros.
std::string Number(double d) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", d);
    return buf;
}

// What a designer wrote, short enough for a message.
std::string Found(const Json& v) {
    switch (v.type()) {
    case Json::value_t::null:
        return "null";
    case Json::value_t::boolean:
        return v.get<bool>() ? "true" : "false";
    case Json::value_t::string: {
        std::string s = v.get<std::string>();
        // The length is counted in bytes: a string of 41 or more keeps its first 40 and gets three
        // dots, one of exactly 40 is shown whole.
        if (s.size() > 40) s = s.substr(0, 40) + "...";
        return "\"" + s + "\"";
    }
    case Json::value_t::array:
        return "a list of " + std::to_string(v.size());
    case Json::value_t::object:
        return "an object";
    case Json::value_t::number_float:
        return Number(v.get<double>());
    // The parser stores non-negative whole numbers as unsigned and negative ones as signed, so
    // each kind is fetched in its own 64-bit type and prints without wrapping.
    case Json::value_t::number_unsigned:
        return std::to_string(v.get<std::uint64_t>());
    case Json::value_t::number_integer:
        return std::to_string(v.get<std::int64_t>());
    default:
        return "something else";
    }
}

std::string Join(const std::vector<std::string>& names) {
    std::string s;
    for (const auto& n : names) s += (s.empty() ? "" : ", ") + n;
    // An empty list gives "none", so a message for a type without fields still reads "(fields:
    // none)".
    return s.empty() ? "none" : s;
}

// Edit distance, for "did you mean" hints on misspelt names.
std::size_t Distance(std::string_view a, std::string_view b) {
    // One row of the Levenshtein table is enough, since each cell needs just the row above and its
    // left neighbour. At the start row[j] is the cost of making the first j characters of b out of
    // nothing. "Helth" against "Health" ends at 1, for one inserted letter.
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        // Keeps the previous row's value for j - 1, which row[j - 1] no longer holds once it is
        // overwritten. Inside the loop "up" saves row[j] for the same reason, to become the next
        // diagonal.
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            std::size_t up = row[j];
            // The candidates are, in order, dropping a character of a, inserting one of b, and
            // replacing one by the other, which is free when the two are equal.
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] != b[j - 1])});
            diagonal = up;
        }
    }
    return row[b.size()];
}

std::string Hint(std::string_view wrong, const std::vector<std::string>& names) {
    std::string best;
    // With this start and the strict comparison below, a name must be at distance 2 or less to be
    // suggested, and the first of equally near names wins. "Colr" leads to "Color" at distance 1;
    // a name 3 edits away gives no hint.
    std::size_t bestDistance = 3;
    // The work grows with the product of both lengths, so an overlong key gets no hint at all.
    if (wrong.size() > 64) return "";
    for (const auto& n : names) {
        std::size_t d = Distance(wrong, n);
        if (d < bestDistance) {
            bestDistance = d;
            best = n;
        }
    }
    return best.empty() ? "" : "; did you mean \"" + best + "\"?";
}

// A key that BuildObject reads has to be listed here too, or it is used and still reported as
// unknown. "comment" is accepted and not read, which leaves room for notes in the data.
const char* const ObjectKeys[] = {"name",  "tag",        "layer",    "active",   "position", "rotation",
                                  "scale", "components", "children", "template", "comment"};

// A reference whose target may not exist yet, kept until the objects are built. The pointers are
// borrowed: "value" points at the field's storage and "source" into the parsed document, so
// neither may move or be freed before ResolveRefs has run.
struct PendingRef {
    const FieldType* type;
    void* value;
    const Json* source;
    std::string path;
};

// Declared ahead because TemplateSource takes a Builder in its methods, to report through it,
// while Builder itself holds a TemplateSource.
class Builder;

// Where placed and referenced templates come from.
class TemplateSource {
public:
    virtual ~TemplateSource() = default;
    // A complete template to copy; null (reported) when there is none or it cannot be copied.
    virtual GameObject* ForPlacement(const std::string& name, Builder& by, const std::string& path) = 0;
    // A template's root to point at; it may still be under construction.
    virtual GameObject* ForReference(const std::string& name, Builder& by, const std::string& path) = 0;
};

// Looks at the roots of the library alone, so an object inside a template cannot be found by its
// own name. Gives the first match, or null when there is none.
GameObject* FindTemplateRoot(Engine& engine, std::string_view name) {
    for (GameObject* root : engine.Templates().Roots())
        if (root->name == name) return root;
    return nullptr;
}

// Walks down one name per level and collects the objects at the end of the path. Siblings may
// share a name, so it follows each match instead of stopping at the first; that lets Resolve tell
// an ambiguous path from a unique one. For "Door/Handle" it enters the children named "Door" and
// looks there for "Handle".
void MatchPath(Transform& t, std::string_view rest, std::vector<GameObject*>& out) {
    if (rest.empty()) {
        out.push_back(&t.gameObject());
        return;
    }
    std::string_view head = rest, tail;
    if (auto slash = rest.find('/'); slash != std::string_view::npos) {
        head = rest.substr(0, slash);
        tail = rest.substr(slash + 1);
        // A path that ends in a slash matches nothing. Without this the empty tail would count as
        // the end of the path and "Door/" would find "Door".
        if (tail.empty()) return;
    }
    for (Transform* child : t.children())
        if (child->gameObject().name == head) MatchPath(*child, tail, out);
}

// Builds the objects of one template or one scene. Call BuildObject for the roots first and
// ResolveRefs afterwards. A wrong value is reported and reading goes on with the next one, so the
// objects may be half filled; whoever owns the Builder must look at "problems" and discard the
// result when it is not zero.
class Builder {
public:
    Builder(Engine& engine, const JsonDocument& doc, DataReport& report, Scene& scene,
            const SceneList* project, TemplateSource& templates)
        : engine_(engine), doc_(doc), report_(report), scene_(scene), project_(project),
          templates_(templates) {}

    // Counted apart from the report, which other builds share and which may hold entries already,
    // so the owner can tell whether this very build went wrong.
    std::size_t problems = 0;
    // Set when the first object is made, so a template can refer to itself while it is built.
    GameObject** firstObject = nullptr;

    void Problem(const std::string& path, std::string message) {
        doc_.Problem(report_, path, std::move(message));
        ++problems;
    }
    const JsonDocument& doc() const { return doc_; }

    // Makes the object first, then sets its own values, its components and its children, recursing
    // with its transform as their parent. Null means that no object was made and that the reason
    // is reported; the recursion can ignore a child's null because the problem has been counted.
    GameObject* BuildObject(const Json& j, const std::string& path, Transform* parent) {
        if (!j.is_object()) {
            Problem(path, "expected an object, found " + Found(j));
            return nullptr;
        }
        // A misspelt key such as "postion" would otherwise leave the default in place unnoticed.
        // The object is still built after the report, so that problems further down show up in the
        // same run.
        for (auto it = j.begin(); it != j.end(); ++it) {
            bool known = false;
            for (const char* k : ObjectKeys) known |= it.key() == k;
            if (!known)
                Problem(JsonDocument::Child(path, it.key()),
                        "unknown key \"" + it.key() +
                            "\" of an object (expected name, tag, layer, active, "
                            "position, rotation, scale, components, children, "
                            "template)");
        }
        GameObject* go = nullptr;
        bool placed = false;
        if (auto t = j.find("template"); t != j.end()) {
            std::string tpath = path + "/template";
            if (!t->is_string()) {
                Problem(tpath, "expected a template name, found " + Found(*t));
                return nullptr;
            }
            // This call may build the named template first, with a Builder of its own, before it
            // returns. On null the whole object is skipped, including its "children" in the JSON.
            GameObject* original = templates_.ForPlacement(t->get<std::string>(), *this, tpath);
            if (!original) return nullptr;
            // The copy brings along what the template has, and the keys read below change it
            // afterwards, so a placement needs to state just its differences.
            go = engine_.InstantiateInto(scene_, *original, parent);
            placed = true;
        } else {
            go = scene_.CreateObject("GameObject", parent);
        }
        // The pointer is empty only before the first object, so later objects leave it alone. It
        // has to be set before components and children are read, because a template placed among
        // the children may hold a reference back to the one under construction.
        if (firstObject && !*firstObject) *firstObject = go;

        // A placed template may leave out the name and then keeps the one its copy came with; an
        // object made from nothing must have one, since references find objects by name.
        if (auto v = j.find("name"); v != j.end()) {
            if (v->is_string())
                go->name = v->get<std::string>();
            else
                Problem(path + "/name", "expected a name (a string), found " + Found(*v));
        } else if (!placed) {
            Problem(path, "an object needs a \"name\"");
        }
        // Without a project list there is nothing to compare with, so any string is taken as a
        // tag.
        if (auto v = j.find("tag"); v != j.end()) {
            if (!v->is_string()) {
                Problem(path + "/tag", "expected a tag (a string), found " + Found(*v));
            } else if (project_ && !project_->AcceptsTag(v->get<std::string>())) {
                Problem(path + "/tag", "unknown tag " + Found(*v) + " (expected Untagged or one of " +
                                           Join(project_->tags) + ")");
            } else {
                go->tag = v->get<std::string>();
            }
        }
        if (auto v = j.find("layer"); v != j.end()) {
            // A value that is not a string becomes -1 and so shares the message for an unknown
            // layer name.
            int layer = v->is_string() ? Layers::NameToLayer(v->get<std::string>()) : -1;
            if (layer < 0) {
                // Layers without a name are left out of the list of choices.
                std::vector<std::string> names;
                for (int i = 0; i < Layers::Count; ++i)
                    if (!Layers::LayerToName(i).empty()) names.push_back(Layers::LayerToName(i));
                Problem(path + "/layer", "expected a layer name (" + Join(names) + "), found " + Found(*v));
            } else {
                go->SetLayer(layer);
            }
        }
        if (auto v = j.find("active"); v != j.end()) {
            if (v->is_boolean())
                go->SetActive(v->get<bool>());
            else
                Problem(path + "/active", "expected true or false, found " + Found(*v));
        }
        // A missing key leaves the object's present value, which for a placed template is the
        // template's. ReadVector3 writes v3 only on success, so sharing one variable cannot carry
        // the position over into the rotation.
        Transform& tr = go->transform();
        Vector3 v3;
        if (auto v = j.find("position"); v != j.end() && ReadVector3(*v, path + "/position", v3))
            tr.SetLocalPosition(v3);
        if (auto v = j.find("rotation"); v != j.end() && ReadVector3(*v, path + "/rotation", v3))
            tr.SetLocalRotation(Quaternion::Euler(v3));
        if (auto v = j.find("scale"); v != j.end() && ReadVector3(*v, path + "/scale", v3))
            tr.SetLocalScale(v3);

        if (auto v = j.find("components"); v != j.end())
            ReadComponents(*go, *v, path + "/components", placed);
        // Children are added below those a placed template already brought; a child of the same
        // name is not merged with an existing one, and paths through that name may then be
        // ambiguous.
        if (auto v = j.find("children"); v != j.end()) {
            if (!v->is_array()) {
                Problem(path + "/children", "expected a list of objects, found " + Found(*v));
            } else {
                for (std::size_t i = 0; i < v->size(); ++i)
                    BuildObject((*v)[i], JsonDocument::Child(path + "/children", i), &tr);
            }
        }
        return go;
    }

    // Runs after the roots are complete, so a reference may point to an object that stands later
    // in the file. Resolving may start the build of another template, but that build has its own
    // Builder and its own list, so refs_ does not change under this loop.
    void ResolveRefs(const std::vector<GameObject*>& roots) {
        for (const PendingRef& r : refs_) Resolve(r, roots);
        refs_.clear();
    }

private:
    void ReadComponents(GameObject& go, const Json& j, const std::string& path, bool placed) {
        if (!j.is_object()) {
            Problem(path, "expected an object of components by type name, found " + Found(j));
            return;
        }
        for (auto it = j.begin(); it != j.end(); ++it) {
            std::string cpath = JsonDocument::Child(path, it.key());
            const ComponentType* type = TypeRegistry::Find(it.key());
            if (!type) {
                std::vector<std::string> names;
                for (const ComponentType* t : TypeRegistry::All()) names.push_back(t->name);
                // Reading goes on with the next component, so several unknown types are reported
                // together.
                Problem(cpath, "unknown component type \"" + it.key() + "\"" + Hint(it.key(), names));
                continue;
            }
            if (type == &Transform::StaticType()) {
                Problem(cpath,
                        "the transform is set with \"position\", \"rotation\" and \"scale\" of the object");
                continue;
            }
            // Several components of one type are written as a list of their fields.
            std::vector<std::pair<const Json*, std::string>> instances;
            // A list of two field objects makes two components, each with its index in the path
            // for messages. An empty list gives no instances and so adds nothing.
            if (it->is_array()) {
                for (std::size_t i = 0; i < it->size(); ++i)
                    instances.emplace_back(&(*it)[i], JsonDocument::Child(cpath, i));
            } else {
                instances.emplace_back(&*it, cpath);
            }
            std::size_t nth = 0;
            for (auto& [fields, ipath] : instances) {
                Component* c = nullptr;
                if (placed) {
                    // A placed template's own components are adjusted, not doubled.
                    std::size_t seen = 0;
                    // Types are compared by address, so a component of a derived type does not
                    // count. If the template has two of this type and the list holds three, the
                    // first two entries adjust those and the third finds none and is added.
                    for (const auto& existing : go.components())
                        if (&existing->Type() == type && seen++ == nth) c = existing.get();
                }
                if (!c) c = go.AddComponent(*type);
                // Also counts a component just added, so the next entry looks one place further
                // and does not adjust the same component twice.
                ++nth;
                ReadFields(type->fields, c, *fields, ipath, type->name);
            }
        }
    }

    // Serves components and records alike: each JSON key is looked up in the field table and its
    // value is read into the address that "access" gives. For a component the owner is a
    // Component* turned into void*, so an access function has to cast back to Component before
    // going to the derived type. Fields not mentioned keep their value.
    void ReadFields(const std::vector<FieldInfo>& fields, void* owner, const Json& j, const std::string& path,
                    const std::string& ownerName) {
        if (!j.is_object()) {
            Problem(path, "expected an object of " + ownerName + " fields, found " + Found(j));
            return;
        }
        for (auto it = j.begin(); it != j.end(); ++it) {
            const FieldInfo* field = nullptr;
            for (const auto& f : fields)
                if (f.name == it.key()) field = &f;
            std::string fpath = JsonDocument::Child(path, it.key());
            if (!field) {
                std::vector<std::string> names;
                for (const auto& f : fields) names.push_back(f.name);
                Problem(fpath, ownerName + " has no field \"" + it.key() + "\" (fields: " + Join(names) +
                                   ")" + Hint(it.key(), names));
                continue;
            }
            ReadValue(field, *field->type, field->access(owner), *it, fpath);
        }
    }

    // "out" may be written even when the result is false, so callers must test the result before
    // using it. Without "info" there is no range to check; with one, both limits are allowed
    // values.
    bool ReadNumber(const FieldInfo* info, const Json& v, const std::string& path, double& out) {
        if (!v.is_number()) {
            Problem(path, "expected a number, found " + Found(v));
            return false;
        }
        out = v.get<double>();
        // Checked before any cast, because converting a double beyond the float range is
        // undefined. 1e39 is refused, as a float ends near 3.4e38. NaN needs the first test, since
        // a comparison with it is false.
        if (!std::isfinite(out) || std::fabs(out) > FLT_MAX) {
            Problem(path, "expected a number that fits a float, found " + Found(v));
            return false;
        }
        if (info && info->hasRange && (out < info->min || out > info->max)) {
            Problem(path, "expected a number from " + Number(info->min) + " to " + Number(info->max) +
                              ", found " + Found(v));
            return false;
        }
        return true;
    }

    // Reads exactly n numbers, with "what" naming the expected form in the message. On false, part
    // of "out" may be unset.
    bool ReadNumbers(const Json& v, const std::string& path, std::size_t n, float* out, const char* what) {
        if (!v.is_array() || v.size() != n) {
            Problem(path, std::string("expected ") + what + ", found " + Found(v));
            return false;
        }
        // The loop does not stop at a bad element, so [“a”, 1, “b”] yields two problems, each with
        // its own index in the path.
        bool good = true;
        for (std::size_t i = 0; i < n; ++i) {
            double d = 0;
            if (ReadNumber(nullptr, v[i], JsonDocument::Child(path, i), d))
                out[i] = static_cast<float>(d);
            else
                good = false;
        }
        return good;
    }

    bool ReadVector3(const Json& v, const std::string& path, Vector3& out) {
        float f[3];
        if (!ReadNumbers(v, path, 3, f, "[x, y, z]")) return false;
        out = Vector3(f[0], f[1], f[2]);
        return true;
    }

    bool ReadColor(const Json& v, const std::string& path, Color& out) {
        if (v.is_string()) {
            std::string s = v.get<std::string>();
            // Accepts a # with six or eight hex digits. The digits are checked here so that
            // std::stoi below cannot throw, and the cast to unsigned char is there because
            // isxdigit is undefined for negative values.
            bool hex = (s.size() == 7 || s.size() == 9) && s[0] == '#';
            for (std::size_t i = 1; hex && i < s.size(); ++i)
                hex = std::isxdigit(static_cast<unsigned char>(s[i]));
            if (!hex) {
                Problem(path,
                        "expected a colour \"#rrggbb\", \"#rrggbbaa\" or [r, g, b(, a)], found " + Found(v));
                return false;
            }
            // Alpha starts at 1 and stays so when it is not written. "#ff8000" takes the pairs at
            // 1, 3 and 5 and gives 1, 128/255 (about 0.502) and 0; the nine-character form adds a
            // fourth pair at 7.
            float c[4] = {1, 1, 1, 1};
            for (std::size_t i = 0; i * 2 + 1 < s.size(); ++i)
                c[i] = static_cast<float>(std::stoi(s.substr(1 + i * 2, 2), nullptr, 16)) / 255.0f;
            out = Color{c[0], c[1], c[2], c[3]};
            return true;
        }
        if (v.is_array() && (v.size() == 3 || v.size() == 4)) {
            // Numbers in a list are taken as they stand, not divided by 255, so full red is [1, 0,
            // 0]. They are checked as floats but not limited to 0 to 1.
            float c[4] = {1, 1, 1, 1};
            if (!ReadNumbers(v, path, v.size(), c, "[r, g, b(, a)]")) return false;
            out = Color{c[0], c[1], c[2], c[3]};
            return true;
        }
        Problem(path, "expected a colour \"#rrggbb\", \"#rrggbbaa\" or [r, g, b(, a)], found " + Found(v));
        return false;
    }

    // Writes the value into "dst", whose real type must be the one "t" describes, as the casts
    // below rely on it. A refused value leaves a simple field as it was. "info" carries the
    // allowed range and is null when there is none.
    void ReadValue(const FieldInfo* info, const FieldType& t, void* dst, const Json& v,
                   const std::string& path) {
        switch (t.kind) {
        case FieldKind::Bool:
            if (v.is_boolean())
                *static_cast<bool*>(dst) = v.get<bool>();
            else
                Problem(path, "expected true or false, found " + Found(v));
            break;
        case FieldKind::Int: {
            // Holds for signed and unsigned storage but not for floating point, so 3 is accepted
            // and 3.0 is refused.
            if (!v.is_number_integer()) {
                Problem(path, "expected a whole number, found " + Found(v));
                break;
            }
            // The unsigned case is compared as unsigned, because a value above the signed 64-bit
            // maximum would turn negative when fetched as signed: 18446744073709551615 would pass
            // as -1.
            bool fits = v.is_number_unsigned()
                            ? v.get<std::uint64_t>() <= static_cast<std::uint64_t>(INT_MAX)
                            : v.get<std::int64_t>() >= INT_MIN && v.get<std::int64_t>() <= INT_MAX;
            if (!fits) {
                Problem(path, "expected a whole number that fits an int, found " + Found(v));
                break;
            }
            auto n = static_cast<int>(v.get<std::int64_t>());
            if (info && info->hasRange && (n < info->min || n > info->max)) {
                Problem(path, "expected a whole number from " + Number(info->min) + " to " +
                                  Number(info->max) + ", found " + Found(v));
                break;
            }
            *static_cast<int*>(dst) = n;
            break;
        }
        case FieldKind::Float: {
            double d = 0;
            if (ReadNumber(info, v, path, d)) *static_cast<float*>(dst) = static_cast<float>(d);
            break;
        }
        case FieldKind::String:
            if (v.is_string())
                *static_cast<std::string*>(dst) = v.get<std::string>();
            else
                Problem(path, "expected a string, found " + Found(v));
            break;
        case FieldKind::Enum: {
            int value = 0;
            if (v.is_string() && t.enumInfo->ValueOf(v.get<std::string>(), value)) {
                // The concrete enum type is not known here, so the type's own function stores the
                // number.
                t.setInt(dst, value);
                break;
            }
            std::vector<std::string> names;
            for (const auto& m : t.enumInfo->members) names.push_back(m.first);
            Problem(path, "expected a " + t.enumInfo->name + " (" + Join(names) + "), found " + Found(v));
            break;
        }
        case FieldKind::Vector2: {
            float f[2];
            if (ReadNumbers(v, path, 2, f, "[x, y]")) *static_cast<Vector2*>(dst) = Vector2(f[0], f[1]);
            break;
        }
        case FieldKind::Vector3: {
            Vector3 r;
            if (ReadVector3(v, path, r)) *static_cast<Vector3*>(dst) = r;
            break;
        }
        case FieldKind::Rotation: {
            Vector3 r;
            // Written as three Euler angles, like the "rotation" of an object, and stored as a
            // quaternion.
            if (ReadVector3(v, path, r)) *static_cast<Quaternion*>(dst) = Quaternion::Euler(r);
            break;
        }
        case FieldKind::Color: {
            Color c;
            if (ReadColor(v, path, c)) *static_cast<Color*>(dst) = c;
            break;
        }
        case FieldKind::ObjectRef:
        case FieldKind::ComponentRef: {
            if (v.is_null()) {
                t.setRef(dst, nullptr);
                break;
            }
            // Exactly one key is allowed, so a reference cannot name both an object and a
            // template, and Resolve may rely on one of the two being there as a string. "contains"
            // comes first because operator[] on a const object needs the key to exist.
            bool good = v.is_object() && v.size() == 1 &&
                        ((v.contains("object") && v["object"].is_string()) ||
                         (v.contains("template") && v["template"].is_string()));
            if (!good) {
                Problem(
                    path,
                    "expected null, {\"object\": \"Path/To/Object\"} or {\"template\": \"Name\"}, found " +
                        Found(v));
                break;
            }
            refs_.push_back(PendingRef{&t, dst, &v, path});
            break;
        }
        case FieldKind::Record:
            ReadFields(t.record->fields, dst, v, path, t.record->name);
            // The record's own check looks at the fields together, so it runs after they are read.
            // It is optional, and an empty text means no problem. If the JSON was no object,
            // nothing was read and ReadFields has reported that.
            if (t.record->problem && v.is_object())
                if (std::string problem = t.record->problem(dst); !problem.empty()) Problem(path, problem);
            break;
        case FieldKind::List:
            if (!v.is_array()) {
                Problem(path, "expected a list (" + t.name + "), found " + Found(v));
                break;
            }
            // Sized once before any element is read, because references among the elements keep
            // the addresses that "at" gives until ResolveRefs; growing the list later could move
            // them.
            t.resize(dst, v.size());
            // The range of the field is passed on and so applies to each number: with limits 0 and
            // 1, [0.5, 2] is refused at index 1.
            for (std::size_t i = 0; i < v.size(); ++i)
                ReadValue(info, *t.element, t.at(dst, i), v[i], JsonDocument::Child(path, i));
            break;
        }
    }

    // Finds the target object by path or by template name, then stores the object itself or the
    // wanted component on it. On failure the field keeps its value and the problem counts against
    // this build.
    void Resolve(const PendingRef& r, const std::vector<GameObject*>& roots) {
        GameObject* target = nullptr;
        std::string where;
        if (auto o = r.source->find("object"); o != r.source->end()) {
            std::string p = o->get<std::string>();
            // "Level/Door/Handle" splits into the root name "Level" and the rest "Door/Handle".
            // The rest must be taken before head is shortened. "Level/" empties head, so no root
            // matches and the path is reported as not found.
            std::string_view head = p, rest;
            if (auto slash = head.find('/'); slash != std::string_view::npos) {
                rest = head.substr(slash + 1);
                head = head.substr(0, slash);
                if (rest.empty()) head = {};
            }
            std::vector<GameObject*> found;
            // Searches the live objects, so a placed template goes by the name it ended up with.
            // Inside a template the single root is the template itself, and paths start with its
            // name.
            for (GameObject* root : roots)
                if (!head.empty() && root->name == head) MatchPath(root->transform(), rest, found);
            if (found.empty()) {
                Problem(r.path + "/object", "no object at \"" + p + "\" (paths start at a root object)");
                return;
            }
            if (found.size() > 1) {
                Problem(r.path + "/object", std::to_string(found.size()) + " objects are at \"" + p +
                                                "\"; give them different names");
                return;
            }
            target = found.front();
            where = "object \"" + p + "\"";
        } else {
            std::string name = (*r.source)["template"].get<std::string>();
            // This is the template in the library, not one of the copies placed in the scene.
            target = templates_.ForReference(name, *this, r.path + "/template");
            if (!target) return;
            where = "template \"" + name + "\"";
        }
        if (r.type->kind == FieldKind::ObjectRef) {
            r.type->setRef(r.value, target);
            return;
        }
        Component* c = r.type->findOn(*target);
        if (!c) {
            // The name of the wanted type serves the message alone; a type without a "target"
            // function is called "matching".
            std::string wanted = r.type->target ? r.type->target().name : "matching";
            Problem(r.path, where + " has no " + wanted + " component");
            return;
        }
        r.type->setRef(r.value, c);
    }

    Engine& engine_;
    const JsonDocument& doc_;
    DataReport& report_;
    Scene& scene_;
    const SceneList* project_;
    TemplateSource& templates_;
    std::vector<PendingRef> refs_;
};

// Has to succeed before the list is indexed, as the callers then use root[listKey] without further
// checks. An unknown key also gives false, so such a file is not built even though its list could
// be read.
bool CheckTopLevel(const JsonDocument& doc, const char* listKey, DataReport& report) {
    const Json& root = doc.root();
    if (!root.is_object() || !root.contains(listKey) || !root[listKey].is_array()) {
        // Points at the list when it is there but of the wrong kind, and at the whole document
        // otherwise.
        doc.Problem(report, root.is_object() && root.contains(listKey) ? std::string("/") + listKey : "",
                    std::string("expected an object with \"") + listKey + "\": a list of objects");
        return false;
    }
    bool good = true;
    for (auto it = root.begin(); it != root.end(); ++it)
        if (it.key() != listKey && it.key() != "comment") {
            doc.Problem(report, JsonDocument::Child("", it.key()),
                        "unknown key \"" + it.key() + "\" (expected " + listKey + ", comment)");
            good = false;
        }
    return good;
}

std::string TemplatePath(std::size_t index) {
    return JsonDocument::Child("/templates", index);
}

// The index-th template of a parsed file, when it has a name; the problem is reported otherwise.
const Json* NamedTemplate(const JsonDocument& doc, std::size_t index, DataReport& report) {
    // Relies on CheckTopLevel having found the "templates" list. The returned pointer belongs to
    // the document and lives as long as it does.
    const Json& node = doc.root()["templates"][index];
    if (!node.is_object() || !node.contains("name") || !node["name"].is_string() ||
        node["name"].get<std::string>().empty()) {
        doc.Problem(report, TemplatePath(index), "a template needs a \"name\"");
        return nullptr;
    }
    return &node;
}
} // namespace

// Template files read and indexed by name. A file is kept parsed only when it had to be parsed to
// be read; of the others each template is parsed on its own when it is built.
class TemplateFiles {
public:
    // When "doc" is null, the entries' begin and end are offsets into "text", so the text must
    // stay unchanged for as long as templates may still be built from it.
    struct File {
        std::string path;
        std::string text;
        std::unique_ptr<JsonDocument> doc;
    };
    struct Entry {
        std::string name;
        std::size_t file;
        std::size_t index; // in the file's list
        // Where its text stands, in a file not parsed.
        std::size_t begin = 0, end = 0;
        int line = 1, column = 1;
    };

    std::vector<File> files;
    std::vector<Entry> entries;

    const std::size_t* Find(std::string_view name) const {
        auto it = byName_.find(name);
        return it == byName_.end() ? nullptr : &it->second;
    }

    // With `parseNow`, every file is parsed at once (a load of the whole library); otherwise only
    // those whose names cannot be told from a quick look. `library`: templates already built there
    // keep their names.
    void Read(std::vector<DataLoader::FileText> texts, DataReport& report, bool parseNow, Engine* library) {
        std::vector<JsonDocument::NameAt> names;
        for (auto& [path, text] : texts) {
            std::size_t f = files.size();
            // A file that turns out not to parse stays in the list, which keeps the indexes of
            // later files right; it gets no entries, so no lookup leads to it.
            files.push_back({path, std::move(text), nullptr});
            const File& file = files.back();
            // Asks the names added so far, from this file or an earlier one, and then the library
            // if one was given. The first template of a name is kept and later ones are reported.
            auto taken = [&](const std::string& name) {
                return Find(name) || (library && FindTemplateRoot(*library, name));
            };
            if (!parseNow && JsonDocument::ListNames(file.text, "templates", names)) {
                for (std::size_t i = 0; i < names.size(); ++i) {
                    const JsonDocument::NameAt& n = names[i];
                    if (!taken(n.name)) {
                        // The position in "names" is stored as the index in the file's list, so
                        // both must be in the same order. Line and column go along so that a later
                        // parse of this part can report places in the whole file.
                        Add({n.name, f, i, n.begin, n.end, n.line, n.column});
                        continue;
                    }
                    auto [line, column] = JsonDocument::PositionOfOffset(file.text, n.offset);
                    report.Add({file.path, line, column, TemplatePath(i) + "/name",
                                "there is already a template named \"" + n.name + "\""});
                }
                continue;
            }
            auto doc = std::make_unique<JsonDocument>();
            if (!doc->Parse(file.path, file.text, report) || !CheckTopLevel(*doc, "templates", report))
                continue;
            for (std::size_t i = 0; i < doc->root()["templates"].size(); ++i) {
                const Json* node = NamedTemplate(*doc, i, report);
                if (!node) continue;
                std::string name = (*node)["name"].get<std::string>();
                if (taken(name))
                    doc->Problem(report, TemplatePath(i) + "/name",
                                 "there is already a template named \"" + name + "\"");
                else
                    Add({name, f, i});
            }
            // Moved in last, because the loop above still reads from it. A set "doc" is what tells
            // TemplateBuild to use it instead of the offsets.
            files.back().doc = std::move(doc);
        }
    }

private:
    // With is_transparent here and std::equal_to<>, find accepts a string_view directly and no
    // temporary string is made for a lookup.
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>()(s); }
    };
    void Add(Entry entry) {
        // The map stores the place the entry is about to take, so it is filled before the push;
        // the name is also needed before the entry is moved away.
        byName_.emplace(entry.name, entries.size());
        entries.push_back(std::move(entry));
    }
    std::unordered_map<std::string, std::size_t, Hash, std::equal_to<>> byName_;
};

namespace {

// Builds templates of the files into the engine's library when first needed, so they may use each
// other in any file order; a template that ends up inside itself is refused. Templates not parsed
// yet are parsed for as long as this build lasts.
class TemplateBuild final : public TemplateSource {
public:
    // A template goes from Waiting to Building and then to Built or Failed. Building marks those
    // on the stack and so reveals a cycle; Failed is final, so a broken template reports its own
    // problems once, however many others use it.
    enum class State { Waiting, Building, Built, Failed };

    TemplateBuild(Engine& engine, const TemplateFiles& files, DataReport& report, const SceneList* project)
        : engine_(engine), files_(files), report_(report), project_(project),
          states_(files.entries.size(), State::Waiting), roots_(files.entries.size(), nullptr),
          docs_(files.entries.size()) {
        // What an earlier build put in the library stays.
        for (GameObject* root : engine.Templates().Roots())
            if (const std::size_t* i = files.Find(root->name); i && states_[*i] == State::Waiting) {
                states_[*i] = State::Built;
                roots_[*i] = root;
            }
    }

    bool Waiting(std::size_t i) const { return states_[i] == State::Waiting; }

    // Expects a Waiting entry. It may be entered again for other entries while this one is in
    // progress, whenever the JSON places or refers to a template not built yet.
    void Build(std::size_t i) {
        const TemplateFiles::Entry& e = files_.entries[i];
        const JsonDocument* doc = nullptr;
        const Json* node = Parsed(i, doc);
        if (!node) {
            states_[i] = State::Failed;
            return;
        }
        // Set before BuildObject, because a placement of this template further down must find it
        // marked to be refused instead of recursing without end.
        states_[i] = State::Building;
        stack_.push_back(e.name);
        Builder b(engine_, *doc, report_, engine_.Templates(), project_, *this);
        // roots_ gets its full size in the constructor and does not grow, so this address stays
        // valid through nested builds.
        b.firstObject = &roots_[i];
        GameObject* root = b.BuildObject(*node, TemplatePath(e.index), nullptr);
        if (root) {
            root->name = e.name;
            b.ResolveRefs({root});
        }
        // Popped after the references are resolved, since they too may report a cycle and Chain
        // reads the stack for that.
        stack_.pop_back();
        if (b.problems > 0 || !root) {
            // Takes the partly built object out of the library again, so a later lookup by name
            // does not find it.
            if (root) engine_.DestroyImmediate(root);
            roots_[i] = nullptr;
            states_[i] = State::Failed;
        } else {
            roots_[i] = root;
            states_[i] = State::Built;
        }
    }

    GameObject* ForPlacement(const std::string& name, Builder& by, const std::string& path) override {
        const std::size_t* i = files_.Find(name);
        if (!i) return Elsewhere(name, by, path);
        // Copying a template under construction would copy an incomplete object, so this is
        // refused even when its root exists.
        if (states_[*i] == State::Building) {
            by.Problem(path, "template \"" + name + "\" includes itself (" + Chain(name) + ")");
            return nullptr;
        }
        return Finished(*i, by, path);
    }

    GameObject* ForReference(const std::string& name, Builder& by, const std::string& path) override {
        const std::size_t* i = files_.Find(name);
        if (!i) return Elsewhere(name, by, path);
        // A pointer to an unfinished root is enough here. It is missing only if the root itself is
        // still being made: when A's root has "template": "B" and B refers to A, A has no object
        // yet and the reference is refused.
        if (states_[*i] == State::Building && !roots_[*i]) {
            by.Problem(path, "template \"" + name + "\" includes itself (" + Chain(name) + ")");
            return nullptr;
        }
        return Finished(*i, by, path);
    }

private:
    // Builds a waiting template on demand. If it failed, the user gets a problem as well, so
    // failure spreads to each template or scene that needs it. A Building one passes through with
    // its root, which ForReference relies on.
    GameObject* Finished(std::size_t i, Builder& by, const std::string& path) {
        if (states_[i] == State::Waiting) Build(i);
        if (states_[i] == State::Failed) {
            by.Problem(path, "template \"" + files_.entries[i].name + "\" has problems of its own");
            return nullptr;
        }
        return roots_[i];
    }

    // Templates made by code, not read from files.
    GameObject* Elsewhere(const std::string& name, Builder& by, const std::string& path) {
        if (GameObject* t = FindTemplateRoot(engine_, name)) return t;
        by.Problem(path, "no template named \"" + name + "\"");
        return nullptr;
    }

    // The template's object and its document; null (reported) when it does not parse.
    const Json* Parsed(std::size_t i, const JsonDocument*& doc) {
        // The whole-file document is used when there is one. Otherwise the template's part of the
        // text is parsed into docs_, which keeps it alive while the Builder's pending references
        // point into it.
        const TemplateFiles::Entry& e = files_.entries[i];
        const TemplateFiles::File& file = files_.files[e.file];
        if (file.doc) {
            doc = file.doc.get();
            return &doc->root()["templates"][e.index];
        }
        docs_[i] = std::make_unique<JsonDocument>();
        // Level 2: in the file's list in its top object.
        if (!docs_[i]->ParsePart(file.path, std::string_view(file.text).substr(e.begin, e.end - e.begin),
                                 TemplatePath(e.index), 2, e.line, e.column, report_))
            return nullptr;
        doc = docs_[i].get();
        return &doc->root();
    }

    std::string Chain(const std::string& name) const {
        std::string s;
        bool on = false;
        // Starts at the first occurrence of the name, leaving out what merely led there. With A, B
        // and C on the stack and B asked for again, the text is "B -> C -> B".
        for (const auto& n : stack_) {
            on |= n == name;
            if (on) s += n + " -> ";
        }
        return s + name;
    }

    Engine& engine_;
    const TemplateFiles& files_;
    DataReport& report_;
    const SceneList* project_;
    std::vector<State> states_;
    std::vector<GameObject*> roots_;
    std::vector<std::unique_ptr<JsonDocument>> docs_;
    std::vector<std::string> stack_;
};

// In a scene, templates come from the engine's library, or are built from the files when not there yet.
class SceneTemplates final : public TemplateSource {
public:
    SceneTemplates(Engine& engine, const TemplateFiles* files, DataReport& report, const SceneList* project)
        : engine_(engine), files_(files), report_(report), project_(project) {}
    GameObject* ForPlacement(const std::string& name, Builder& by, const std::string& path) override {
        // With files given, the build decides, and it knows the library's templates too. Without
        // them, placing and referring both come down to a lookup in the library.
        if (files_) return Build().ForPlacement(name, by, path);
        return ForReference(name, by, path);
    }
    GameObject* ForReference(const std::string& name, Builder& by, const std::string& path) override {
        if (files_) return Build().ForReference(name, by, path);
        GameObject* t = FindTemplateRoot(engine_, name);
        if (!t) by.Problem(path, "no template named \"" + name + "\"");
        return t;
    }

private:
    TemplateBuild& Build() {
        // Made at first use and kept for the whole scene, so a scene without templates costs
        // nothing here and a failed template is not tried again for each placement.
        if (!build_) build_.emplace(engine_, *files_, report_, project_);
        return *build_;
    }

    Engine& engine_;
    const TemplateFiles* files_;
    DataReport& report_;
    const SceneList* project_;
    std::optional<TemplateBuild> build_;
};

std::vector<DataLoader::FileText> ReadTexts(const std::string& dataDir, DataReport& report) {
    std::vector<DataLoader::FileText> files;
    for (const auto& path : DataPaths::JsonFiles(dataDir + "/templates")) {
        std::string text;
        if (!DataPaths::ReadFile(path, text)) {
            // Line, column and path stay empty, as there is no text to point into. The other files
            // are still read.
            report.Add({path, 0, 0, "", "cannot read the file"});
            continue;
        }
        files.emplace_back(path, std::move(text));
    }
    return files;
}
} // namespace

bool DataLoader::LoadTemplates(Engine& engine, const std::string& dataDir, const SceneList* project,
                               DataReport& report) {
    // Taken before the files are read, because an unreadable file must also make the result false,
    // and LoadTemplateTexts counts from its own later start. Templates without problems stay in
    // the library even then.
    std::size_t before = report.size();
    std::vector<FileText> files = ReadTexts(dataDir, report);
    return LoadTemplateTexts(engine, files, project, report) && report.size() == before;
}

bool DataLoader::LoadTemplateTexts(Engine& engine, const std::vector<FileText>& files,
                                   const SceneList* project, DataReport& report) {
    std::size_t before = report.size();
    TemplateFiles read;
    // Passing the engine makes a name already in the library a reported duplicate.
    read.Read(files, report, true, &engine);
    BuildTemplates(engine, read, project, report);
    return report.size() == before;
}

std::shared_ptr<TemplateFiles> DataLoader::ReadTemplateFiles(const std::string& dataDir, DataReport& report) {
    return ReadTemplateTexts(ReadTexts(dataDir, report), report);
}

std::shared_ptr<TemplateFiles> DataLoader::ReadTemplateTexts(std::vector<FileText> files,
                                                             DataReport& report) {
    auto read = std::make_shared<TemplateFiles>();
    // No library is given, so a name that exists there is not reported; when building, the
    // library's template is then used in place of the file's.
    read->Read(std::move(files), report, false, nullptr);
    return read;
}

bool DataLoader::BuildTemplates(Engine& engine, const TemplateFiles& files, const SceneList* project,
                                DataReport& report) {
    std::size_t before = report.size();
    TemplateBuild build(engine, files, report, project);
    for (std::size_t i = 0; i < files.entries.size(); ++i)
        if (build.Waiting(i)) build.Build(i);
    return report.size() == before;
}

std::unique_ptr<Scene> DataLoader::LoadSceneFile(Engine& engine, const std::string& path, std::string name,
                                                 int buildIndex, const SceneList* project, DataReport& report,
                                                 const TemplateFiles* templates) {
    std::string text;
    if (!DataPaths::ReadFile(path, text)) {
        report.Add({path, 0, 0, "", "cannot read the scene file"});
        return nullptr;
    }
    return LoadSceneText(engine, path, text, std::move(name), buildIndex, project, report, templates);
}

std::unique_ptr<Scene> DataLoader::LoadSceneText(Engine& engine, const std::string& file,
                                                 std::string_view text, std::string name, int buildIndex,
                                                 const SceneList* project, DataReport& report,
                                                 const TemplateFiles* templates) {
    // Lives until BuildScene returns, which the pending references need, as they point into it.
    JsonDocument doc;
    if (!doc.Parse(file, text, report)) return nullptr;
    return BuildScene(engine, doc, std::move(name), buildIndex, project, report, templates);
}

std::unique_ptr<Scene> DataLoader::BuildScene(Engine& engine, const JsonDocument& doc, std::string name,
                                              int buildIndex, const SceneList* project, DataReport& report,
                                              const TemplateFiles* templates) {
    // Gives a scene only if nothing in it went wrong, and null otherwise. Templates built along
    // the way belong to the library and stay there even when the scene is dropped.
    if (!CheckTopLevel(doc, "objects", report)) return nullptr;
    auto scene = std::make_unique<Scene>(std::move(name), buildIndex);
    SceneTemplates source(engine, templates, report, project);
    Builder b(engine, doc, report, *scene, project, source);
    const Json& list = doc.root()["objects"];
    for (std::size_t i = 0; i < list.size(); ++i)
        b.BuildObject(list[i], JsonDocument::Child("/objects", i), nullptr);
    // The roots are all built by now, so objects may refer to each other in any order.
    b.ResolveRefs(scene->Roots());
    if (b.problems > 0) return nullptr;
    return scene;
}

} // namespace Velmora::Platform
