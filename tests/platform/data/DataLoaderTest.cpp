/*
 * Loads scenes and templates from JSON text held in the tests and checks both the objects built
 * and the problems reported. A scene comes back owned by the caller, while templates are kept in
 * the engine and found by name when a scene places or refers to them. A template library can be
 * built whole, or read first and built piece by piece as scenes use it, and the problems reported
 * must match either way. Problems gather in a DataReport with file, line, column and JSON path.
 * The JsonNames tests hold the quick name scan of JsonDocument to its full parser.
 */
#include "DataTestTypes.h"

#include "platform/core/Engine.h"
#include "platform/core/Layers.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/data/DataLoader.h"
#include "platform/data/DataReport.h"
#include "platform/data/JsonDocument.h"
#include "platform/data/SceneList.h"
#include "platform/data/SceneWriter.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Velmora::Platform;
using namespace DataTest;

namespace {

struct DataLoading : ::testing::Test {
    Engine engine;
    // Load and Templates write into this one report, so a test that counts problems or reads the
    // first one after earlier failures replaces it with an empty DataReport first.
    DataReport report;
    LogCapture capture;

    // Passes no SceneList, so there is no project table to check tags against, and no template
    // files, so templates must already be in the engine.
    std::unique_ptr<Scene> Load(const std::string& text) {
        return DataLoader::LoadSceneText(engine, "test.json", text, "Test", 0, nullptr, report);
    }
    bool Templates(const std::string& text, const std::string& file = "templates.json") {
        return DataLoader::LoadTemplateTexts(engine, {{file, text}}, nullptr, report);
    }
    // Looks at template roots only, not at their children, and gives null when none has that name;
    // the tests use that to show a template was not built.
    GameObject* Template(const std::string& name) {
        for (GameObject* root : engine.Templates().Roots())
            if (root->name == name) return root;
        return nullptr;
    }
};

// For unit quaternions the dot product is the cosine of half the angle between the two turns. It
// is flat near 1, so 1e-5 still lets through a difference of about half a degree.
void ExpectNear(Quaternion a, Quaternion b) {
    // q and -q are the same turn.
    float dot = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    EXPECT_NEAR(std::fabs(dot), 1.0f, 1e-5f);
}

// Builds a scene in code, writes it, loads the text and compares field by field. The references
// are the delicate part: they are pointers in memory but names and paths in the file. One to an
// object must come back as the matching object of the loaded scene, not of the original, and one
// to a template as the same template.
TEST_F(DataLoading, EveryFieldKindSurvivesWritingAndLoading) {
    // Both templates must be in the engine before Load, which finds them there by name; the loaded
    // references then equal these very pointers.
    GameObject* coin = engine.Templates().CreateObject("Coin");
    GameObject* gem = engine.Templates().CreateObject("Gem");
    Scene original("Original");
    GameObject* a = original.CreateObject("A");
    GameObject* b = original.CreateObject("B");
    GameObject* child = original.CreateObject("Child", &b->transform());
    a->tag = "Player";
    a->SetLayer(Layers::NameToLayer("Wall"));
    child->SetActive(false);
    child->transform().SetLocalPosition({1, 2, 3});
    child->transform().SetLocalEulerAngles({10, 20, 30});
    child->transform().SetLocalScale({2, 2, 2});
    auto* p = a->AddComponent<DataProbe>();
    auto* q = child->AddComponent<DataProbe>();
    // A second probe on the same object, told apart by its label. A reference to a component names
    // only the object, and peer comes back as the first probe there, which is why q is made before
    // this one.
    child->AddComponent<DataProbe>()->label = "second";
    p->flag = true;
    p->count = -42;
    p->lanes = 3;
    // 0.1 has no exact binary value, and the check after loading asks for equality, so the digits
    // written must be enough to give back the same float.
    p->speed = 0.1f;
    p->label = "h\u00e9llo \"quoted\"";
    p->mood = Mood::Angry;
    p->v2 = {1.5f, -2};
    p->v3 = {3, 4, 5};
    p->turn = Quaternion::Euler(0, 90, 0);
    p->tint = {0.25f, 0.5f, 0.75f, 0.5f};
    p->target = child;
    p->peer = q;
    p->segment = {10, 2, {1, 2, 3}};
    p->segments = {{0, 1, {}}, {100, 3, {7}}};
    p->templates = {coin, gem, coin};
    p->points = {{1, 1, 1}, {2, 2, 2}};
    p->moods = {Mood::Angry, Mood::Calm};
    p->weights = {0, 0.5f, 1};
    p->SetEnabled(false);

    std::string text = SceneWriter::WriteScene(original);
    auto loaded = Load(text);
    ASSERT_TRUE(loaded) << report.ToString() << text;
    GameObject* la = loaded->FindPath("A");
    GameObject* lchild = loaded->FindPath("B/Child");
    ASSERT_TRUE(la && lchild);
    EXPECT_EQ(la->tag, "Player");
    EXPECT_EQ(Layers::LayerToName(la->layer()), "Wall");
    EXPECT_FALSE(lchild->activeSelf());
    EXPECT_EQ(lchild->transform().localPosition(), Vector3(1, 2, 3));
    ExpectNear(lchild->transform().localRotation(), Quaternion::Euler(10, 20, 30));
    EXPECT_EQ(lchild->transform().localScale(), Vector3(2, 2, 2));

    auto* lp = la->GetComponent<DataProbe>();
    ASSERT_TRUE(lp);
    EXPECT_FALSE(lp->enabled());
    EXPECT_TRUE(lp->flag);
    EXPECT_EQ(lp->count, -42);
    EXPECT_EQ(lp->lanes, 3);
    EXPECT_EQ(lp->speed, 0.1f);
    EXPECT_EQ(lp->label, p->label);
    EXPECT_EQ(lp->mood, Mood::Angry);
    EXPECT_EQ(lp->v2, Vector2(1.5f, -2));
    EXPECT_EQ(lp->v3, Vector3(3, 4, 5));
    ExpectNear(lp->turn, p->turn);
    EXPECT_EQ(lp->tint, p->tint);
    EXPECT_EQ(lp->target.Get(), lchild);
    std::vector<DataProbe*> probes;
    lchild->GetComponents(probes);
    ASSERT_EQ(probes.size(), 2u);
    EXPECT_EQ(probes[1]->label, "second");
    EXPECT_EQ(lp->peer.Get(), probes[0]);
    EXPECT_EQ(lp->segment.start, 10);
    EXPECT_EQ(lp->segment.steps, (std::vector<int>{1, 2, 3}));
    ASSERT_EQ(lp->segments.size(), 2u);
    EXPECT_EQ(lp->segments[1].start, 100);
    EXPECT_EQ(lp->segments[1].steps, std::vector<int>{7});
    ASSERT_EQ(lp->templates.size(), 3u);
    EXPECT_EQ(lp->templates[0].Get(), coin);
    EXPECT_EQ(lp->templates[1].Get(), gem);
    EXPECT_EQ(lp->templates[2].Get(), coin);
    EXPECT_EQ(lp->points, p->points);
    EXPECT_EQ(lp->moods, p->moods);
    EXPECT_EQ(lp->weights, p->weights);
    // And writing the loaded scene gives the same file.
    EXPECT_EQ(SceneWriter::WriteScene(*loaded), text);
}

TEST_F(DataLoading, DesignerShorthandsAndDefaults) {
    // An eight digit colour is read as red, green, blue, alpha: ff and 80 give 1 for red and
    // 128/255 for green, and the last 80 gives 128/255 for alpha. Three numbers for turn are taken
    // as angles, in place of four quaternion values. A list under a component name adds one
    // component per entry, in the order of the list.
    auto scene = Load(R"({
      "objects": [
        { "name": "A", "components": {
            "DataProbe": { "tint": "#ff800080", "turn": [0, 180, 0] },
            "DataMarker": [ {}, { "enabled": false } ] } },
        { "name": "B" }
      ]})");
    ASSERT_TRUE(scene) << report.ToString();
    auto* p = scene->FindPath("A")->GetComponent<DataProbe>();
    EXPECT_NEAR(p->tint.r, 1, 1e-6);
    EXPECT_NEAR(p->tint.g, 128 / 255.0f, 1e-6);
    EXPECT_NEAR(p->tint.a, 128 / 255.0f, 1e-6);
    // Fields not written keep the declared defaults.
    EXPECT_EQ(p->speed, 1);
    EXPECT_EQ(p->lanes, 1);
    std::vector<DataMarker*> markers;
    scene->FindPath("A")->GetComponents(markers);
    ASSERT_EQ(markers.size(), 2u);
    EXPECT_TRUE(markers[0]->enabled());
    EXPECT_FALSE(markers[1]->enabled());
    EXPECT_EQ(scene->Roots().size(), 2u);
}

