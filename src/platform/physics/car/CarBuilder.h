#pragma once

#include "platform/core/Vector3.h"

#include <string>

namespace Velmora::Platform {

class GameObject;
class Transform;

// Builds the package's standard road car: a 1200 kg body on the "Player" layer with one solid
// box, a CarController and four visual wheels. Scenes may instead describe their own car with
// the same components.
class CarBuilder {
public:
    static GameObject* Build(const std::string& name, Vector3 position, Transform* parent = nullptr);
    // A flat road of boxes (each at most 100 long, as ray tests need) from z0 to z1, top at y = 0.
    static void BuildRoad(float z0, float z1, float width = 20, Transform* parent = nullptr);
};

} // namespace Velmora::Platform
