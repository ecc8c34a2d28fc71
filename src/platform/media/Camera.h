#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Color.h"
#include "platform/core/GameObject.h"

#include "platform/core/Vector2.h"

#include <array>
#include <string>
#include <vector>

namespace Velmora::Platform {

// A view of the scene. The front end draws from the main camera: the first enabled camera on an
// active object tagged "MainCamera", else the first enabled camera that is not an overlay. An overlay
// camera draws over the canvas, after the UI, inside its own viewport (a store's item preview).
class Camera : public Behaviour {
    VELMORA_COMPONENT(Camera)
public:
    float fieldOfView = 60; // vertical, degrees
    float nearClip = 0.3f;
    float farClip = 1000;
    Color background{0.5f, 0.7f, 0.9f, 1};
    // Higher depth draws later, over lower ones.
    int depth = 0;
    // Per layer: objects further than this are not drawn; 0 leaves the layer to farClip.
    std::array<float, 32> layerCullDistances{};
    // The layers drawn, by name: all when `cullingLayers` is empty, less the `hiddenLayers`.
    std::vector<std::string> cullingLayers;
    std::vector<std::string> hiddenLayers;
    bool overlay = false;
    // Of the window, in fractions with the origin at the top left, as the UI lays out.
    Vector2 viewportPosition{0, 0};
    Vector2 viewportSize{1, 1};
    // When set, the viewport is this widget's rectangle wherever the canvas lays it out, and the view
    // is drawn only while the widget shows.
    Ref<GameObject> viewportWidget;

    static void Describe(TypeBuilder& t) {
        Behaviour::Describe(t);
        t.Field("fieldOfView", &Camera::fieldOfView).Field("nearClip", &Camera::nearClip);
        t.Field("farClip", &Camera::farClip)
            .Field("background", &Camera::background)
            .Field("depth", &Camera::depth);
        t.Field("cullingLayers", &Camera::cullingLayers).Field("hiddenLayers", &Camera::hiddenLayers);
        t.Field("overlay", &Camera::overlay)
            .Field("viewportPosition", &Camera::viewportPosition)
            .Field("viewportSize", &Camera::viewportSize)
            .Field("viewportWidget", &Camera::viewportWidget);
    }

    // Bit n set: layer n is drawn.
    unsigned CullingMask() const;

    static Camera* main();
    // Enabled overlay cameras on active objects, lowest depth first. Fills `out` (cleared first).
    static void Overlays(std::vector<Camera*>& out);
};

// A directional light, and the scene's fog when this light says so.
class Light : public Behaviour {
    VELMORA_COMPONENT(Light)
public:
    Color color{1, 0.96f, 0.9f, 1};
    float intensity = 1;
    Color ambient{0.35f, 0.38f, 0.45f, 1};
    bool fog = false;
    Color fogColor{0.7f, 0.8f, 0.9f, 1};
    float fogStart = 150;
    float fogEnd = 600;

    static void Describe(TypeBuilder& t) {
        Behaviour::Describe(t);
        t.Field("color", &Light::color)
            .Field("intensity", &Light::intensity)
            .Field("ambient", &Light::ambient);
        t.Field("fog", &Light::fog).Field("fogColor", &Light::fogColor).Field("fogStart", &Light::fogStart);
        t.Field("fogEnd", &Light::fogEnd);
    }
};

} // namespace Velmora::Platform