struct BadFile {
    const char* text;
    const char* message;
    int line; // 0: not checked
    // Null marks a text that must load; an empty string means the path is not checked.
    const char* path;
};

TEST_F(DataLoading, BadScenesAreRefusedWithWhereAndWhat) {
    // The two peer cases show the rule for component references: naming A, which has a DataProbe,
    // loads, while naming B, which has none, is refused. Whole numbers must fit an int, and
    // 3000000000 is over 2147483647; 1e300 is over the float limit of about 3.4e38. A path must
    // lead to one object: with two roots named B, a reference to "B" is refused and not settled by
    // taking the first.
    const BadFile cases[] = {
        {"{\n  \"objects\": [\n    { \"name\": \"A\", }\n  ]\n}", "not valid JSON", 3, ""},
        {"", "not valid JSON", 1, ""},
        {"[]", "expected an object with \"objects\"", 1, ""},
        {R"({"objects": [], "extra": 1})", "unknown key \"extra\"", 1, "/extra"},
        {"{\"objects\": [\n {\"name\": \"A\", \"components\": {\"Nope\": {}}}]}",
         "unknown component type \"Nope\"", 2, "/objects/0/components/Nope"},
        {"{\"objects\": [\n {\"name\": \"A\",\n \"components\": {\"DataProbe\": {\"speeed\": 1}}}]}",
         "DataProbe has no field \"speeed\" (fields: enabled, flag, count, lanes, speed, label, mood, v2, "
         "v3, turn, tint, "
         "target, peer, segment, segments, templates, points, moods, weights); did you mean \"speed\"?",
         3, "/objects/0/components/DataProbe/speeed"},
        {R"({"objects": [{"name": "A", "components": {"DataProbe": {"speed": "fast"}}}]})",
         "expected a number, found \"fast\"", 1, "/objects/0/components/DataProbe/speed"},
        {R"({"objects": [{"name": "A", "components": {"DataProbe": {"count": 1.5}}}]})",
         "expected a whole number, found 1.5", 1, ""},
        {R"({"objects": [{"name": "A", "components": {"DataProbe": {"count": 3000000000}}}]})", "fits an int",
         1, ""},
        {R"({"objects": [{"name": "A", "components": {"DataProbe": {"speed": 1e300}}}]})", "fits a float", 1,
         ""},
        {R"({"objects": [{"name": "A", "components": {"DataProbe": {"mood": "Happy"}}}]})",
         "expected a Mood (Calm, Angry), found \"Happy\"", 1, "/objects/0/components/DataProbe/mood"},
        {R"({"objects": [{"name": "A", "components": {"DataProbe": {"lanes": 4}}}]})",
         "expected a whole number from 1 to 3, found 4", 1, ""},
        {R"({"objects": [{"name": "A", "components": {"DataProbe": {"weights": [0.5, 2]}}}]})",
         "expected a number from 0 to 1, found 2", 1, "/objects/0/components/DataProbe/weights/1"},
        {R"({"objects": [{"name": "A", "components": {"DataProbe": {"v3": [1, 2]}}}]})", "expected [x, y, z]",
         1, ""},
        {R"({"objects": [{"name": "A", "components": {"DataProbe": {"tint": "red"}}}]})", "expected a colour",
         1, ""},
        {R"({"objects": [{"name": "A", "components": {"DataProbe": {"segment": {"stat": 1}}}}]})",
         "Segment has no field \"stat\"", 1, "/objects/0/components/DataProbe/segment/stat"},
        {R"({"objects": [{"name": "A", "components": {"DataProbe": {"target": "B"}}}]})",
         "expected null, {\"object\": \"Path/To/Object\"} or {\"template\": \"Name\"}", 1, ""},
        {"{\"objects\": [{\"name\": \"A\",\n \"components\": {\"DataProbe\": {\"target\": {\"object\": "
         "\"A/Nowhere\"}}}}]}",
         "no object at \"A/Nowhere\"", 2, "/objects/0/components/DataProbe/target/object"},
        {R"({"objects": [{"name": "A", "components": {"DataProbe": {"templates": [{"template": "Ghost"}]}}}]})",
         "no template named \"Ghost\"", 1, "/objects/0/components/DataProbe/templates/0/template"},
        {R"({"objects": [{"name": "A", "components": {"DataProbe": {"peer": {"object": "A"}}}}, {"name": "B"}]})",
         "", 0, nullptr},
        {R"({"objects": [{"name": "A", "components": {"DataProbe": {"peer": {"object": "B"}}}}, {"name": "B"}]})",
         "object \"B\" has no DataProbe component", 1, "/objects/0/components/DataProbe/peer"},
        {R"({"objects": [{"name": "A", "components": {"DataProbe": {"target": {"object": "B"}}}}, {"name": "B"},
             {"name": "B"}]})",
         "2 objects are at \"B\"", 1, ""},
        {R"({"objects": [{"template": "Ghost"}]})", "no template named \"Ghost\"", 1, "/objects/0/template"},
        {R"({"objects": [{"name": "A", "layer": "Lava"}]})", "expected a layer name", 1, "/objects/0/layer"},
        {R"({"objects": [{"name": "A", "active": 1}]})", "expected true or false, found 1", 1,
         "/objects/0/active"},
        {R"({"objects": [{"name": "A", "position": [0, "up", 0]}]})", "expected a number, found \"up\"", 1,
         "/objects/0/position/1"},
        {R"({"objects": [{"name": "A", "colour": 1}]})", "unknown key \"colour\"", 1, ""},
        {R"({"objects": [{"tag": "x"}]})", "an object needs a \"name\"", 1, "/objects/0"},
        {R"({"objects": [{"name": "A", "components": {"Transform": {}}}]})", "the transform is set with", 1,
         ""},
        {R"({"objects": [{"name": "A", "children": {}}]})", "expected a list of objects", 1, ""},
        {R"({"objects": [{"name": "A", "components": {"DataProbe": 3}}]})",
         "expected an object of DataProbe fields", 1, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        report = DataReport();
        auto scene = Load(c.text);
        if (!c.path) {
            EXPECT_TRUE(scene) << report.ToString();
            continue;
        }
        EXPECT_FALSE(scene);
        ASSERT_FALSE(report.ok());
        EXPECT_TRUE(report.Contains(c.message)) << report.ToString();
        const DataProblem& p = report.problems().front();
        EXPECT_EQ(p.file, "test.json");
        if (c.line) {
            EXPECT_EQ(p.line, c.line) << report.ToString();
        }
        if (*c.path) {
            EXPECT_EQ(p.path, c.path) << report.ToString();
        }
    }
    // A refused scene never reaches the engine.
    EXPECT_EQ(engine.ActiveScene().objects().size(), 0u);
}

