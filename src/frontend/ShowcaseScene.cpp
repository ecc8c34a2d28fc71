/*
 * Builds a road scene from primitives and makes it the engine's active scene. Build puts light,
 * ground, road pieces, cars and camera into a scene it owns, using Add for each coloured child
 * part and Car to group the parts of one vehicle. Positions come from the loop indices alone, so
 * equal arguments give an equal layout. The road runs towards +z, and the scene is handed over
 * only when complete.
 */
#include "frontend/ShowcaseScene.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/media/Camera.h"
#include "platform/media/MeshRenderer.h"

#include <memory>

namespace Velmora::Frontend {

using namespace Platform;

namespace {

// The position is local to the parent, so parts follow when the parent moves. The renderer is
// returned so that a caller can adjust the part further, as Car does with its wheels.
MeshRenderer* Add(GameObject* parent, const char* name, PrimitiveShape shape, Vector3 pos, Vector3 size,
                  Color color, const char* material = "") {
    GameObject* go = parent->scene().CreateObject(name, &parent->transform());
    go->transform().SetLocalPosition(pos);
    auto* mr = go->AddComponent<MeshRenderer>();
    mr->shape = shape;
    mr->size = size;
    mr->color = color;
    mr->material = material;
    return mr;
}

void Car(Scene& scene, Vector3 at, Color paint) {
    GameObject* car = scene.CreateObject("car");
    car->transform().SetPosition(at);
    Add(car, "body", PrimitiveShape::Box, {0, 0.55f, 0}, {1.8f, 0.6f, 4.2f}, paint, "paint");
    Add(car, "cabin", PrimitiveShape::Box, {0, 1.1f, -0.3f}, {1.6f, 0.55f, 2.2f}, {0.2f, 0.3f, 0.4f, 1},
        "glass");
    // Bit 0 of i picks the side and bit 1 the axle: i = 1 gives x 0.85, z -1.35, and i = 2 gives x
    // -0.85, z 1.35.
    for (int i = 0; i < 4; ++i) {
        auto* wheel = Add(car, "wheel", PrimitiveShape::Cylinder,
                          {i & 1 ? 0.85f : -0.85f, 0.35f, i & 2 ? 1.35f : -1.35f}, {0.7f, 0.3f, 0.7f},
                          {0.1f, 0.1f, 0.1f, 1});
        // The cylinder stands along y, so a quarter turn about z lays it along x like an axle.
        wheel->transform().SetLocalEulerAngles({0, 0, 90});
    }
}

} // namespace

void ShowcaseScene::Build(Engine& engine, int roadPieces, int cars) {
    auto scene = std::make_unique<Scene>("Showcase");
    const float pieceLength = 40;

    GameObject* sun = scene->CreateObject("sun");
    sun->transform().SetEulerAngles({50, -30, 0});
    auto* light = sun->AddComponent<Light>();
    light->fog = true;
    light->fogColor = {0.72f, 0.82f, 0.92f, 1};
    light->fogStart = 120;
    light->fogEnd = 700;

    GameObject* ground = scene->CreateObject("ground");
    // The grass lies 0.05 below the asphalt's top at y 0, so the two surfaces do not coincide.
    // With 20 pieces it is centred at z 400 and 1200 long, reaching past both road ends.
    ground->transform().SetPosition({0, -0.05f, roadPieces * pieceLength * 0.5f});
    auto* grass = ground->AddComponent<MeshRenderer>();
    grass->shape = PrimitiveShape::Plane;
    grass->size = {600, 1, roadPieces * pieceLength + 400};
    grass->color = {0.35f, 0.55f, 0.25f, 1};

    for (int i = 0; i < roadPieces; ++i) {
        GameObject* piece = scene->CreateObject("road");
        // Pieces are centred on their position: piece i covers z from 40 * i - 20 to 40 * i + 20.
        piece->transform().SetPosition({0, 0, i * pieceLength});
        Add(piece, "asphalt", PrimitiveShape::Box, {0, -0.1f, 0}, {14, 0.2f, pieceLength},
            {0.22f, 0.22f, 0.24f, 1}, "road");
        // Marks sit at z -15, -5, 5 and 15 in each piece, so their spacing of 10 carries on across
        // the joints.
        for (int lane = -1; lane <= 1; lane += 2)
            for (int m = 0; m < 4; ++m)
                Add(piece, "mark", PrimitiveShape::Plane, {lane * 2.3f, 0.01f, -15 + m * 10.0f}, {0.2f, 1, 4},
                    {0.95f, 0.95f, 0.9f, 1});
        for (int side = -1; side <= 1; side += 2) {
            Add(piece, "rail", PrimitiveShape::Box, {side * 7.5f, 0.5f, 0}, {0.2f, 0.3f, pieceLength},
                {0.75f, 0.75f, 0.78f, 1}, "metal");
            for (int t = 0; t < 2; ++t) {
                // The distance from the road cycles through 14, 23 and 32: piece 1 has its trees
                // at 23 and 32, piece 2 at 32 and 14.
                float x = side * (14 + 9 * ((i + t) % 3)), z = -10 + t * 20.0f;
                Add(piece, "trunk", PrimitiveShape::Cylinder, {x, 1.5f, z}, {0.5f, 3, 0.5f},
                    {0.4f, 0.28f, 0.15f, 1});
                Add(piece, "crown", PrimitiveShape::Sphere, {x, 4, z}, {3.5f, 3.5f, 3.5f},
                    {0.2f, 0.45f, 0.2f, 1});
            }
        }
        if (i % 2 == 0) {
            // Only even pieces have a house: 0, 4 and 8 on the +x side, 2 and 6 on the other.
            float side = i % 4 == 0 ? 1.0f : -1.0f;
            Add(piece, "house", PrimitiveShape::Box, {side * 35, 3, 0}, {10, 6, 12},
                {0.85f, 0.78f, 0.65f, 1});
            Add(piece, "roof", PrimitiveShape::Box, {side * 35, 6.5f, 0}, {11, 1, 13},
                {0.6f, 0.25f, 0.2f, 1});
        }
    }

    const Color paints[] = {{0.8f, 0.1f, 0.1f, 1},
                            {0.1f, 0.3f, 0.8f, 1},
                            {0.9f, 0.8f, 0.1f, 1},
                            {0.9f, 0.9f, 0.9f, 1},
                            {0.1f, 0.6f, 0.3f, 1}};
    for (int c = 0; c < cars; ++c) {
        // Lanes are -4.6, 0 and 4.6: car 2 gets 14 % 3 - 1 = 1, so 4.6. Car 0 is held at x 0,
        // straight ahead of the camera.
        float lane = static_cast<float>((c * 7) % 3 - 1) * 4.6f;
        Car(*scene, {c == 0 ? 0.0f : lane, 0, 8.0f + c * 30.0f}, paints[c % 5]);
    }

    GameObject* cam = scene->CreateObject("Main Camera");
    cam->tag = "MainCamera";
    cam->transform().SetPosition({0, 4.5f, -4});
    cam->transform().SetEulerAngles({12, 0, 0});
    auto* camera = cam->AddComponent<Camera>();
    camera->fieldOfView = 60;
    // The far plane lies beyond fogEnd, so distant geometry has faded fully before it is cut off,
    // and the background takes the fog colour to match.
    camera->farClip = 800;
    camera->background = light->fogColor;

    engine.ReplaceActiveScene(std::move(scene));
}

} // namespace Velmora::Frontend
