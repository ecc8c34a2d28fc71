/*
 * Holds the run mode's designer tables and answers lookups into them by power-up type, upgrade
 * level, character or mission. OnCreate publishes the shared instance, and OnStart runs Validate,
 * which compares table lengths with the counts and logs what does not fit. The getters do not
 * depend on that result: each passes its index through Entry, which checks it against the real
 * table size, so a bad table costs an error line and a neutral value instead of a read past the
 * end.
 */
#include "game/StaticData.h"

#include "platform/core/Log.h"

#include <limits>
#include <string>

namespace Velmora::Game {

VELMORA_REGISTER_COMPONENT(StaticData)

using Platform::GameObject;
using Platform::Log;

namespace {

// Getters that return a reference need something that outlives the call, so a failed lookup refers
// to this one shared string.
const std::string empty;

// Out-of-range lookups are bad designer data, not a reason to stop the game: say which table and
// hand back the type's empty value.
template <typename T>
const T* Entry(const StaticData& data, const std::vector<T>& table, const char* field, long long index) {
    // The index arrives as a signed 64-bit number, so a negative one is caught here before the
    // cast to an unsigned size could turn it into a huge value.
    if (index >= 0 && index < static_cast<long long>(table.size()))
        return &table[static_cast<std::size_t>(index)];
    Log::Error("StaticData '" + data.gameObject().name + "': " + field + " has no entry " +
               std::to_string(index) + " (it has " + std::to_string(table.size()) + ")");
    return nullptr;
}

// Logs one mismatch and reports it through the result without stopping, so Validate can go on to
// the next table. The expected count is 64-bit and signed, so a negative one simply never matches
// a size.
bool ExpectSize(const StaticData& data, const char* field, std::size_t size, long long expected,
                const char* why) {
    if (static_cast<long long>(size) == expected) return true;
    Log::Error("StaticData '" + data.gameObject().name + "': " + field + " has " + std::to_string(size) +
               " entries, expected " + std::to_string(expected) + " (" + why + ")");
    return false;
}

} // namespace

void StaticData::Describe(Platform::TypeBuilder& t) {
    Behaviour::Describe(t);
    t.Field("reviveSecondaryCoinCost", &StaticData::reviveSecondaryCoinCost).Range(0, 2147483647);
    t.Field("totalPowerUpLevels", &StaticData::totalPowerUpLevels).Range(0, 100);
    t.Field("powerUpTitle", &StaticData::powerUpTitle);
    t.Field("powerUpDescription", &StaticData::powerUpDescription);
    t.Field("powerUpPrefab", &StaticData::powerUpPrefab);
    t.Field("powerUpLength", &StaticData::powerUpLength);
    t.Field("powerUpCost", &StaticData::powerUpCost);
    t.Field("characterCount", &StaticData::characterCount).Range(0, 1000);
    t.Field("characterTitle", &StaticData::characterTitle);
    t.Field("characterDescription", &StaticData::characterDescription);
    t.Field("characterCost", &StaticData::characterCost);
    t.Field("characterPrefab", &StaticData::characterPrefab);
    t.Field("missionDescription", &StaticData::missionDescription);
    t.Field("missionCompleteText", &StaticData::missionCompleteText);
    t.Field("missionGoal", &StaticData::missionGoal);
    t.Field("chaseObjectPrefab", &StaticData::chaseObjectPrefab);
}

void StaticData::OnCreate() {
    instance = this;
}

// The result of Validate is not used: a mismatch is logged and the run still starts, with Entry
// covering the missing entries lookup by lookup.
void StaticData::OnStart() {
    Validate();
}

bool StaticData::Validate() const {
    // Widened before the products below, so that (levels + 1) * PowerUpTypeCount is worked out in
    // 64 bits.
    const long long levels = totalPowerUpLevels;
    bool ok = true;
    if (levels < 0) {
        Log::Error("StaticData '" + gameObject().name + "': totalPowerUpLevels is " + std::to_string(levels) +
                   ", expected 0 or more");
        ok = false;
    }
    const char* perType = "one per power-up type";
    // The &= operator does not short-circuit, so later checks still run after a failure and one
    // pass logs each mismatch.
    ok &= ExpectSize(*this, "powerUpTitle", powerUpTitle.size(), PowerUpTypeCount, perType);
    ok &= ExpectSize(*this, "powerUpDescription", powerUpDescription.size(), PowerUpTypeCount, perType);
    // Lengths include level 0, prices do not: with 5 levels and 3 types the tables need 6 * 3 = 18
    // lengths and 5 * 3 = 15 prices.
    ok &= ExpectSize(*this, "powerUpLength", powerUpLength.size(), (levels + 1) * PowerUpTypeCount,
                     "totalPowerUpLevels + 1 per power-up type");
    ok &= ExpectSize(*this, "powerUpCost", powerUpCost.size(), levels * PowerUpTypeCount,
                     "totalPowerUpLevels per power-up type");
    const char* perCharacter = "one per character, characterCount";
    ok &= ExpectSize(*this, "characterTitle", characterTitle.size(), characterCount, perCharacter);
    ok &=
        ExpectSize(*this, "characterDescription", characterDescription.size(), characterCount, perCharacter);
    ok &= ExpectSize(*this, "characterCost", characterCost.size(), characterCount, perCharacter);
    ok &= ExpectSize(*this, "characterPrefab", characterPrefab.size(), characterCount, perCharacter);
    for (std::size_t i = 0; i < characterPrefab.size(); ++i) {
        if (!characterPrefab[i]) {
            Log::Error("StaticData '" + gameObject().name + "': characterPrefab " + std::to_string(i) +
                       " is not set");
            ok = false;
        }
    }
    // The complete ranks have texts too (the missions panel shows them), so every mission has an entry.
    const char* perMission = "one per mission type";
    ok &= ExpectSize(*this, "missionDescription", missionDescription.size(), MissionTypeCount, perMission);
    ok &= ExpectSize(*this, "missionCompleteText", missionCompleteText.size(), MissionTypeCount, perMission);
    ok &= ExpectSize(*this, "missionGoal", missionGoal.size(), MissionTypeCount, perMission);
    return ok;
}

const std::string& StaticData::GetPowerUpTitle(PowerUpTypes type) const {
    const auto* e = Entry(*this, powerUpTitle, "powerUpTitle", static_cast<int>(type));
    return e ? *e : empty;
}

const std::string& StaticData::GetPowerUpDescription(PowerUpTypes type) const {
    const auto* e = Entry(*this, powerUpDescription, "powerUpDescription", static_cast<int>(type));
    return e ? *e : empty;
}

GameObject* StaticData::GetPowerUpPrefab(PowerUpTypes type) const {
    // Null comes back in two cases: the table has no such entry, which is logged, or the entry's
    // reference yields no object, which is not.
    const auto* e = Entry(*this, powerUpPrefab, "powerUpPrefab", static_cast<int>(type));
    return e ? e->Get() : nullptr;
}

float StaticData::GetPowerUpLength(PowerUpTypes type, int level) const {
    // The table is grouped by type, each block holding totalPowerUpLevels + 1 entries. With 5
    // levels, type 2 at level 3 reads entry 3 + 2 * 6 = 15.
    long long index = level + static_cast<long long>(type) * (totalPowerUpLevels + 1);
    const auto* e = Entry(*this, powerUpLength, "powerUpLength", index);
    return e ? *e : 0.0f;
}

int StaticData::GetPowerUpCost(PowerUpTypes type, int level) const {
    // The blocks here are one entry shorter than in powerUpLength: with 5 levels, type 2 at level
    // 3 reads entry 3 + 2 * 5 = 13. The level must stay below totalPowerUpLevels, because Entry
    // checks the index against the whole table and not against the type's block.
    long long index = level + static_cast<long long>(type) * totalPowerUpLevels;
    const auto* e = Entry(*this, powerUpCost, "powerUpCost", index);
    return e ? *e : 0;
}

const std::string& StaticData::GetCharacterTitle(int character) const {
    const auto* e = Entry(*this, characterTitle, "characterTitle", character);
    return e ? *e : empty;
}

const std::string& StaticData::GetCharacterDescription(int character) const {
    const auto* e = Entry(*this, characterDescription, "characterDescription", character);
    return e ? *e : empty;
}

int StaticData::GetCharacterCost(int character) const {
    const auto* e = Entry(*this, characterCost, "characterCost", character);
    return e ? *e : 0;
}

GameObject* StaticData::GetCharacterPrefab(int character) const {
    const auto* e = Entry(*this, characterPrefab, "characterPrefab", character);
    return e ? e->Get() : nullptr;
}

const std::string& StaticData::GetMissionDescription(MissionType mission) const {
    const auto* e = Entry(*this, missionDescription, "missionDescription", static_cast<int>(mission));
    return e ? *e : empty;
}

const std::string& StaticData::GetMissionCompleteText(MissionType mission) const {
    const auto* e = Entry(*this, missionCompleteText, "missionCompleteText", static_cast<int>(mission));
    return e ? *e : empty;
}

int StaticData::GetMissionGoal(MissionType mission) const {
    const auto* e = Entry(*this, missionGoal, "missionGoal", static_cast<int>(mission));
    // A goal that cannot be read must not complete the mission by accident.
    return e ? *e : std::numeric_limits<int>::max();
}

} // namespace Velmora::Game
