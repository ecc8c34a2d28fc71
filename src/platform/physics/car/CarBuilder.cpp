/*
 * Assembles a drivable car and a straight road out of boxes, cylinders and components. The car's
 * root carries the collider, body and controller, while the cabin and wheels are children that are
 * only drawn. Wheel objects are placed from the controller's own measurements and then stored in
 * its slots, which it reads when it builds its physics wheels.
 */
#include "platform/physics/car/CarBuilder.h"

#include "platform/core/GameObject.h"
#include "platform/core/Layers.h"
#include "platform/media/MeshRenderer.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/car/CarController.h"

#include <algorithm>

namespace Velmora::Platform {

GameObject* CarBuilder::Build(const std::string& name, Vector3 position, Transform* parent) {
    GameObject* car = GameObject::Create(name, parent);
    // A negative layer number, as for an unknown name, becomes layer 0.
    int layer = std::max(0, Layers::NameToLayer("Player"));
    car->SetLayer(layer);
    car->transform().SetPosition(position);
    auto* box = car->AddComponent<BoxCollider>();
    box->SetSize({1.76f, 1.0f, 4.3f});
    // The box spans y 0.25 to 1.25 above the car's origin, so its underside stays clear of the
    // road while the wheels carry the car.
    box->SetCenter({0, 0.75f, 0});
    auto* body = car->AddComponent<MeshRenderer>();
    body->size = box->size();
    body->offset = box->center();
    body->color = {0.75f, 0.1f, 0.08f, 1};
    GameObject* cabin = GameObject::Create("Cabin", &car->transform());
    cabin->SetLayer(layer);
    cabin->transform().SetLocalPosition({0, 1.45f, -0.3f});
    auto* glass = cabin->AddComponent<MeshRenderer>();
    glass->size = {1.5f, 0.5f, 2.0f};
    glass->color = {0.15f, 0.2f, 0.25f, 1};
    glass->material = "glass";

    auto* rb = car->AddComponent<Rigidbody>();
    rb->SetMass(1200);
    rb->SetAngularDrag(0.4f);
    auto* controller = car->AddComponent<CarController>();
    const char* names[4] = {"WheelFL", "WheelFR", "WheelRL", "WheelRR"};
    Ref<Transform>* slots[4] = {&controller->frontLeftWheel, &controller->frontRightWheel,
                                &controller->rearLeftWheel, &controller->rearRightWheel};
    // Even indices are left and the first two are front, the same order in which CarController
    // numbers its wheels.
    for (int i = 0; i < 4; ++i) {
        GameObject* wheel = GameObject::Create(names[i], &car->transform());
        wheel->SetLayer(layer);
        float x = i % 2 == 0 ? -controller->halfTrack : controller->halfTrack;
        float z = i < 2 ? controller->frontAxle : -controller->rearAxle;
        // This is the resting place, one rest length below the mount; CarController adds that
        // length back to find the mount at wheelHeight.
        wheel->transform().SetLocalPosition(
            {x, controller->wheelHeight - controller->suspensionRestLength, z});
        // The controller overwrites the wheel's rotation each frame, so the quarter turn that lays
        // the cylinder on its side needs a child of its own.
        GameObject* tyre = GameObject::Create("Tyre", &wheel->transform());
        tyre->SetLayer(layer);
        tyre->transform().SetLocalEulerAngles({0, 0, 90});
        auto* mesh = tyre->AddComponent<MeshRenderer>();
        mesh->shape = PrimitiveShape::Cylinder;
        float d = controller->wheelRadius * 2;
        mesh->size = {d, 0.25f, d};
        mesh->color = {0.08f, 0.08f, 0.08f, 1};
        *slots[i] = &wheel->transform();
    }
    return car;
}

void CarBuilder::BuildRoad(float z0, float z1, float width, Transform* parent) {
    const float piece = 100;
    for (float z = z0; z < z1; z += piece) {
        // The last piece is cut to fit: from 0 to 250 the lengths are 100, 100 and 50, centred at
        // z 50, 150 and 225. With z1 at or below z0 nothing is built.
        float len = std::min(piece, z1 - z);
        GameObject* go = GameObject::Create("Road", parent);
        go->SetLayer(std::max(0, Layers::NameToLayer("Floor")));
        go->transform().SetPosition({0, -0.5f, z + len * 0.5f});
        go->AddComponent<BoxCollider>()->SetSize({width, 1, len});
        auto* mesh = go->AddComponent<MeshRenderer>();
        mesh->size = {width, 1, len};
        mesh->color = {0.25f, 0.25f, 0.27f, 1};
        mesh->material = "road";
    }
}

} // namespace Velmora::Platform
