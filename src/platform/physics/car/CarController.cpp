/*
 * Drives a car by feeding a Bullet raycast vehicle built on the car's Rigidbody. Each physics step
 * checks that the vehicle still fits the body and wheel objects, rebuilding it if not, then turns
 * the inputs into engine force, brakes, steering and resistance. Each late update places the wheel
 * objects from the suspension the last step found. The two share vehicle_, which is null until a
 * body is in the world and must be unhooked from that world before it is freed.
 */
#include "platform/physics/car/CarController.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Mathf.h"
#include "platform/core/Time.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

#include <BulletDynamics/Vehicle/btRaycastVehicle.h>

#include <algorithm>
#include <cmath>

namespace Velmora::Platform {

VELMORA_REGISTER_COMPONENT(CarController)

namespace {

// The wheels' rays: they see what the car's layer meets, never the car itself nor trigger
// volumes (a road piece's volume would otherwise hold the car up in the air).
struct WheelRays final : btVehicleRaycaster {
    const PhysicsWorld* world;
    const btCollisionObject* chassis;
    unsigned mask = ~0u;
    WheelRays(const PhysicsWorld* w, const btCollisionObject* c) : world(w), chassis(c) {}

    // Null tells the vehicle that the wheel hangs in the air. The fraction runs from 0 at `from`
    // to 1 at `to`, and the vehicle works out the suspension length from it.
    void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override {
        btVector3 point, normal;
        float fraction = 0;
        int child = -1;
        const btCollisionObject* hit =
            world->RayQuery(from, to, mask, false, chassis, point, normal, fraction, child);
        if (!hit) return nullptr;
        result.m_hitPointInWorld = point;
        result.m_hitNormalInWorld = normal.normalized();
        result.m_distFraction = fraction;
        // The vehicle wants a body to push against; scenery stands in as the fixed body.
        if (btRigidBody* body = btRigidBody::upcast(const_cast<btCollisionObject*>(hit))) return body;
        return &btTypedConstraint::getFixedBody();
    }
};

} // namespace

// Everything one build of the wheels owns; it is replaced as a whole, never patched.
struct CarController::Vehicle {
    // The body as it was when the wheels were built: once it leaves the world (or leaves and comes
    // back) the handle reads as stale and the wheels are built again.
    PhysicsHandle body;
    PhysicsWorld* world = nullptr;
    btRaycastVehicle::btVehicleTuning tuning;
    // Declared before `car` so that it is destroyed after it: the Bullet vehicle keeps only a
    // plain pointer to its raycaster.
    std::unique_ptr<WheelRays> rays;
    std::unique_ptr<btRaycastVehicle> car;
    Ref<Transform> wheels[4];
};

void CarController::Describe(TypeBuilder& t) {
    Behaviour::Describe(t);
    t.Field("throttleInput", &CarController::throttleInput)
        .Field("steerInput", &CarController::steerInput)
        .Field("brakeInput", &CarController::brakeInput)
        .Field("canControl", &CarController::canControl)
        .Field("offBrake", &CarController::offBrake);
    t.Field("frontLeftWheel", &CarController::frontLeftWheel)
        .Field("frontRightWheel", &CarController::frontRightWheel)
        .Field("rearLeftWheel", &CarController::rearLeftWheel)
        .Field("rearRightWheel", &CarController::rearRightWheel);
    t.Field("halfTrack", &CarController::halfTrack)
        .Field("wheelHeight", &CarController::wheelHeight)
        .Field("frontAxle", &CarController::frontAxle)
        .Field("rearAxle", &CarController::rearAxle)
        .Field("wheelRadius", &CarController::wheelRadius);
    t.Field("suspensionRestLength", &CarController::suspensionRestLength)
        .Field("suspensionStiffness", &CarController::suspensionStiffness)
        .Field("suspensionCompression", &CarController::suspensionCompression)
        .Field("suspensionRelaxation", &CarController::suspensionRelaxation)
        .Field("tyreGrip", &CarController::tyreGrip)
        .Field("rollInfluence", &CarController::rollInfluence);
    t.Field("maxEngineTorque", &CarController::maxEngineTorque)
        .Field("torqueCurve", &CarController::torqueCurve)
        .Field("idleRpm", &CarController::idleRpm)
        .Field("maxRpm", &CarController::maxRpm);
    t.Field("gearRatios", &CarController::gearRatios)
        .Field("reverseRatio", &CarController::reverseRatio)
        .Field("finalDrive", &CarController::finalDrive)
        .Field("shiftUpRpm", &CarController::shiftUpRpm)
        .Field("shiftDownRpm", &CarController::shiftDownRpm)
        .Field("shiftTime", &CarController::shiftTime)
        .Field("rearWheelDrive", &CarController::rearWheelDrive);
    t.Field("maxSpeed", &CarController::maxSpeed)
        .Field("maxReverseSpeed", &CarController::maxReverseSpeed)
        .Field("brakeForce", &CarController::brakeForce)
        .Field("engineBraking", &CarController::engineBraking)
        .Field("airDrag", &CarController::airDrag)
        .Field("rollingResistance", &CarController::rollingResistance);
    t.Field("maxSteerAngle", &CarController::maxSteerAngle)
        .Field("steerLateralAcceleration", &CarController::steerLateralAcceleration)
        .Field("steerSpeed", &CarController::steerSpeed);
}

CarController::CarController() = default;
// Defined here because Vehicle is a complete type only in this file.
CarController::~CarController() {
    Release();
}

Rigidbody* CarController::rigidbody() const {
    return body_.Of(gameObject());
}

std::string CarController::GearText() const {
    if (gear() < 0) return "R";
    if (gear() == 0) return "N";
    return std::to_string(gear());
}

int CarController::wheelsOnGround() const {
    if (!vehicle_) return 0;
    int n = 0;
    // Adds up contact flags, each worth 0 or 1, as the last physics step left them.
    for (int i = 0; i < vehicle_->car->getNumWheels(); ++i)
        n += vehicle_->car->getWheelInfo(i).m_raycastInfo.m_isInContact;
    return n;
}

// The vehicle is built at the first physics step, once the designer's fields are all in.
void CarController::OnEnable() {}

void CarController::OnDisable() {
    Release();
}

void CarController::OnDestroy() {
    Release();
}

// The body the wheels were built on, while it is still this car's and in the world as it was then.
BodyProxy* CarController::VehicleBody() const {
    Rigidbody* rb = rigidbody();
    if (!vehicle_ || !rb || rb->physicsHandle != vehicle_->body) return nullptr;
    return PhysicsWorld::ProxyOf(*rb);
}

// May be called repeatedly: disabling, destroying and the destructor each come here, and the calls
// after the first find nothing to do.
void CarController::Release() {
    if (!vehicle_) return;
    // When the body has left the world its wheels went with it.
    if (BodyProxy* bp = VehicleBody()) {
        // Must come before the reset below, or the dynamics world and the proxy's action list
        // would keep pointers to a deleted vehicle.
        vehicle_->world->dynamics().removeAction(vehicle_->car.get());
        std::erase(bp->actions, vehicle_->car.get());
    }
    vehicle_.reset();
}

// Leaves vehicle_ null when there is no Rigidbody or it is out of the world; OnFixedUpdate then
// tries again at the next step. Suspension and grip fields are copied into the wheels here, so
// later edits to them wait for a rebuild.
void CarController::Build() {
    Rigidbody* rb = rigidbody();
    BodyProxy* bp = rb ? PhysicsWorld::ProxyOf(*rb) : nullptr;
    if (!bp) return;
    PhysicsWorld* world = rb->physicsHandle.world;
    auto v = std::make_unique<Vehicle>();
    v->body = rb->physicsHandle;
    v->world = world;
    v->tuning.m_suspensionStiffness = suspensionStiffness;
    v->tuning.m_suspensionCompression = suspensionCompression;
    v->tuning.m_suspensionDamping = suspensionRelaxation;
    v->tuning.m_frictionSlip = tyreGrip;
    // Bullet takes this one in centimetres: a rest length of 0.3 becomes 30.
    v->tuning.m_maxSuspensionTravelCm = suspensionRestLength * 100;
    // The limit is for each wheel and grows with the car's weight: 1200 kg under a gravity of 9.81
    // gives 235,440. The floor of 1 keeps a massless setting from leaving no suspension force at
    // all.
    v->tuning.m_maxSuspensionForce = 20 * std::max(rb->mass(), 1.0f) * world->gravity().Magnitude();
    v->rays = std::make_unique<WheelRays>(world, bp->body.get());
    v->car = std::make_unique<btRaycastVehicle>(v->tuning, bp->body.get(), v->rays.get());
    // Right is x, up is y and forward is z, matching the basis column read as forward in
    // OnFixedUpdate.
    v->car->setCoordinateSystem(0, 1, 2);
    const Ref<Transform> objects[4] = {frontLeftWheel, frontRightWheel, rearLeftWheel, rearRightWheel};
    const Vector3 defaults[4] = {{-halfTrack, wheelHeight, frontAxle},
                                 {halfTrack, wheelHeight, frontAxle},
                                 {-halfTrack, wheelHeight, -rearAxle},
                                 {halfTrack, wheelHeight, -rearAxle}};
    for (int i = 0; i < 4; ++i) {
        Vector3 mount = defaults[i];
        // A slot without an object still gets a physics wheel, mounted from the measurements
        // above.
        if (Transform* w = objects[i]) {
            // The wheel object sits where the wheel rests; the suspension is mounted above it.
            mount = transform().InverseTransformPoint(w->position()) + Vector3{0, suspensionRestLength, 0};
        }
        v->wheels[i] = objects[i];
        // Wheels are numbered in the order they are added: 0 and 1 front, 2 and 3 rear. Steering
        // and drive below rely on that.
        btWheelInfo& info =
            v->car->addWheel(PhysicsWorld::ToBt(mount), btVector3(0, -1, 0), btVector3(-1, 0, 0),
                             suspensionRestLength, wheelRadius, v->tuning, i < 2);
        info.m_rollInfluence = rollInfluence;
    }
    world->dynamics().addAction(v->car.get());
    bp->actions.push_back(v->car.get());
    vehicle_ = std::move(v);
    // Only neutral is changed, so a rebuild in mid-drive keeps the gear the car was in.
    if (gearbox_.gear() == 0) gearbox_.Engage(1);
}

// Turns a signed throttle into a drive amount of 0 to 1, with the direction held by the gear.
// Pushing against the car's motion brakes first: -0.8 at 10 m/s forward returns 0 and raises brake
// to at least 0.8, while at 0.3 m/s it engages reverse and returns 0.8. The 0.5 m/s margin lets
// the car change direction without coming to a perfect stop.
float CarController::ReadThrottle(float throttle, float forwardSpeed, float& brake) {
    if (throttle > 0) {
        if (forwardSpeed < -0.5f) {
            // The larger value wins, so a harder press on the brake itself is not weakened.
            brake = std::max(brake, throttle);
            return 0;
        }
        if (gearbox_.gear() < 1) gearbox_.Engage(1);
        return throttle;
    }
    if (throttle < 0) {
        if (forwardSpeed > 0.5f) {
            brake = std::max(brake, -throttle);
            return 0;
        }
        gearbox_.Engage(-1);
        return -throttle;
    }
    return 0;
}

void CarController::OnFixedUpdate() {
    // These checks come first because everything below uses the chassis; past them VehicleBody()
    // can't be null.
    if (vehicle_ && !VehicleBody()) Release();
    if (vehicle_ && (vehicle_->wheels[0] != frontLeftWheel || vehicle_->wheels[1] != frontRightWheel ||
                     vehicle_->wheels[2] != rearLeftWheel || vehicle_->wheels[3] != rearRightWheel))
        Release();
    if (!vehicle_) Build();
    if (!vehicle_) return;
    btRaycastVehicle& car = *vehicle_->car;
    btRigidBody& chassis = *VehicleBody()->body;
    // Read each step, so a change of the car's layer or of the collision matrix reaches the wheels
    // without a rebuild.
    vehicle_->rays->mask = Physics::LayerCollisionMask(gameObject().layer());
    float dt = Time::fixedDeltaTime();

    Vector3 velocity = PhysicsWorld::FromBt(chassis.getLinearVelocity());
    Vector3 forward = PhysicsWorld::FromBt(chassis.getWorldTransform().getBasis().getColumn(2));
    // Signed speed along the car's nose, negative when rolling backwards; sideways sliding does
    // not count.
    float v = Vector3::Dot(velocity, forward);
    speedKmh_ = v * 3.6f;

    float throttle = canControl ? Mathf::Clamp(throttleInput, -1.0f, 1.0f) : 0.0f;
    float steer = canControl ? Mathf::Clamp(steerInput, -1.0f, 1.0f) : 0.0f;
    // Without control the driver's pedal is ignored and offBrake holds the car instead.
    float brake = Mathf::Clamp01(canControl ? brakeInput : offBrake);

    // Must run before the brakes are shared out, as it may raise `brake`, and before the gearbox
    // update, as it may change gear.
    float drive = ReadThrottle(throttle, v, brake);

    // Speed over circumference, per minute: at 10 m/s a 0.35 m wheel covers 2.2 m a turn, so about
    // 273 rpm. It comes from the car's speed, so wheel spin does not show in it.
    float wheelRpm = std::fabs(v) / (2 * Mathf::Pi * wheelRadius) * 60;
    gearbox_.Update(*this, wheelRpm, dt);
    // Asked for after the update, so a shift made in this step already counts.
    float ratio = gearbox_.Ratio(*this);
    float engineRpm = wheelRpm * ratio;
    rpm_ = EngineTorque::NextRpm(*this, rpm_, engineRpm, drive, shifting(), dt);
    float force = EngineTorque::DriveForce(*this, drive, engineRpm, ratio, gear(), shifting(), speedKmh_);

    // Bullet takes the brake as an impulse for the step, hence the dt, while engine force is given
    // as a plain force. Each wheel gets a quarter: a full brake of 12000 at a step of 0.02 gives
    // 60. Engine braking joins in only when nothing drives the car.
    float perWheelBrake = (brake * brakeForce + (drive == 0 ? engineBraking : 0.0f)) * 0.25f * dt;
    for (int i = 0; i < 4; ++i) {
        bool driven = rearWheelDrive ? i >= 2 : i < 2;
        // The driven pair shares the force equally. The others are set to 0 explicitly because the
        // vehicle remembers the last value, which would linger after a switch of rearWheelDrive.
        car.applyEngineForce(driven ? force * 0.5f : 0.0f, i);
        car.setBrake(perWheelBrake, i);
    }

    steerAngle_ = Steering::Turn(*this, steerAngle_, steer, v, dt);
    // steerAngle_ is kept in degrees and Bullet wants radians; only the front pair turns.
    car.setSteeringValue(steerAngle_ * Mathf::Deg2Rad, 0);
    car.setSteeringValue(steerAngle_ * Mathf::Deg2Rad, 1);

    // Near standstill the direction of motion is mostly noise, so no resistance is applied.
    if (velocity.Magnitude() > 1e-3f) {
        Vector3 resist =
            Resistance::Force(*this, velocity, chassis.getMass(), vehicle_->world->gravity().Magnitude());
        chassis.applyCentralForce(PhysicsWorld::ToBt(resist));
    }
}

void CarController::OnLateUpdate() {
    if (!vehicle_) return;
    // With game time stopped no physics step has looked at the body since it may have gone.
    if (!VehicleBody()) {
        Release();
        return;
    }
    btRaycastVehicle& car = *vehicle_->car;
    // Taken from the transform, so the wheels turn with the car as it is drawn.
    Quaternion body = transform().rotation();
    for (int i = 0; i < 4; ++i) {
        Transform* w = vehicle_->wheels[i];
        if (!w) continue;
        // The wheel hangs below its mounting point as the body stands now, as far as the last step found
        // the suspension reaching. Only the place is wanted (the turn follows below), and working it out
        // forgets the wheel's ground contact: keep what the last step found.
        btWheelInfo& info = car.getWheelInfo(i);
        btWheelInfo::RaycastInfo found = info.m_raycastInfo;
        car.updateWheelTransformsWS(info, false);
        const btWheelInfo::RaycastInfo& now = info.m_raycastInfo;
        btVector3 centre = now.m_hardPointWS + now.m_wheelDirectionWS * now.m_suspensionLength;
        // Without this, wheelsOnGround() would read 0 until the next physics step.
        info.m_raycastInfo = found;
        w->SetPosition(PhysicsWorld::FromBt(centre));
        // Spin about the axle comes first, then steering, then the car's own rotation. The
        // comparison makes the steering 0 for the rear wheels.
        w->SetRotation(body * Quaternion::Euler(info.m_rotation * Mathf::Rad2Deg, steerAngle_ * (i < 2), 0));
    }
}

} // namespace Velmora::Platform