TEST_F(DataLoading, ProblemsGiveLineAndColumn) {
    // Lines and columns count from 1 and point at the value, not the key: on the third line three
    // spaces, "active", a colon and a space fill columns 1 to 13, so "yes" starts at 14.
    auto scene = Load("{\"objects\": [\n  {\"name\": \"A\",\n   \"active\": \"yes\"}]}");
    ASSERT_FALSE(scene);
    ASSERT_EQ(report.size(), 1u);
    EXPECT_EQ(report.problems()[0].ToString(),
              "test.json:3:14: /objects/0/active: expected true or false, found \"yes\"");
}

TEST_F(DataLoading, DeepNestingIsRefusedNotRecursed) {
    // The label's outermost list is already at level 5: the top object is 0, then come the objects
    // list, the object, its components and DataProbe. The limit of 128 is therefore passed at the
    // 125th of the 5000 brackets.
    std::string text = "{\"objects\": [{\"name\": \"A\", \"components\": {\"DataProbe\": {\"label\": " +
                       std::string(5000, '[') + std::string(5000, ']') + "}}}]}";
    EXPECT_FALSE(Load(text));
    EXPECT_TRUE(report.Contains("nested more than 128 levels deep"));
}

TEST_F(DataLoading, NestingIsCountedByValuesNotBrackets) {
    // The top object is level 0; the comment's outermost list, at column 28, level 1.
    auto comment = [](int lists, const std::string& inner) {
        return "{\"objects\": [], \"comment\": " + std::string(lists, '[') + inner + std::string(lists, ']') +
               "}";
    };
    // With 127 lists a 1 inside them is at level 128 and passes; with 128 lists it is at 129 and
    // fails. An empty object inside 127 lists passes too, but a member of that object would be at
    // 129. In the last case the brackets are text in a string, and the escaped quote between them
    // must not end it.
    const struct {
        std::string text;
        bool good;
    } cases[] = {
        {comment(128, ""), true},
        {comment(129, ""), false},
        {comment(127, "1"), true},
        {comment(128, "1"), false},
        {comment(127, "{}"), true},
        {comment(127, "{\"a\": 1}"), false},
        {"{\"objects\": [], \"comment\": \"" + std::string(300, '[') + "\\\"" + std::string(300, '{') + "\"}",
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 60));
        report = DataReport();
        EXPECT_EQ(Load(c.text) != nullptr, c.good) << report.ToString();
        EXPECT_EQ(report.Contains("nested more than 128 levels deep"), !c.good) << report.ToString();
    }
    Load(comment(200, ""));
    // Level n sits at column 27 + n, so level 129, the first beyond the limit, is at 156.
    EXPECT_EQ(report.problems().back().column, 28 + 128) << "placed at the first value too deep";
}

