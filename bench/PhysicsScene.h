#pragma once

// The physics benchmark's scene, shared with the allocation test: a moving track of 300
// colliders (rows of pieces with a few triggers each), a kinematic runner on it, and a car
// driving on its own road beside it.

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Layers.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/car/CarBuilder.h"
#include "platform/physics/car/CarController.h"

namespace Velmora::Bench {

using namespace Velmora::Platform;

constexpr int Pieces = 30;
constexpr float PieceLength = 10;

inline void AddBox(GameObject* piece, const char* name, const char* layer, Vector3 at, Vector3 size,
                   bool trigger) {
    GameObject* go = GameObject::Create(name, &piece->transform());
    go->SetLayer(Layers::NameToLayer(layer));
    go->transform().SetLocalPosition(at);
    auto* box = go->AddComponent<BoxCollider>();
    box->SetSize(size);
    box->SetTrigger(trigger);
}

// Thirty pieces of ten colliders each (floor, two walls, two obstacles, three coins and two
// volumes), chained newest-above-oldest as the track generator keeps them.
inline Transform* BuildTrack() {
    GameObject* newer = nullptr;
    GameObject* root = nullptr;
    for (int i = Pieces - 1; i >= 0; --i) {
        GameObject* piece = GameObject::Create("Piece");
        piece->SetLayer(Layers::NameToLayer("Platform"));
        piece->transform().SetPosition({0, 0, i * PieceLength});
        AddBox(piece, "Floor", "Platform", {0, -0.5f, 0}, {6, 1, PieceLength}, false);
        AddBox(piece, "WallL", "Wall", {-3.5f, 1, 0}, {1, 2, PieceLength}, false);
        AddBox(piece, "WallR", "Wall", {3.5f, 1, 0}, {1, 2, PieceLength}, false);
        AddBox(piece, "Block", "Obstacle", {-2, 0.5f, -2}, {1.5f, 1, 1}, false);
        AddBox(piece, "Bar", "Obstacle", {2, 1.5f, 3}, {1.5f, 0.3f, 0.3f}, false);
        for (int c = 0; c < 3; ++c)
            AddBox(piece, "Coin", "Coin", {0, 1, -3.0f + 3.0f * c}, {0.6f, 0.6f, 0.2f}, true);
        AddBox(piece, "Turn", "Default", {0, 1, 4}, {6, 2, 1}, true);
        AddBox(piece, "Death", "Default", {0, -2, 0}, {6, 1, PieceLength}, true);
        if (newer) newer->transform().SetParent(&piece->transform(), true);
        newer = piece;
        root = piece;
    }
    return &root->transform();
}

inline void TightTable() {
    Physics::ResetLayerCollisions();
    int player = Layers::NameToLayer("Player");
    const char* track[] = {"Platform", "Wall", "Obstacle", "Coin", "Floor"};
    for (const char* a : track)
        for (const char* b : track)
            Physics::SetLayerCollision(Layers::NameToLayer(a), Layers::NameToLayer(b), false);
    Physics::SetLayerCollision(player, Layers::NameToLayer("Floor"), true);
}

inline GameObject* Runner() {
    GameObject* go = GameObject::Create("Runner");
    go->SetLayer(Layers::NameToLayer("Player"));
    go->transform().SetPosition({0, 1, 20});
    auto* capsule = go->AddComponent<CapsuleCollider>();
    capsule->SetRadius(0.4f);
    capsule->SetHeight(1.8f);
    auto* rb = go->AddComponent<Rigidbody>();
    rb->SetKinematic(true);
    rb->SetUseGravity(false);
    return go;
}

inline void MoveTrack(Transform* root) {
    Vector3 p = root->position();
    p.z -= 0.4f; // 20 m/s
    if (p.z < -Pieces * PieceLength + 40) p.z += 200;
    root->SetPosition(p);
}

// The road is a couple of kilometres, as a race keeps only a few pieces; the car is put back to
// its start, speed kept, before it runs out.
inline void KeepOnRoad(GameObject* car) {
    Vector3 p = car->transform().position();
    if (p.z > 1800) car->transform().SetPosition({p.x, p.y, 0});
}

struct PhysicsScene {
    Transform* track;
    GameObject* car;
    // One frame's game-side work: the track moves, the car is kept on its road.
    void Advance() const {
        MoveTrack(track);
        if (car) KeepOnRoad(car);
    }
};

inline PhysicsScene BuildPhysicsScene(bool withCar = true) {
    TightTable();
    PhysicsScene scene{BuildTrack(), nullptr};
    Runner();
    if (withCar) {
        // The car drives on its own road far to the side, so the two parts do not interact.
        GameObject* side = GameObject::Create("Side");
        CarBuilder::BuildRoad(-100, 2000, 20, &side->transform());
        side->transform().SetPosition({200, 0, 0});
        scene.car = CarBuilder::Build("Car", {200, 0.2f, 0});
        scene.car->GetComponent<CarController>()->throttleInput = 1;
    }
    return scene;
}

} // namespace Velmora::Bench
