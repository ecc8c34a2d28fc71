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

constexpr float Efficiency = 0.9f;

} // namespace

struct CarController::Vehicle {
    std::uint32_t bodyId = 0;
    BodyProxy* proxy = nullptr;
    PhysicsWorld* world = nullptr;
    btRaycastVehicle::btVehicleTuning tuning;
    std::unique_ptr<WheelRays> rays;
    std::unique_ptr<btRaycastVehicle> car;
    Ref<Transform> wheels[4];
};

void CarController::Describe(TypeBuilder& t) {
    Behaviour::Describe(t);
    t.Field("throttleInput", &CarController::throttleInput)
        .Field("steerInput", &CarController::steerInput)
        .Field("brakeInput", &CarController::brakeInput)
        .Field("canControl", &CarController::canControl);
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
CarController::~CarController() {
    Release();
}

Rigidbody* CarController::rigidbody() const {
    return GetComponent<Rigidbody>();
}

std::string CarController::GearText() const {
    if (gear_ < 0) return "R";
    if (gear_ == 0) return "N";
    return std::to_string(gear_);
}

int CarController::wheelsOnGround() const {
    if (!vehicle_) return 0;
    int n = 0;
    for (int i = 0; i < vehicle_->car->getNumWheels(); ++i)
        n += vehicle_->car->getWheelInfo(i).m_raycastInfo.m_isInContact;
    return n;
}

float CarController::TorqueAt(float rpm) const {
    if (torqueCurve.empty()) return 1;
    if (torqueCurve.size() == 1) return torqueCurve[0];
    float t = Mathf::InverseLerp(idleRpm, maxRpm, rpm) * static_cast<float>(torqueCurve.size() - 1);
    std::size_t i = std::min(static_cast<std::size_t>(t), torqueCurve.size() - 2);
    return Mathf::Lerp(torqueCurve[i], torqueCurve[i + 1], t - static_cast<float>(i));
}

// The vehicle is built at the first physics step, once the designer's fields are all in.
void CarController::OnEnable() {}

void CarController::OnDisable() {
    Release();
}

void CarController::OnDestroy() {
    Release();
}

void CarController::Release() {
    if (!vehicle_) return;
    Rigidbody* rb = rigidbody();
    auto* bp = rb ? static_cast<BodyProxy*>(rb->physicsHandle) : nullptr;
    // When the body has left the world its wheels went with it.
    if (bp && bp == vehicle_->proxy && bp->id == vehicle_->bodyId) {
        vehicle_->world->dynamics().removeAction(vehicle_->car.get());
        std::erase(bp->actions, vehicle_->car.get());
    }
    vehicle_.reset();
}

void CarController::Build() {
    Rigidbody* rb = rigidbody();
    auto* bp = rb ? static_cast<BodyProxy*>(rb->physicsHandle) : nullptr;
    PhysicsWorld* world = PhysicsWorld::Find(Engine::Current());
    if (!bp || !world) return;
    auto v = std::make_unique<Vehicle>();
    v->bodyId = bp->id;
    v->proxy = bp;
    v->world = world;
    v->tuning.m_suspensionStiffness = suspensionStiffness;
    v->tuning.m_suspensionCompression = suspensionCompression;
    v->tuning.m_suspensionDamping = suspensionRelaxation;
    v->tuning.m_frictionSlip = tyreGrip;
    v->tuning.m_maxSuspensionTravelCm = suspensionRestLength * 100;
    v->tuning.m_maxSuspensionForce = 20 * std::max(rb->mass, 1.0f) * world->gravity().Magnitude();
    v->rays = std::make_unique<WheelRays>(world, bp->body.get());
    v->car = std::make_unique<btRaycastVehicle>(v->tuning, bp->body.get(), v->rays.get());
    v->car->setCoordinateSystem(0, 1, 2);
    const Ref<Transform> objects[4] = {frontLeftWheel, frontRightWheel, rearLeftWheel, rearRightWheel};
    const Vector3 defaults[4] = {{-halfTrack, wheelHeight, frontAxle},
                                 {halfTrack, wheelHeight, frontAxle},
                                 {-halfTrack, wheelHeight, -rearAxle},
                                 {halfTrack, wheelHeight, -rearAxle}};
    for (int i = 0; i < 4; ++i) {
        Vector3 mount = defaults[i];
        if (Transform* w = objects[i]) {
            // The wheel object sits where the wheel rests; the suspension is mounted above it.
            mount = transform().InverseTransformPoint(w->position()) + Vector3{0, suspensionRestLength, 0};
        }
        v->wheels[i] = objects[i];
        btWheelInfo& info =
            v->car->addWheel(PhysicsWorld::ToBt(mount), btVector3(0, -1, 0), btVector3(-1, 0, 0),
                             suspensionRestLength, wheelRadius, v->tuning, i < 2);
        info.m_rollInfluence = rollInfluence;
    }
    world->dynamics().addAction(v->car.get());
    bp->actions.push_back(v->car.get());
    vehicle_ = std::move(v);
    if (gear_ == 0) gear_ = 1;
}

void CarController::OnFixedUpdate() {
    Rigidbody* rb = rigidbody();
    auto* bp = rb ? static_cast<BodyProxy*>(rb->physicsHandle) : nullptr;
    if (vehicle_ && (!bp || bp != vehicle_->proxy || bp->id != vehicle_->bodyId)) Release();
    if (vehicle_ && (vehicle_->wheels[0] != frontLeftWheel || vehicle_->wheels[1] != frontRightWheel ||
                     vehicle_->wheels[2] != rearLeftWheel || vehicle_->wheels[3] != rearRightWheel))
        Release();
    if (!vehicle_) Build();
    if (!vehicle_) return;
    btRaycastVehicle& car = *vehicle_->car;
    btRigidBody& chassis = *bp->body;
    vehicle_->rays->mask = Physics::LayerCollisionMask(gameObject().layer());
    float dt = Time::fixedDeltaTime();

    Vector3 velocity = PhysicsWorld::FromBt(chassis.getLinearVelocity());
    Vector3 forward = PhysicsWorld::FromBt(chassis.getWorldTransform().getBasis().getColumn(2));
    float v = Vector3::Dot(velocity, forward);
    speedKmh_ = v * 3.6f;

    float throttle = canControl ? Mathf::Clamp(throttleInput, -1.0f, 1.0f) : 0.0f;
    float steer = canControl ? Mathf::Clamp(steerInput, -1.0f, 1.0f) : 0.0f;
    float brake = canControl ? Mathf::Clamp01(brakeInput) : 0.0f;

    // Throttle against the direction of travel brakes first; from a standstill it picks the gear.
    float drive = 0;
    if (throttle > 0) {
        if (v < -0.5f) {
            brake = std::max(brake, throttle);
        } else {
            if (gear_ < 1) gear_ = 1;
            drive = throttle;
        }
    } else if (throttle < 0) {
        if (v > 0.5f) {
            brake = std::max(brake, -throttle);
        } else {
            gear_ = -1;
            drive = -throttle;
        }
    }

    float wheelRpm = std::fabs(v) / (2 * Mathf::Pi * wheelRadius) * 60;
    int gears = static_cast<int>(gearRatios.size());
    if (gear_ > gears) gear_ = std::max(gears, 1);
    auto ratioOf = [&](int g) {
        if (g < 0) return reverseRatio * finalDrive;
        if (g == 0 || gears == 0) return finalDrive;
        return gearRatios[static_cast<std::size_t>(g - 1)] * finalDrive;
    };
    if (shiftTimer_ > 0) {
        shiftTimer_ = std::max(0.0f, shiftTimer_ - dt);
    } else if (gear_ >= 1) {
        float r = wheelRpm * ratioOf(gear_);
        if (r > shiftUpRpm && gear_ < gears) {
            ++gear_;
            shiftTimer_ = shiftTime;
        } else if (r < shiftDownRpm && gear_ > 1) {
            --gear_;
            shiftTimer_ = shiftTime * 0.5f;
        }
    }
    float ratio = ratioOf(gear_);
    float engineRpm = wheelRpm * ratio;
    // Below the road speed of idle the clutch slips: the engine revs with the throttle.
    float wanted =
        std::max(engineRpm, idleRpm + drive * 1800 * (1 - Mathf::Clamp01(engineRpm / (idleRpm + 1800))));
    if (shifting()) wanted = std::max(idleRpm, engineRpm);
    rpm_ += (std::min(wanted, maxRpm) - rpm_) * std::min(1.0f, dt * 12);

    float torque = drive * maxEngineTorque * TorqueAt(std::max(engineRpm, idleRpm));
    if (shifting() || engineRpm >= maxRpm) torque = 0;
    float limit = gear_ < 0 ? maxReverseSpeed : maxSpeed;
    torque *= Mathf::Clamp01((limit - std::fabs(speedKmh_)) / 4);
    float force = torque * ratio * Efficiency / wheelRadius * (gear_ < 0 ? -1.0f : 1.0f);

    float perWheelBrake = (brake * brakeForce + (drive == 0 ? engineBraking : 0.0f)) * 0.25f * dt;
    for (int i = 0; i < 4; ++i) {
        bool driven = rearWheelDrive ? i >= 2 : i < 2;
        car.applyEngineForce(driven ? force * 0.5f : 0.0f, i);
        car.setBrake(perWheelBrake, i);
    }

    // The wheel lock that gives the chosen sideways grip at this speed, but never beyond full lock.
    float wheelBase = frontAxle + rearAxle;
    float fast = std::max(std::fabs(v), 1.0f);
    float lock = std::min(maxSteerAngle,
                          std::atan(wheelBase * steerLateralAcceleration / (fast * fast)) * Mathf::Rad2Deg);
    steerAngle_ = Mathf::MoveTowards(steerAngle_, steer * lock, steerSpeed * dt);
    car.setSteeringValue(steerAngle_ * Mathf::Deg2Rad, 0);
    car.setSteeringValue(steerAngle_ * Mathf::Deg2Rad, 1);

    float speedAbs = velocity.Magnitude();
    if (speedAbs > 1e-3f) {
        float g = vehicle_->world->gravity().Magnitude();
        float rolling = rollingResistance * chassis.getMass() * g * Mathf::Clamp01(speedAbs / 0.5f);
        Vector3 resist = velocity * (-(airDrag * speedAbs * speedAbs + rolling) / speedAbs);
        chassis.applyCentralForce(PhysicsWorld::ToBt(resist));
    }
}

void CarController::OnLateUpdate() {
    if (!vehicle_) return;
    // With game time stopped no physics step has looked at the body since it may have gone.
    Rigidbody* rb = rigidbody();
    auto* bp = rb ? static_cast<BodyProxy*>(rb->physicsHandle) : nullptr;
    if (!bp || bp != vehicle_->proxy || bp->id != vehicle_->bodyId) {
        Release();
        return;
    }
    btRaycastVehicle& car = *vehicle_->car;
    Quaternion body = transform().rotation();
    for (int i = 0; i < 4; ++i) {
        Transform* w = vehicle_->wheels[i];
        if (!w) continue;
        // Placing the wheel also forgets its ground contact; keep what the last step found.
        btWheelInfo::RaycastInfo found = car.getWheelInfo(i).m_raycastInfo;
        car.updateWheelTransform(i, false);
        btWheelInfo& info = car.getWheelInfo(i);
        info.m_raycastInfo = found;
        w->SetPosition(PhysicsWorld::FromBt(info.m_worldTransform.getOrigin()));
        w->SetRotation(body * Quaternion::Euler(info.m_rotation * Mathf::Rad2Deg, steerAngle_ * (i < 2), 0));
    }
}

} // namespace Velmora::Platform
