/*
 * Builds small tracks in code: templates made of a box, rules and a weight, listed in a catalogue
 * that shares one object with the spawn history. A test first adds templates through the fixture's
 * helpers, then changes manager settings if it needs to, and finally calls InitCatalogue, which
 * numbers the templates and sizes the history to match. The order of the helper calls sets the
 * local index of a template within its type.
 */
#pragma once

// Templates and the track's managers built in code, for the tests of the pieces, the catalogue and
// the generator. Templates live in the engine's template library, as shipped ones do.

#include "generator/InfiniteObjectHistory.h"
#include "generator/InfiniteObjectManager.h"
#include "objects/AppearanceProbability.h"
#include "objects/AppearanceRules.h"
#include "objects/InfiniteObject.h"
#include "objects/PlatformAppearanceRules.h"
#include "objects/PlatformObject.h"
#include "objects/SceneAppearanceRules.h"
#include "objects/SceneObject.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/media/MeshRenderer.h"

#include <gtest/gtest.h>

#include <string>

namespace Velmora::TrackTest {

// A piece of any type, standing in for the collidables in catalogue tests: its type is data.
class TestPiece : public InfiniteObjects::InfiniteObject {
    VELMORA_COMPONENT(TestPiece)
public:
    // Decides which catalogue list the piece belongs to and which object type it reports; the base
    // class knows it only through objectType.
    Game::ObjectType kind = Game::ObjectType::Obstacle;
    int lanes = 7;
    Game::PowerUpTypes power = Game::PowerUpTypes::None;
    static void Describe(Platform::TypeBuilder& t) {
        InfiniteObject::Describe(t);
        t.Field("kind", &TestPiece::kind).Field("lanes", &TestPiece::lanes).Field("power", &TestPiece::power);
    }
    void OnCreate() override {
        InfiniteObject::OnCreate();
        objectType = kind;
    }
    // Copies the type again, because Piece assigns kind only after the component has been added to
    // its object.
    void Init() override {
        InfiniteObject::Init();
        objectType = kind;
    }
    int GetSlotPositionsMask() const override { return lanes; }
    Game::PowerUpTypes GetPowerUpType() const override { return power; }
};

// A constant weight from distance 0 on.
inline InfiniteObjects::DistanceValueList Constant(float value) {
    // The end distance of 0 has no effect, since the last argument leaves the span open.
    return InfiniteObjects::DistanceValueList(InfiniteObjects::DistanceValue(0, value, 0, value, false));
}

class TrackFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // A fixed seed makes the weighted draws of each test repeat from run to run.
        Platform::Random::Seed(12);
        Platform::GameObject* track = Platform::GameObject::Create("Track");
        history = track->AddComponent<InfiniteGenerator::InfiniteObjectHistory>();
        manager = track->AddComponent<InfiniteGenerator::InfiniteObjectManager>();
    }

    // A box piece `length` long (z), 6 wide, its top at y = 0.
    template <typename T, typename Rules = InfiniteObjects::AppearanceRules>
    T* Template(const std::string& name, float length, float weight = 1) {
        Platform::GameObject* go = engine.Templates().CreateObject(name);
        auto* renderer = go->AddComponent<Platform::MeshRenderer>();
        renderer->size = {6, 1, length};
        // The box is 1 high and centred half a unit down, so it reaches from y = -1 to y = 0.
        renderer->offset = {0, -0.5f, 0};
        T* piece = go->AddComponent<T>();
        go->AddComponent<Rules>();
        go->AddComponent<InfiniteObjects::AppearanceProbability>()->occurProbabilities = Constant(weight);
        return piece;
    }
    InfiniteObjects::PlatformObject* Platform(const std::string& name, float length = 10, float weight = 1) {
        auto* p = Template<InfiniteObjects::PlatformObject, InfiniteObjects::PlatformAppearanceRules>(
            name, length, weight);
        // The catalogue measures and numbers what is in this list, so a template not added here
        // would never be chosen.
        manager->platforms.emplace_back(p);
        return p;
    }
    InfiniteObjects::SceneObject* Scenery(const std::string& name, float length = 10, float weight = 1) {
        auto* s = Template<InfiniteObjects::SceneObject, InfiniteObjects::SceneAppearanceRules>(name, length,
                                                                                                weight);
        manager->scenes.emplace_back(s);
        return s;
    }
    template <typename Rules = InfiniteObjects::AppearanceRules>
    TestPiece* Piece(const std::string& name, Game::ObjectType kind, float weight = 1) {
        auto* p = Template<TestPiece, Rules>(name, 1, weight);
        p->kind = kind;
        // Meant for collidables only: a kind other than Obstacle or Coin, even Platform or Scene,
        // ends up among the power-ups.
        auto& list = kind == Game::ObjectType::Obstacle ? manager->obstacles
                     : kind == Game::ObjectType::Coin   ? manager->coins
                                                        : manager->powerUps;
        list.emplace_back(p);
        return p;
    }
    // The catalogue's set-up as the generator runs it.
    void InitCatalogue() {
        // The manager has to go first, because the history needs the finished count to hold a
        // record for each object index.
        manager->Init();
        history->Init(manager->GetTotalObjectCount());
    }

    // Owns the objects behind the two pointers below, which are set in SetUp and valid only while
    // this engine lives.
    Platform::Engine engine;
    InfiniteGenerator::InfiniteObjectHistory* history = nullptr;
    InfiniteGenerator::InfiniteObjectManager* manager = nullptr;
};

} // namespace Velmora::TrackTest
