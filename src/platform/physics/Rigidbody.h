#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Quaternion.h"
#include "platform/core/Vector3.h"
#include "platform/physics/Physics.h"

namespace Velmora::Platform {

// Which motions a body may not make.
enum class RigidbodyConstraints {
    None = 0,
    FreezePositionX = 2,
    FreezePositionY = 4,
    FreezePositionZ = 8,
    FreezeRotationX = 16,
    FreezeRotationY = 32,
    FreezeRotationZ = 64,
    FreezePosition = 14,
    FreezeRotation = 112,
    FreezeAll = 126
};

enum class ForceMode { Force, Impulse, VelocityChange, Acceleration };

// Moves its object (and its colliders) by physics, or by game code when kinematic.
class Rigidbody : public Behaviour {
    VELMORA_COMPONENT(Rigidbody)
public:
    float mass = 1;
    float drag = 0;
    float angularDrag = 0.05f;
    bool useGravity = true;
    bool isKinematic = false;
    // A mask of RigidbodyConstraints values.
    int constraints = 0;

    static void Describe(TypeBuilder& t) {
        Behaviour::Describe(t);
        t.Field("mass", &Rigidbody::mass)
            .Field("drag", &Rigidbody::drag)
            .Field("angularDrag", &Rigidbody::angularDrag);
        t.Field("useGravity", &Rigidbody::useGravity).Field("isKinematic", &Rigidbody::isKinematic);
        t.Field("constraints", &Rigidbody::constraints);
    }

    Vector3 velocity() const;
    void SetVelocity(Vector3 v);
    // The velocity in the body's own axes.
    Vector3 localVelocity() const;
    void SetLocalVelocity(Vector3 v);
    // The object's pose: physics left it there, or game code moved it since the last step.
    Vector3 position() const;
    Quaternion rotation() const;
    Vector3 angularVelocity() const;
    void SetAngularVelocity(Vector3 v);
    void SetConstraints(int mask);
    void SetKinematic(bool kinematic);
    void SetUseGravity(bool on);
    // Kinematic bodies: move there over the next physics step.
    void MovePosition(Vector3 p);
    void MoveRotation(Quaternion r);
    void AddForce(Vector3 f, ForceMode mode = ForceMode::Force);
    // `f` in the body's own axes.
    void AddRelativeForce(Vector3 f, ForceMode mode = ForceMode::Force);
    void AddTorque(Vector3 torque, ForceMode mode = ForceMode::Force);

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // Physics-world bookkeeping, as on Collider.
    PhysicsHandle physicsHandle;
    PhysicsHandle physicsCache;

private:
    friend class PhysicsWorld;
    // Kept while the body is out of the world.
    Vector3 storedVelocity_;
    Vector3 storedAngularVelocity_;
};

} // namespace Velmora::Platform

VELMORA_ENUM(Velmora::Platform::ForceMode, "ForceMode",
             {{"Force", 0}, {"Impulse", 1}, {"VelocityChange", 2}, {"Acceleration", 3}})
