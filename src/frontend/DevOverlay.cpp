/*
 * Runs the Dear ImGui panel with frame timings and an inspector for one game object. HandleEvent
 * sees input before the game does and only records a wish to pin; Draw, which knows the hovered
 * object, carries it out and stores whether the panel wants the mouse for the events that follow.
 * DrawObject walks the object's components and hands their registered fields to DrawValue. Until
 * Init succeeds, events and drawing are ignored.
 */
#include "frontend/DevOverlay.h"

#include "frontend/Gl.h"
#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/TypeInfo.h"

#include <SDL.h>
#include <imgui.h>
#include <imgui_impl_opengl3.h>
#include <imgui_impl_sdl.h>
#include <imgui_stdlib.h>

#include <string>

namespace Velmora::Frontend {

using namespace Platform;

namespace {

std::string NameOf(Object* o) {
    if (!o) return "none";
    if (auto* go = dynamic_cast<GameObject*>(o)) return go->name;
    if (auto* c = dynamic_cast<Component*>(o)) return c->gameObject().name + " (" + c->Type().name + ")";
    return "?";
}

// Picks a widget by the field's kind and lets it write straight into the live object, with no copy
// and no setter. Records and lists call this again for their parts, so nesting can go to any
// depth.
void DrawValue(const char* label, const FieldType& type, void* value) {
    // The address becomes part of the widget's ID, which keeps values with equal labels apart.
    ImGui::PushID(value);
    switch (type.kind) {
    case FieldKind::Bool:
        ImGui::Checkbox(label, static_cast<bool*>(value));
        break;
    case FieldKind::Int:
        ImGui::DragInt(label, static_cast<int*>(value));
        break;
    case FieldKind::Float:
        ImGui::DragFloat(label, static_cast<float*>(value), 0.05f);
        break;
    case FieldKind::String:
        ImGui::InputText(label, static_cast<std::string*>(value));
        break;
    case FieldKind::Vector2:
        ImGui::DragFloat2(label, &static_cast<Vector2*>(value)->x, 0.05f);
        break;
    case FieldKind::Vector3:
        ImGui::DragFloat3(label, &static_cast<Vector3*>(value)->x, 0.05f);
        break;
    case FieldKind::Color:
        ImGui::ColorEdit4(label, &static_cast<Color*>(value)->r);
        break;
    case FieldKind::Rotation: {
        auto* q = static_cast<Quaternion*>(value);
        Vector3 e = q->EulerAngles();
        // Written back only on an edit; otherwise merely showing the angles would push the
        // rotation through a conversion to Euler angles and back every frame.
        if (ImGui::DragFloat3(label, &e.x, 0.5f)) *q = Quaternion::Euler(e);
        break;
    }
    case FieldKind::Enum: {
        int current = type.getInt(value);
        const char* shown = type.enumInfo ? type.enumInfo->NameOf(current) : nullptr;
        // A value without a known name is shown as its number.
        if (ImGui::BeginCombo(label, shown ? shown : std::to_string(current).c_str())) {
            if (type.enumInfo)
                for (const auto& [name, v] : type.enumInfo->members)
                    if (ImGui::Selectable(name.c_str(), v == current)) type.setInt(value, v);
            ImGui::EndCombo();
        }
        break;
    }
    case FieldKind::ObjectRef:
    case FieldKind::ComponentRef:
        // References are shown by name only and cannot be changed here.
        ImGui::LabelText(label, "%s", NameOf(type.getRef(value)).c_str());
        break;
    case FieldKind::Record:
        if (ImGui::TreeNode(label)) {
            for (const FieldInfo& f : type.record->fields)
                DrawValue(f.name.c_str(), *f.type, f.access(value));
            ImGui::TreePop();
        }
        break;
    case FieldKind::List: {
        std::size_t n = type.size(value);
        // The plain label is the node's ID and the count is just text, so an open list stays open
        // when its size changes.
        if (ImGui::TreeNode(label, "%s [%zu]", label, n)) {
            for (std::size_t i = 0; i < n; ++i)
                DrawValue(std::to_string(i).c_str(), *type.element, type.at(value, i));
            ImGui::TreePop();
        }
        break;
    }
    }
    ImGui::PopID();
}

} // namespace

DevOverlay::~DevOverlay() {
    if (!started_) return;
    // The backends go before the context they are attached to.
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext();
}

bool DevOverlay::Init(SDL_Window* window, void* glContext) {
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr; // no imgui.ini left in the player's working folder
    ImGui::StyleColorsDark();
    ImGui::GetStyle().Alpha = 0.92f;
    if (!ImGui_ImplSDL2_InitForOpenGL(window, glContext) ||
        !ImGui_ImplOpenGL3_Init(DesktopGl() ? "#version 330 core" : "#version 300 es")) {
        ImGui::DestroyContext();
        return false;
    }
    // Set only when both backends are running; the destructor, HandleEvent and Draw all depend on
    // it.
    started_ = true;
    return true;
}

bool DevOverlay::HandleEvent(const SDL_Event& e) {
    if (!started_) return false;
    // Checked before visibility, so the key can also bring a hidden overlay back. Repeats are
    // ignored, or holding the key would make it flicker. The backquote goes by scancode, which
    // means the same physical key on every keyboard layout.
    if (e.type == SDL_KEYDOWN && !e.key.repeat &&
        (e.key.keysym.sym == SDLK_F1 || e.key.keysym.scancode == SDL_SCANCODE_GRAVE)) {
        visible_ = !visible_;
        return true;
    }
    if (!visible_) return false;
    ImGui_ImplSDL2_ProcessEvent(&e);
    // The object under the mouse is not known here, so the click is kept for the next Draw. Clicks
    // on the panel itself do not pin.
    if (e.type == SDL_MOUSEBUTTONDOWN && e.button.button == SDL_BUTTON_RIGHT && !wantsMouse_) {
        pinRequested_ = true;
        return true;
    }
    bool mouse = e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_MOUSEBUTTONUP || e.type == SDL_MOUSEWHEEL;
    bool keys = e.type == SDL_KEYDOWN || e.type == SDL_KEYUP || e.type == SDL_TEXTINPUT;
    // wantsMouse_ dates from the last Draw. Mouse motion is never claimed, so the game keeps
    // following the pointer even over the panel.
    return (mouse && wantsMouse_) || (keys && ImGui::GetIO().WantCaptureKeyboard);
}

// Needs the GL context current and the scene already drawn, as the panel goes on top of it.
void DevOverlay::Draw(const FrameTimes& times, const SceneRenderStats& stats, GameObject* hovered) {
    if (!started_ || !visible_) return;
    if (pinRequested_) {
        pinRequested_ = false;
        pinned_ = hovered; // a right click on nothing unpins
    }
    // Both backends start their frame before ImGui does, because NewFrame uses the display size
    // and input they supply.
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();

    ImGui::SetNextWindowPos(ImVec2(10, 10), ImGuiCond_FirstUseEver);
    // A height of 0 fits the window to its content. Position and size apply only on first use, so
    // the panel can be moved afterwards.
    ImGui::SetNextWindowSize(ImVec2(340, 0), ImGuiCond_FirstUseEver);
    ImGui::Begin("Developer");
    ImGui::Text("%.1f fps   %.2f ms a frame", times.fps, times.frame);
    ImGui::Text("logic %.2f ms   drawing %.2f ms", times.logic, times.draw);
    ImGui::Text("%d draw calls, %d meshes, %d culled", stats.drawCalls, stats.instances, stats.culled);
    ImGui::Separator();
    // The pin wins over the hovered object, so the mouse can travel to the panel without changing
    // what is shown.
    GameObject* shown = pinned_.Get() ? pinned_.Get() : hovered;
    if (shown) {
        ImGui::TextDisabled(pinned_.Get() ? "pinned (right click elsewhere to let go)"
                                          : "under the mouse (right click pins)");
        DrawObject(*shown);
    } else {
        ImGui::TextDisabled("nothing under the mouse");
    }
    ImGui::End();

    ImGui::Render();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
    // Kept for HandleEvent, which runs before the next frame is built.
    wantsMouse_ = ImGui::GetIO().WantCaptureMouse;
}

void DevOverlay::DrawObject(GameObject& go) {
    std::string path = go.name;
    // Parents are put in front one by one: a wheel under a car under a track reads
    // track/car/wheel.
    for (Transform* t = go.transform().parent(); t; t = t->parent()) path = t->gameObject().name + "/" + path;
    ImGui::TextWrapped("%s", path.c_str());
    ImGui::Text("tag %s   layer %d   %s", go.tag.c_str(), go.layer(),
                go.activeInHierarchy() ? "active" : "inactive");
    for (const auto& c : go.components()) {
        const ComponentType& type = c->Type();
        // Two components of the same type have the same header text; the pointer keeps their open
        // state and fields separate.
        ImGui::PushID(c.get());
        if (ImGui::CollapsingHeader(type.name.c_str(), ImGuiTreeNodeFlags_DefaultOpen)) {
            if (c->IsBehaviour()) {
                auto* b = static_cast<Behaviour*>(c.get());
                bool on = b->enabled();
                // Goes through the setter, unlike the fields below, so the behaviour can react to
                // the switch. That is why the loop skips the field named enabled.
                if (ImGui::Checkbox("enabled", &on)) b->SetEnabled(on);
            }
            for (const FieldInfo& f : type.fields) {
                if (f.name == "enabled") continue;
                DrawValue(f.name.c_str(), *f.type, f.access(c.get()));
            }
            // The fields may have been changed without their setters.
            if (&type == &Transform::StaticType()) Transform::NoteChange();
            // DrawValue does not report edits, so a change is announced on every frame the header
            // is open, whether or not anything was altered.
            Component::NoteFieldChange();
        }
        ImGui::PopID();
    }
}

} // namespace Velmora::Frontend
