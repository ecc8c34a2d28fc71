/*
 * Checks the small components that move or label things around the race: followers of the camera,
 * movers and spinners, the tilt object, the 3D texts that mirror dashboard texts, and the
 * kinematic traffic mover. The tests set up objects, step the engine a counted number of frames
 * and compare transforms or texts with the expected values. Input settings are shared beyond one
 * test, so the tilt test restores them at its end.
 */
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Mathf.h"

#include "platform/physics/Rigidbody.h"
#include "platform/widgets/Input.h"
#include "platform/widgets/Text.h"
#include "platform/widgets/TextMesh.h"
#include "race/aaa.h"
#include "race/dragon.h"
#include "race/fenykovet.h"
#include "race/gear.h"
#include "race/kerek.h"
#include "race/rotatepower.h"
#include "race/rpm.h"
#include "race/sky.h"
#include "race/textmesh.h"

#include <gtest/gtest.h>

using namespace Velmora::Platform;
using namespace Velmora::Game;

namespace {

constexpr float Dt = 0.02f;

struct Scenery : ::testing::Test {
    Engine engine;
    // Counts frames, not seconds: Run(50) is one second at Dt.
    void Run(int frames) {
        for (int i = 0; i < frames; ++i) engine.Step(Dt);
    }
};

TEST_F(Scenery, FollowersTrackTheCameraAlongTheRoad) {
    auto* cam = GameObject::Create("Main Camera");
    cam->transform().SetPosition({3, 4, 50});
    auto* light = GameObject::Create("light")->AddComponent<fenykovet>();
    light->transform().SetPosition({-7, 30, 0});
    light->cam = &cam->transform();
    auto* dome = GameObject::Create("sky")->AddComponent<sky>();
    dome->transform().SetPosition({10, 10, 10});
    dome->cam = cam;
    // Going back to -3 shows that the followers also move backwards.
    for (float z : {50.0f, 812.5f, -3.0f}) {
        cam->transform().SetPosition({3, 4, z});
        Run(1);
        // The light keeps its own x and y and stays 100 ahead of the camera, while the sky gives
        // up its x and y for 0 and takes the camera's z.
        EXPECT_EQ(light->transform().position(), (Vector3{-7, 30, z + 100}));
        EXPECT_EQ(dome->transform().position(), (Vector3{0, 0, z}));
    }
}

TEST_F(Scenery, MoversAndSpinnersFollowFrameTime) {
    auto* wheel = GameObject::Create("kerek")->AddComponent<kerek>();
    wheel->speed = 12;
    wheel->transform().SetPosition({1, 0, 5});
    wheel->transform().SetEulerAngles({0, 90, 0}); // moves along world z whatever its heading
    auto* spin = GameObject::Create("pickup")->AddComponent<rotatepower>();
    spin->transform().SetEulerAngles({90, 0, 0}); // tipped over: it turns about its own up, not the world's
    Quaternion start = spin->transform().rotation();
    Run(50); // one second
    EXPECT_NEAR(wheel->transform().position().z, 5 + 12, 1e-3);
    EXPECT_NEAR(wheel->transform().position().x, 1, 1e-5);
    // Multiplying on the right turns about the object's own axis; the turn is -50 degrees in one
    // second.
    Quaternion expected = start * Quaternion::Euler(0, -50, 0);
    EXPECT_NEAR(Quaternion::Angle(spin->transform().rotation(), expected), 0, 0.05);
    engine.timeScale = 0;
    Run(10);
    EXPECT_NEAR(wheel->transform().position().z, 17, 1e-3) << "paused time moves nothing";
}

TEST_F(Scenery, TiltObjectFollowsTheSidewaysAcceleration) {
    struct Case {
        float x;
        float roll; // signed degrees
    };
    Input::tiltEmulation().enabled = false; // the sensor itself, not keys standing in for it
    // Roll is -100 degrees per unit of sideways acceleration, so 0.1 gives -10 and -0.25 gives 25;
    // the pitch stays at 20.
    for (Case c : {Case{0, 0}, Case{0.1f, -10}, Case{-0.25f, 25}}) {
        SCOPED_TRACE(c.x);
        auto* tilt = GameObject::Create("tilt")->AddComponent<aaa>();
        tilt->transform().SetEulerAngles({0, 0, 60});
        Input::InjectAcceleration({c.x, -1, 0});
        Run(1);
        Quaternion wanted = Quaternion::Euler(20, 0, c.roll);
        float first = Quaternion::Angle(tilt->transform().rotation(), wanted);
        float before = Quaternion::Angle(Quaternion::Euler(0, 0, 60), wanted);
        // A fifth of the angle is left after one frame, so the 30 further frames below shrink it
        // to almost nothing.
        EXPECT_NEAR(first, before * 0.2f, 0.5f) << "80 % of the way in one frame";
        Run(30);
        Vector3 e = tilt->transform().eulerAngles();
        EXPECT_NEAR(e.x, 20, 0.01);
        EXPECT_NEAR(Mathf::DeltaAngle(0, e.y), 0, 0.01);
        // Euler angles may come back as 350 for -10, so the signed difference from 0 is compared.
        EXPECT_NEAR(Mathf::DeltaAngle(0, e.z), c.roll, 0.01);
        Destroy(&tilt->gameObject());
    }
    Input::ResetToDefaults();
}

TEST_F(Scenery, DashboardTextsAreMirroredInto3DTextEveryFrame) {
    auto source = [](const char* name, const char* tag, const char* text) {
        auto* go = GameObject::Create(name);
        go->tag = tag;
        go->AddComponent<Text>()->text = text;
        return go;
    };
    // The gear and rpm mirrors find their sources by the tags gear and Finish; the speed text has
    // no such tag and is assigned through obj.
    GameObject* gearText = source("Gear", "gear", "3");
    GameObject* rpmText = source("Rpm", "Finish", "4100");
    GameObject* speedText = source("Speed", "Untagged", "96");
    auto* g = GameObject::Create("gear3d")->AddComponent<gear>();
    auto* r = GameObject::Create("rpm3d")->AddComponent<rpm>();
    auto* t = GameObject::Create("speed3d")->AddComponent<textmesh>();
    t->obj = speedText;
    TextMesh* meshes[3];
    Component* owners[3] = {g, r, t};
    for (int i = 0; i < 3; ++i) meshes[i] = owners[i]->gameObject().AddComponent<TextMesh>();
    Run(1);
    EXPECT_EQ(g->obj2.Get(), gearText);
    EXPECT_EQ(r->obj2.Get(), rpmText);
    EXPECT_EQ(meshes[0]->text, "3");
    EXPECT_EQ(meshes[1]->text, "4100");
    EXPECT_EQ(meshes[2]->text, "96");
    // New texts after the first frame show that the copy is repeated and not made once at the
    // start.
    gearText->GetComponent<Text>()->text = "4";
    rpmText->GetComponent<Text>()->text = "2900";
    speedText->GetComponent<Text>()->text = "131";
    Run(1);
    EXPECT_EQ(meshes[0]->text, "4");
    EXPECT_EQ(meshes[1]->text, "2900");
    EXPECT_EQ(meshes[2]->text, "131");
}

TEST_F(Scenery, DragonDrivesItsBodyForwardEachPhysicsStep) {
    auto* go = GameObject::Create("traffic");
    go->transform().SetPosition({-1.75f, 0, 300});
    auto* body = go->AddComponent<Rigidbody>();
    // Kinematic and without gravity, the body moves only as dragon drives it, so y must stay 0.
    body->SetKinematic(true);
    body->SetUseGravity(false);
    go->AddComponent<dragon>()->speed = 20;
    Run(5);
    // Measuring from here leaves the start-up frames out of the distance.
    float z0 = go->transform().position().z;
    EXPECT_GT(z0, 300);
    Run(50); // one second of physics steps at the default 0.02 s
    Vector3 p = go->transform().position();
    EXPECT_NEAR(p.z - z0, 20, 0.41) << "within one step of 0.4";
    EXPECT_NEAR(p.x, -1.75f, 1e-4);
    EXPECT_NEAR(p.y, 0, 1e-4);
}

} // namespace
