/*
 * Answers spawn questions for one template by asking count rules about another, the target. Init
 * clears the target's index, so AssignIndexToObject has to run after it, once the target's place
 * is known. CanSpawnObject then needs the consent of every rule, while ProbabilityAdjustment takes
 * the first rule that has an answer.
 */
#include "objects/ObjectRuleMap.h"

#include "generator/InfiniteObjectHistory.h"
#include "objects/InfiniteObject.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

namespace Velmora::InfiniteObjects {

using Game::ObjectType;

void ObjectRuleMap::Describe(Platform::TypeBuilder& t) {
    t.Field("targetObject", &ObjectRuleMap::targetObject).Field("rules", &ObjectRuleMap::rules);
}

void ObjectRuleMap::Init(InfiniteGenerator::InfiniteObjectHistory* objectHistory, ObjectType objectType) {
    thisObjectType = objectType;
    targetObjectIndex = -1;
    for (auto& rule : rules) rule.Init(objectHistory);
}

bool ObjectRuleMap::AssignIndexToObject(const InfiniteObject* obj, int index) {
    if (!targetObject || obj != targetObject.Get()) return false;
    targetObjectIndex = index;
    // Kept with the index because the history is later asked for a total distance that depends on
    // whether the target is a scene.
    targetObjectIsScene = targetObject->GetObjectType() == ObjectType::Scene;
    return true;
}

ObjectType ObjectRuleMap::TargetType() const {
    const InfiniteObject* target = targetObject.Get();
    // Last stands for having no target, so the rules still receive a defined type.
    return target ? target->GetObjectType() : ObjectType::Last;
}

bool ObjectRuleMap::CanSpawnObject(float distance) const {
    ObjectType targetType = TargetType();
    for (const auto& rule : rules)
        if (!rule.CanSpawnObject(distance, thisObjectType, targetObjectIndex, targetType)) return false;
    return true;
}

bool ObjectRuleMap::ProbabilityAdjustment(const InfiniteGenerator::InfiniteObjectHistory& history,
                                          float distance, float& localDistance, float& probability) const {
    if (targetObjectIndex == -1) {
        const InfiniteObject* target = targetObject.Get();
        Platform::Log::Error("ObjectRuleMap:ProbabilityAdjustment error: target object " +
                             (target ? target->gameObject().name : std::string()) +
                             " doesn't exist. Ensure the target object has been added to the Infinite Object "
                             "Manager.");
        return false;
    }
    ObjectType targetType = TargetType();
    for (const auto& rule : rules) {
        probability = rule.ProbabilityAdjustment(distance, targetObjectIndex, targetType);
        // A result of -1 means this rule has no say, and the next one is tried.
        if (probability != -1) {
            // How far the track has come since the target last spawned: a total of 250 with a
            // spawn at 200 gives 50.
            localDistance =
                history.GetTotalDistance(targetObjectIsScene) - history.GetSpawnDistance(targetObjectIndex);
            return true;
        }
    }
    return false;
}

} // namespace Velmora::InfiniteObjects