// Car contains copies of Wheel, and Wheel only refers back to Car. A reference is not a part, so
// this ring is allowed, whereas templates that contain each other are refused in
// TemplateIncludingItselfIsRefused.
TEST_F(DataLoading, TemplatesPlacedAndReferencedAcrossFiles) {
    // File order does not matter: Car places Wheel before Wheel's file is read.
    bool ok = DataLoader::LoadTemplateTexts(engine,
                                            {{"a.json", R"({"templates": [
            {"name": "Car", "components": {"DataMarker": {"self": {"object": "Car"}, "child": {"object": "Car/Front"}}},
             "children": [{"template": "Wheel", "name": "Front", "position": [0, 0, 1]},
                          {"template": "Wheel", "name": "Back", "position": [0, 0, -1],
                           "components": {"DataProbe": {"speed": 9}}}]}]})"},
                                             {"b.json", R"({"templates": [
            {"name": "Wheel", "components": {"DataProbe": {"speed": 2, "templates": [{"template": "Car"}, {"template": "Wheel"}],
                                                           "target": {"object": "Wheel/Hub"}}},
             "children": [{"name": "Hub"}]}]})"}},
                                            nullptr, report);
    ASSERT_TRUE(ok) << report.ToString();
    GameObject* car = Template("Car");
    GameObject* wheel = Template("Wheel");
    ASSERT_TRUE(car && wheel);
    auto* front = car->transform().Find("Front")->gameObject().GetComponent<DataProbe>();
    auto* back = car->transform().Find("Back")->gameObject().GetComponent<DataProbe>();
    EXPECT_EQ(front->speed, 2);
    EXPECT_EQ(back->speed, 9);
    std::vector<DataProbe*> backProbes;
    car->transform().Find("Back")->gameObject().GetComponents(backProbes);
    EXPECT_EQ(backProbes.size(), 1u) << "a placed template's component is adjusted, not added again";
    // The copy's references into its own tree point at the copy; those to templates stay.
    EXPECT_EQ(front->target.Get(), &car->transform().Find("Front/Hub")->gameObject());
    ASSERT_EQ(front->templates.size(), 2u);
    EXPECT_EQ(front->templates[0].Get(), car);
    // A template naming itself means, in each copy, that copy (as Instantiate maps every reference
    // into the copied tree).
    EXPECT_EQ(front->templates[1].Get(), &front->gameObject());
    EXPECT_EQ(wheel->GetComponent<DataProbe>()->templates[1].Get(), wheel);
    auto* marker = car->GetComponent<DataMarker>();
    // self and child were both written as an "object" path that starts at the template's own name;
    // the field's type decides whether the object or a component on it is stored.
    EXPECT_EQ(marker->self.Get(), marker);
    EXPECT_EQ(marker->child.Get(), &car->transform().Find("Front")->gameObject());

    // A scene places the car: its references follow into the scene copy.
    auto scene = Load(R"({"objects": [{"template": "Car", "name": "Mine"},
        {"name": "Driver", "components": {"DataProbe": {"target": {"object": "Mine/Back/Hub"}, "peer": {"template": "Wheel"}}}}]})");
    ASSERT_TRUE(scene) << report.ToString();
    GameObject* mine = scene->FindPath("Mine");
    ASSERT_TRUE(mine);
    auto* copyMarker = mine->GetComponent<DataMarker>();
    EXPECT_EQ(copyMarker->self.Get(), copyMarker);
    EXPECT_EQ(copyMarker->child.Get(), scene->FindPath("Mine/Front"));
    auto* copyFront = scene->FindPath("Mine/Front")->GetComponent<DataProbe>();
    // In the template, this reference of Front meant the template Car, which lies outside Wheel
    // but is the root of the tree copied here. Placing Car therefore maps it to Mine.
    EXPECT_EQ(copyFront->templates[0].Get(), mine);
    EXPECT_EQ(scene->FindPath("Mine/Front")->GetComponent<DataProbe>()->target.Get(),
              scene->FindPath("Mine/Front/Hub"));
    auto* driver = scene->FindPath("Driver")->GetComponent<DataProbe>();
    EXPECT_EQ(driver->target.Get(), scene->FindPath("Mine/Back/Hub"));
    // Driver is not part of a copied tree, so its reference stays with the template itself.
    EXPECT_EQ(driver->peer.Get(), wheel->GetComponent<DataProbe>());
    // Templates themselves never change.
    EXPECT_EQ(Template("Car")->transform().childCount(), 2);
}

