#pragma once

// The widget benchmark's scene, shared with the allocation test: a menu canvas with a grid of
// buttons under panels, a slider on top, and a pool holder with one road template.

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/services/ObjectPool.h"
#include "platform/widgets/Button.h"
#include "platform/widgets/Canvas.h"
#include "platform/widgets/EventSystem.h"
#include "platform/widgets/Image.h"
#include "platform/widgets/Slider.h"
#include "platform/widgets/Text.h"
#include "platform/widgets/UiRect.h"

namespace Velmora::Bench {

struct WidgetScene {
    Platform::Canvas* canvas = nullptr;
    Platform::EventSystem* events = nullptr;
    Platform::ObjectPool* pool = nullptr;
    Platform::GameObject* road = nullptr;
    int clicks = 0;
};

// `panels` panels of 4 x 5 buttons, each with an image and a label.
inline void BuildWidgetScene(WidgetScene& w, int panels = 10) {
    using namespace Platform;
    w.canvas = GameObject::Create("Canvas")->AddComponent<Canvas>();
    w.events = &EventSystem::Ensure();
    for (int p = 0; p < panels; ++p) {
        GameObject* panel = GameObject::Create("panel", &w.canvas->transform());
        panel->AddComponent<UiRect>()->Stretch();
        panel->AddComponent<Image>()->color = {0, 0, 0, 0.3f};
        for (int i = 0; i < 20; ++i) {
            GameObject* b = GameObject::Create("button", &panel->transform());
            auto* r = b->AddComponent<UiRect>();
            r->anchorMin = r->anchorMax = r->pivot = {0, 0};
            r->anchoredPosition = {40.0f + 300.0f * float(i % 4), 40.0f + 130.0f * float(i / 4)};
            r->sizeDelta = {260, 100};
            b->AddComponent<Image>()->sprite = "button";
            b->AddComponent<Button>()->onClick.Add([&w] { ++w.clicks; });
            GameObject* label = GameObject::Create("label", &b->transform());
            label->AddComponent<UiRect>()->Stretch();
            label->AddComponent<Text>()->text = "Play";
        }
    }
    GameObject* s = GameObject::Create("slider", &w.canvas->transform());
    auto* r = s->AddComponent<UiRect>();
    r->anchorMin = r->anchorMax = r->pivot = {0, 1};
    r->sizeDelta = {400, 40};
    s->AddComponent<Slider>();

    w.road = Engine::Current()->Templates().CreateObject("road");
    w.pool = GameObject::Create("PoolManager")->AddComponent<ObjectPool>();
    w.pool->lists = {{"road", {w.road}}};
}

} // namespace Velmora::Bench
