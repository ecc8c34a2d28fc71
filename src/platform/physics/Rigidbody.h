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
    // The settings have setters so that the physics world learns of a change without comparing
    // every body's settings before every ray. Mass and drag apply at the next step or ray; the
    // others at once.
    float mass() const { return mass_; }
    void SetMass(float m) { Set(mass_, m); }
    float drag() const { return drag_; }
    void SetDrag(float d) { Set(drag_, d); }
    float angularDrag() const { return angularDrag_; }
    void SetAngularDrag(float d) { Set(angularDrag_, d); }
    bool useGravity() const { return useGravity_; }
    bool isKinematic() const { return isKinematic_; }
    // A mask of RigidbodyConstraints values.
    int constraints() const { return constraints_; }

    static void Describe(TypeBuilder& t) {
        Behaviour::Describe(t);
        t.Field("mass", &Rigidbody::mass_)
            .Field("drag", &Rigidbody::drag_)
            .Field("angularDrag", &Rigidbody::angularDrag_);
        t.Field("useGravity", &Rigidbody::useGravity_).Field("isKinematic", &Rigidbody::isKinematic_);
        t.Field("constraints", &Rigidbody::constraints_);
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
    template <typename T> static void Set(T& field, T value) {
        field = value;
        NoteFieldChange();
    }
    float mass_ = 1;
    float drag_ = 0;
    float angularDrag_ = 0.05f;
    bool useGravity_ = true;
    bool isKinematic_ = false;
    int constraints_ = 0;
    // Kept while the body is out of the world.
    Vector3 storedVelocity_;
    Vector3 storedAngularVelocity_;
};

} // namespace Velmora::Platform

VELMORA_ENUM(Velmora::Platform::ForceMode, "ForceMode",
             {{"Force", 0}, {"Impulse", 1}, {"VelocityChange", 2}, {"Acceleration", 3}})