TEST_F(DataLoading, TemplateIncludingItselfIsRefused) {
    // A and B go round through children, Self through its own template key, and the message gives
    // the whole chain. Fine has no part in a ring and is still built, although the call as a whole
    // returns false.
    bool ok = DataLoader::LoadTemplateTexts(engine, {{"loop.json", R"({"templates": [
            {"name": "A", "children": [{"template": "B"}]},
            {"name": "B", "children": [{"template": "A"}]},
            {"name": "Self", "template": "Self"},
            {"name": "Fine"}]})"}},
                                            nullptr, report);
    EXPECT_FALSE(ok);
    EXPECT_TRUE(report.Contains("template \"A\" includes itself (A -> B -> A)")) << report.ToString();
    EXPECT_TRUE(report.Contains("template \"Self\" includes itself (Self -> Self)")) << report.ToString();
    EXPECT_FALSE(Template("A"));
    EXPECT_FALSE(Template("B"));
    EXPECT_FALSE(Template("Self"));
    EXPECT_TRUE(Template("Fine"));
}

TEST_F(DataLoading, BadTemplateFilesAreReported) {
    EXPECT_FALSE(Templates(R"({"templates": [{"name": "A"}, {"name": "A"}]})"));
    EXPECT_TRUE(report.Contains("there is already a template named \"A\""));
    EXPECT_FALSE(Templates(R"({"templates": [{"children": []}]})"));
    EXPECT_TRUE(report.Contains("a template needs a \"name\""));
    EXPECT_FALSE(Templates(R"({"objects": []})"));
    EXPECT_TRUE(report.Contains("expected an object with \"templates\""));
    // lanes runs from 1 to 3, so 0 is refused, and with it the whole template: no half-filled
    // Broken is left for scenes to find.
    EXPECT_FALSE(
        Templates(R"({"templates": [{"name": "Broken", "components": {"DataProbe": {"lanes": 0}}}]})"));
    EXPECT_FALSE(Template("Broken"));
}

