/*
 * Holds a target template, its count rules and what is looked up about it at run time. The target
 * and rules are described fields, while the index, scene flag and own type are filled by Init and
 * AssignIndexToObject.
 */
#pragma once

#include "objects/ScoreObjectCountRule.h"
#include "platform/core/Ref.h"

#include <vector>

namespace Velmora::InfiniteObjects {

class InfiniteObject;

// The rules that refer to one other template, the target.
struct ObjectRuleMap {
    static constexpr const char* RecordName = "ObjectRuleMap";
    Platform::Ref<InfiniteObject> targetObject;
    std::vector<ScoreObjectCountRule> rules;

    ObjectRuleMap() = default;
    // Starts the map with a single rule; the index stays unassigned until AssignIndexToObject
    // matches this target.
    ObjectRuleMap(InfiniteObject* io, ScoreObjectCountRule r) : targetObject(io), rules{r} {}
    static void Describe(Platform::TypeBuilder& t);

    void Init(InfiniteGenerator::InfiniteObjectHistory* objectHistory, Game::ObjectType objectType);
    bool AssignIndexToObject(const InfiniteObject* obj, int index);
    bool CanSpawnObject(float distance) const;
    bool ProbabilityAdjustment(const InfiniteGenerator::InfiniteObjectHistory& history, float distance,
                               float& localDistance, float& probability) const;
    int TargetObjectIndex() const { return targetObjectIndex; }

private:
    Game::ObjectType TargetType() const;

    // -1 until the target is matched; ProbabilityAdjustment logs an error and declines while it
    // is.
    int targetObjectIndex = -1;
    bool targetObjectIsScene = false;
    Game::ObjectType thisObjectType = Game::ObjectType::Last;
};

} // namespace Velmora::InfiniteObjects
