/*
 * Gives the data tests an enum, a plain record and two components to load. Each Describe ties a
 * name to a member, so data can address the field by that name, and a component's Describe calls
 * Behaviour::Describe first so that the base's description is kept.
 */
#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"

#include <string>
#include <vector>

namespace DataTest {

using namespace Velmora::Platform;

// The values leave a gap, so a number such as 3 in data matches no enumerator and must be
// reported.
enum class Mood { Calm, Angry = 5 };

struct Segment {
    static constexpr const char* RecordName = "Segment";
    float start = 0;
    float value = 1;
    std::vector<int> steps;
    static void Describe(TypeBuilder& b) {
        b.Field("start", &Segment::start).Field("value", &Segment::value).Field("steps", &Segment::steps);
    }
};

// One field of every kind the loader knows.
class DataProbe : public Behaviour {
    VELMORA_COMPONENT(DataProbe)
public:
    bool flag = false;
    int count = 0;
    int lanes = 1;
    float speed = 1;
    std::string label;
    Mood mood = Mood::Calm;
    Vector2 v2;
    Vector3 v3;
    Quaternion turn;
    Color tint;
    Ref<GameObject> target;
    Ref<DataProbe> peer;
    Segment segment;
    std::vector<Segment> segments;
    std::vector<Ref<GameObject>> templates;
    std::vector<Vector3> points;
    std::vector<Mood> moods;
    std::vector<float> weights;

    static void Describe(TypeBuilder& t) {
        Behaviour::Describe(t);
        t.Field("flag", &DataProbe::flag).Field("count", &DataProbe::count);
        // Both limits differ from the default's neighbours: lanes starts at 1, the lower end of
        // the range.
        t.Field("lanes", &DataProbe::lanes).Range(1, 3);
        t.Field("speed", &DataProbe::speed).Field("label", &DataProbe::label).Field("mood", &DataProbe::mood);
        t.Field("v2", &DataProbe::v2).Field("v3", &DataProbe::v3).Field("turn", &DataProbe::turn);
        t.Field("tint", &DataProbe::tint).Field("target", &DataProbe::target).Field("peer", &DataProbe::peer);
        t.Field("segment", &DataProbe::segment).Field("segments", &DataProbe::segments);
        t.Field("templates", &DataProbe::templates).Field("points", &DataProbe::points);
        t.Field("moods", &DataProbe::moods);
        // Here the range is put on a vector of numbers, not on a single number as for lanes.
        t.Field("weights", &DataProbe::weights).Range(0, 1);
    }
};

// Something a component reference can miss.
class DataMarker : public Behaviour {
    VELMORA_COMPONENT(DataMarker)
public:
    Ref<DataMarker> self;
    Ref<GameObject> child;
    static void Describe(TypeBuilder& t) {
        Behaviour::Describe(t);
        t.Field("self", &DataMarker::self).Field("child", &DataMarker::child);
    }
};

} // namespace DataTest

// Stands outside the namespace, hence the qualified type; the numbers must follow the enumerators.
VELMORA_ENUM(DataTest::Mood, "Mood", {{"Calm", 0}, {"Angry", 5}})