// Template files read for scenes to build from: each template is built when a scene first uses it.
struct TemplatesOnUse : DataLoading {
    std::shared_ptr<TemplateFiles> files;
    // Takes no engine, so what is read is tied to none and the same files can serve several
    // engines.
    void Read(std::vector<DataLoader::FileText> texts) {
        files = DataLoader::ReadTemplateTexts(std::move(texts), report);
    }
    // Loads a scene with one object that places the template, and so has it built if it is not
    // there yet. The object is given no name of its own and takes the template's.
    std::unique_ptr<Scene> Use(const std::string& name) {
        return DataLoader::LoadSceneText(engine, "scene.json",
                                         R"({"objects": [{"template": ")" + name + "\"}]}", "S", 0, nullptr,
                                         report, files.get());
    }
};

TEST_F(TemplatesOnUse, OnlyWhatASceneUsesIsBuiltAcrossFilesAndOrder) {
    // Car needs Wheel twice over, as a child and through peer, although Wheel stands in a later
    // file. Loop includes itself, yet that is not reported here: reading checks names, not what
    // the templates contain.
    Read({{"a.json", R"({"templates": [
            {"name": "Car", "children": [{"template": "Wheel", "name": "Front"}],
             "components": {"DataProbe": {"peer": {"template": "Wheel"}}}},
            {"name": "Loop", "template": "Loop"}]})"},
          {"b.json", R"({"comment": "wheels", "templates": [
            {"name": "Wheel", "components": {"DataProbe": {"speed": 2}}},
            {"name": "Spare", "template": "Wheel"}]})"}});
    ASSERT_TRUE(report.ok()) << report.ToString();
    EXPECT_TRUE(engine.Templates().Roots().empty()) << "nothing is built before it is needed";
    auto scene = Use("Car");
    ASSERT_TRUE(scene) << report.ToString();
    ASSERT_TRUE(Template("Car") && Template("Wheel"));
    EXPECT_FALSE(Template("Spare"));
    EXPECT_FALSE(Template("Loop"));
    EXPECT_EQ(Template("Car")->GetComponent<DataProbe>()->peer.Get(),
              Template("Wheel")->GetComponent<DataProbe>());
    EXPECT_EQ(scene->FindPath("Car/Front")->GetComponent<DataProbe>()->speed, 2);
    // A second scene takes what is built and builds no copy of it.
    ASSERT_TRUE(Use("Spare")) << report.ToString();
    // Spare is built from the Wheel already there, so the roots go from two to three: Car, Wheel
    // and Spare.
    EXPECT_EQ(engine.Templates().Roots().size(), 3u);
    // Building the rest reports the rest's problems.
    EXPECT_FALSE(DataLoader::BuildTemplates(engine, *files, nullptr, report));
    EXPECT_TRUE(report.Contains("template \"Loop\" includes itself (Loop -> Loop)")) << report.ToString();
    EXPECT_EQ(engine.Templates().Roots().size(), 3u);
    // Another engine builds its own.
    {
        Engine other;
        // report still holds the problem of Loop from above, and the load succeeds all the same:
        // the returned scene tells the outcome, not report.ok(). Car and the Wheel it needs are
        // what gets built here.
        EXPECT_TRUE(DataLoader::LoadSceneText(other, "scene.json", R"({"objects": [{"template": "Car"}]})",
                                              "S", 0, nullptr, report, files.get()));
        EXPECT_EQ(other.Templates().Roots().size(), 2u);
    }
}

