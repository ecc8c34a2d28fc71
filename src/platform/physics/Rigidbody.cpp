/*
 * Passes a component's motion calls on to the Bullet body that PhysicsWorld holds for it. Methods
 * look up the body's proxy first; with none, velocities live in the stored fields, moves go
 * straight to the transform and forces are dropped. Setters and forces whose result depends on
 * mass, constraints or the kinematic flag fetch the proxy through Live, so pending field changes
 * reach the body before it is used.
 */
#include "platform/physics/Rigidbody.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/physics/PhysicsWorld.h"

namespace Velmora::Platform {

VELMORA_REGISTER_COMPONENT(Rigidbody)

namespace {
BodyProxy* Proxy(const Rigidbody& rb) {
    return PhysicsWorld::ProxyOf(rb);
}
// The body with the component's fields applied, for calls whose result depends on them.
BodyProxy* Live(const Rigidbody& rb) {
    BodyProxy* bp = PhysicsWorld::ProxyOf(rb);
    // SetMass and SetDrag only write their fields, so without this a force added right after
    // SetMass would still act on the old mass.
    if (bp) rb.physicsHandle.world->ApplyBodySettings(*bp);
    return bp;
}
// Gives 0 for a frozen position axis and 1 for a free one. A mask of 10 (2 + 8) gives (0, 1, 0),
// which turns a velocity of (3, 4, 5) into (0, 4, 0).
btVector3 FrozenMask(int constraints) {
    return {constraints & 2 ? 0.0f : 1.0f, constraints & 4 ? 0.0f : 1.0f, constraints & 8 ? 0.0f : 1.0f};
}
} // namespace

void Rigidbody::OnEnable() {
    if (Engine* e = Engine::Current()) PhysicsWorld::Of(*e).AddBody(*this);
}

void Rigidbody::OnDisable() {
    if (PhysicsWorld* w = PhysicsWorld::Find(Engine::Current())) w->RemoveBody(*this);
}

void Rigidbody::OnDestroy() {
    if (PhysicsWorld* w = PhysicsWorld::Find(Engine::Current())) w->DestroyBody(*this);
}

Vector3 Rigidbody::velocity() const {
    BodyProxy* bp = Proxy(*this);
    return bp ? PhysicsWorld::FromBt(bp->body->getLinearVelocity()) : storedVelocity_;
}

// Out of the world the value is stored as given, without the mask; on a kinematic body it is
// dropped.
void Rigidbody::SetVelocity(Vector3 v) {
    BodyProxy* bp = Live(*this);
    if (!bp) {
        storedVelocity_ = v;
        return;
    }
    if (bp->kinematic) return;
    bp->body->setLinearVelocity(PhysicsWorld::ToBt(v) * FrozenMask(constraints_));
}

Vector3 Rigidbody::localVelocity() const {
    return rotation().Inverse() * velocity();
}

void Rigidbody::SetLocalVelocity(Vector3 v) {
    SetVelocity(rotation() * v);
}

Vector3 Rigidbody::angularVelocity() const {
    BodyProxy* bp = Proxy(*this);
    return bp ? PhysicsWorld::FromBt(bp->body->getAngularVelocity()) : storedAngularVelocity_;
}

void Rigidbody::SetAngularVelocity(Vector3 v) {
    BodyProxy* bp = Live(*this);
    if (!bp) {
        storedAngularVelocity_ = v;
        return;
    }
    // The angular factor scales each world axis, so spin about an axis whose factor is 0 is lost
    // here.
    if (!bp->kinematic) bp->body->setAngularVelocity(PhysicsWorld::ToBt(v) * bp->body->getAngularFactor());
}

// Between steps the transform is the truth: physics wrote it last, or game code moved it since.
Vector3 Rigidbody::position() const {
    return transform().position();
}

Quaternion Rigidbody::rotation() const {
    return transform().rotation();
}

// Unlike SetMass, this and the next two setters push the settings to a live body at once; with no
// body the field alone changes.
void Rigidbody::SetConstraints(int mask) {
    Set(constraints_, mask);
    if (BodyProxy* bp = Proxy(*this)) PhysicsWorld::Find(Engine::Current())->ApplyBodySettings(*bp);
}

void Rigidbody::SetKinematic(bool kinematic) {
    Set(isKinematic_, kinematic);
    if (BodyProxy* bp = Proxy(*this)) PhysicsWorld::Find(Engine::Current())->ApplyBodySettings(*bp);
}

void Rigidbody::SetUseGravity(bool on) {
    Set(useGravity_, on);
    if (BodyProxy* bp = Proxy(*this)) PhysicsWorld::Find(Engine::Current())->ApplyBodySettings(*bp);
}

// With a body, this only records a target and the transform stays put for now; without one the
// object jumps there immediately.
void Rigidbody::MovePosition(Vector3 p) {
    BodyProxy* bp = Proxy(*this);
    if (!bp) {
        transform().SetPosition(p);
        return;
    }
    bp->hasTargetPosition = true;
    bp->targetPosition = p;
}

void Rigidbody::MoveRotation(Quaternion r) {
    BodyProxy* bp = Proxy(*this);
    if (!bp) {
        transform().SetRotation(r);
        return;
    }
    bp->hasTargetRotation = true;
    bp->targetRotation = r.Normalized();
}

void Rigidbody::AddForce(Vector3 f, ForceMode mode) {
    BodyProxy* bp = Live(*this);
    if (!bp || bp->kinematic) return;
    btRigidBody& body = *bp->body;
    btVector3 v = PhysicsWorld::ToBt(f);
    float m = bp->mass;
    switch (mode) {
    case ForceMode::Force:
        body.applyCentralForce(v);
        break;
    case ForceMode::Acceleration:
        // Multiplying by mass cancels Bullet's division by it: an acceleration of 2 on a 1200 kg
        // body is applied as a force of 2400.
        body.applyCentralForce(v * m);
        break;
    case ForceMode::Impulse:
        body.applyCentralImpulse(v);
        break;
    case ForceMode::VelocityChange:
        body.applyCentralImpulse(v * m);
        break;
    }
}

void Rigidbody::AddRelativeForce(Vector3 f, ForceMode mode) {
    AddForce(rotation() * f, mode);
}

void Rigidbody::AddTorque(Vector3 torque, ForceMode mode) {
    BodyProxy* bp = Live(*this);
    if (!bp || bp->kinematic) return;
    btRigidBody& body = *bp->body;
    btVector3 t = PhysicsWorld::ToBt(torque);
    // Acceleration and velocity-change modes ignore the inertia, as their names say.
    btMatrix3x3 inertia = body.getInvInertiaTensorWorld().inverse();
    switch (mode) {
    case ForceMode::Force:
        body.applyTorque(t);
        break;
    case ForceMode::Acceleration:
        // The same cancelling for spin, with the world-space inertia in place of mass: 3 about an
        // axis of inertia 2000 is applied as a torque of 6000.
        body.applyTorque(inertia * t);
        break;
    case ForceMode::Impulse:
        body.applyTorqueImpulse(t);
        break;
    case ForceMode::VelocityChange:
        body.applyTorqueImpulse(inertia * t);
        break;
    }
}

} // namespace Velmora::Platform