TEST_F(TemplatesOnUse, ATemplatesProblemsAreReportedWhenItIsUsed) {
    // Odd is faulty beside Fine in one file, and Broken beside Spare in another, so a problem must
    // stay with its template and not spread to the file. Text that is not JSON costs the whole
    // file its templates.
    const std::vector<DataLoader::FileText> texts = {
        {"good.json", R"({"templates": [{"name": "Fine"}, {"name": "Odd", "active": "yes"}]})"},
        {"broken.json", "{\"templates\": [{\"name\": \"Spare\"},\n  {\"name\": \"Broken\",\n"
                        "   \"components\": {\"DataProbe\": {\"lanes\": 0, \"mood\": \"Happy\"}}}]}"},
        // Not JSON: reported when read, and none of its templates is there.
        {"bad.json", "{\"templates\": [{\"name\": \"Bad\"},\n  {\"name\": \"Worse\", \"active\": tru}]}"}};
    Read(texts);
    // Column 34 is the brace after tru, where the parser finds that the word cannot become true.
    EXPECT_EQ(report.ToString(), "bad.json:2:34: not valid JSON: syntax error while parsing value - invalid "
                                 "literal; last read: '\"active\": tru}'\n");
    report = DataReport();
    ASSERT_TRUE(Use("Fine")) << report.ToString();
    EXPECT_TRUE(report.ok()) << "a template not used is not looked at: " << report.ToString();

    // The scene's own line only says that Broken has problems; the causes, lanes and mood, are
    // reported beside it at their places in broken.json, which makes the three problems counted
    // below.
    EXPECT_FALSE(Use("Broken"));
    EXPECT_TRUE(
        report.Contains("scene.json:1:27: /objects/0/template: template \"Broken\" has problems of its own"))
        << report.ToString();
    EXPECT_FALSE(Template("Broken"));
    EXPECT_TRUE(Template("Fine"));
    // Each problem placed in its file just as a load of the whole library places it.
    Engine other;
    DataReport whole;
    DataLoader::LoadTemplateTexts(other, texts, nullptr, whole);
    std::vector<std::string> broken;
    // The whole library also reports Odd and bad.json, so only the lines of broken.json are kept
    // for the comparison.
    for (const DataProblem& p : whole.problems()) {
        if (p.file == "broken.json") broken.push_back(p.ToString());
    }
    ASSERT_EQ(broken.size(), 2u) << whole.ToString();
    EXPECT_EQ(broken[0], "broken.json:3:42: /templates/1/components/DataProbe/lanes: expected a whole number "
                         "from 1 to 3, found 0");
    for (const std::string& line : broken) EXPECT_TRUE(report.Contains(line)) << report.ToString();
    EXPECT_EQ(report.size(), 3u) << report.ToString();

    report = DataReport();
    // Bad itself is well formed, but its file did not parse, so it counts as an unknown name and
    // not as a template with problems.
    EXPECT_FALSE(Use("Bad"));
    EXPECT_TRUE(report.Contains("/objects/0/template: no template named \"Bad\"")) << report.ToString();
}

TEST_F(TemplatesOnUse, NamesAreCheckedWhenReadAndTheFirstOfTwoIsKept) {
    // Three files claim the name Twice and the first in list order keeps it. A repeated name is
    // reported at the name's value and a missing one at the object's opening brace: in c.json
    // these are columns 25 and 35.
    const std::vector<DataLoader::FileText> texts = {
        {"a.json", R"({"templates": [{"name": "Twice", "components": {"DataProbe": {"speed": 1}}}]})"},
        {"b.json",
         "{\"templates\": [\n  {\"name\": \"Other\"},\n  {\"components\": {}, \"name\": \"Twice\"}]}"},
        // Laid out so that only parsing tells its names: reported at once.
        {"c.json", "{\"templates\": [{\"name\": \"Twice\"}, {\"children\": []}]}"},
        {"d.json", "{ nope"}};
    Read(texts);
    EXPECT_TRUE(
        report.Contains("b.json:3:30: /templates/1/name: there is already a template named \"Twice\""))
        << report.ToString();
    EXPECT_TRUE(
        report.Contains("c.json:1:25: /templates/0/name: there is already a template named \"Twice\""))
        << report.ToString();
    EXPECT_TRUE(report.Contains("c.json:1:35: /templates/1: a template needs a \"name\""))
        << report.ToString();
    EXPECT_TRUE(report.Contains("d.json:1:4: not valid JSON")) << report.ToString();
    EXPECT_EQ(report.size(), 4u) << report.ToString();
    // Word for word what loading the whole library at once says.
    {
        Engine other;
        DataReport whole;
        EXPECT_FALSE(DataLoader::LoadTemplateTexts(other, texts, nullptr, whole));
        // Compares order as well as wording, so reading must report the files in the same sequence
        // as a whole load does.
        EXPECT_EQ(whole.ToString(), report.ToString());
    }
    report = DataReport();
    auto scene = Use("Twice");
    ASSERT_TRUE(scene) << report.ToString();
    // Of the entries named Twice, the one in a.json alone has a probe, so a speed of 1 shows which
    // was kept.
    EXPECT_EQ(scene->FindPath("Twice")->GetComponent<DataProbe>()->speed, 1);
    ASSERT_TRUE(Use("Other")) << report.ToString();
}

TEST(JsonNames, ListNamesReadsNamesWithoutParsing) {
    const struct {
        const char* text;
        // False does not have to mean broken JSON: a text with a numeric name, an empty name or an
        // extra key is valid JSON, but the scan gives no list for it.
        bool good;
        std::vector<std::string> names;
    } cases[] = {
        {R"({"templates": []})", true, {}},
        {"\xEF\xBB\xBF { \"comment\": [1, {\"name\": \"x\"}], \"templates\" : [ {\"a\": \"]}\\\"\", "
         "\"name\": \"A\"} ,"
         "{\"b\": {\"c\": [\"{\"]}, \"na\\u006de\": \"B\\u00e9\", \"d\": -1.5e3}] }\n",
         true,
         {"A", "B\xC3\xA9"}},
        {R"({"templates": [{"name": "A"}], "templates": []})", false, {}},
        {R"({"templates": [{"name": "A", "name": "B"}]})", false, {}},
        {R"({"templates": [{"name": ""}]})", false, {}},
        {R"({"templates": [{"name": 3}]})", false, {}},
        {R"({"templates": [{"other": "A"}]})", false, {}},
        {R"({"templates": [{"name": "A"}], "extra": 1})", false, {}},
        {R"({"templates": [{"name": "A"}]} [])", false, {}},
        {R"({"templates": [{"name": "A"})", false, {}},
        {R"({"templates": [{"name": "A}]})", false, {}},
        {R"({"objects": []})", false, {}},
        {R"([])", false, {}},
        {"", false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<JsonDocument::NameAt> found;
        ASSERT_EQ(JsonDocument::ListNames(c.text, "templates", found), c.good);
        if (!c.good) continue;
        ASSERT_EQ(found.size(), c.names.size());
        std::string_view text(c.text);
        for (std::size_t i = 0; i < found.size(); ++i) {
            const JsonDocument::NameAt& n = found[i];
            EXPECT_EQ(n.name, c.names[i]);
            EXPECT_EQ(text.at(n.offset), '"');
            // begin and end bound the template's object as a half-open range, so the closing brace
            // is at end - 1. at() throws on an offset outside the text, where [] would read past
            // it.
            EXPECT_EQ(text.at(n.begin), '{');
            EXPECT_EQ(text.at(n.end - 1), '}');
            // The line and column kept with a name are those of its object's opening brace, not of
            // the name.
            EXPECT_EQ(std::make_pair(n.line, n.column), JsonDocument::PositionOfOffset(text, n.begin));
        }
    }
}

TEST(JsonNames, ListNamesTakesWhatTheParserTakes) {
    // No expected results are listed, as the parser's verdict is the measure. Among the values are
    // numbers too large for a double, such as 1e400, lone halves of surrogate pairs, and byte runs
    // that are not valid UTF-8. The string with a NUL is built with its length of 5, as it would
    // otherwise end after the a. The value v sits at level 3, so 126 lists reach level 128.
    const std::string values[] = {"true",
                                  "false",
                                  "null",
                                  "tru",
                                  "nul",
                                  "truex",
                                  "0",
                                  "-0",
                                  "01",
                                  "-",
                                  "1.",
                                  ".5",
                                  "1.5e",
                                  "-12.5E+3",
                                  "1e400",
                                  "-1e-400",
                                  std::string(400, '9'),
                                  "\"tab\there\"",
                                  "\"\\x\"",
                                  "\"\\/\\b\\f\\n\\r\\t\"",
                                  "\"\\u00e9\"",
                                  "\"\\u00g9\"",
                                  "\"\\ud83d\\ude00\"",
                                  "\"\\udc00\"",
                                  "\"\\ud83d\"",
                                  "\"\\ud83d\\u0041\"",
                                  "\"\xC3\xA9\"",
                                  "\"\xC0\x80\"",
                                  "\"\xED\xA0\x80\"",
                                  "\"\xF4\x90\x80\x80\"",
                                  "\"\xE2\x82\"",
                                  "\"\xF0\x9F\x98\x80\"",
                                  std::string("\"a\0b\"", 5),
                                  "[1,]",
                                  "[1 2]",
                                  "{\"a\": 1,}",
                                  "{\"a\" 1}",
                                  "{1: 2}",
                                  "[]",
                                  "{}",
                                  "[[], {\"a\": [null]}]",
                                  std::string(125, '[') + std::string(125, ']'),
                                  std::string(126, '[') + std::string(126, ']'),
                                  std::string(125, '[') + "1" + std::string(125, ']'),
                                  std::string(124, '[') + "{\"a\": 1}" + std::string(124, ']')};
    for (const std::string& v : values) {
        std::string text = "{\"templates\": [{\"name\": \"A\", \"v\": " + v + "}]}";
        SCOPED_TRACE(text.substr(0, 80));
        DataReport report;
        bool parses = JsonDocument().Parse("t.json", text, report);
        std::vector<JsonDocument::NameAt> found;
        // Holds in both directions: the scan may neither accept what the parser refuses nor refuse
        // what it accepts. The text around v is the same each time, so v alone decides.
        EXPECT_EQ(JsonDocument::ListNames(text, "templates", found), parses) << report.ToString();
    }
}

TEST_F(DataLoading, TagsAreCheckedAgainstTheProjectTable) {
    // Giving a project list turns the tag check on; Load passes null, and there Player is taken
    // without a table. Untagged needs no entry in the list, as the expected message shows.
    SceneList project;
    project.tags = {"Player"};
    auto good = DataLoader::LoadSceneText(
        engine, "t.json", R"({"objects": [{"name": "A", "tag": "Player"}]})", "T", 0, &project, report);
    EXPECT_TRUE(good);
    auto bad = DataLoader::LoadSceneText(engine, "t.json", R"({"objects": [{"name": "A", "tag": "Plyer"}]})",
                                         "T", 0, &project, report);
    EXPECT_FALSE(bad);
    EXPECT_TRUE(report.Contains("unknown tag \"Plyer\" (expected Untagged or one of Player)"))
        << report.ToString();
}

} // namespace
