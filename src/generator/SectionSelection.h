#pragma once

#include "game/StartOrder.h"
#include "objects/DistanceValueList.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Singleton.h"

namespace Velmora::InfiniteGenerator {

class InfiniteObjectHistory;

enum class SectionSelectionType { ProbabilityRandom = 0, ProbabilityLoop = 1, Linear = 2, None = 3 };

// Which numbered section (theme) is in force for the next platform and the next scenery piece.
class SectionSelection : public Platform::Behaviour, public Platform::Singleton<SectionSelection> {
    VELMORA_COMPONENT(SectionSelection)
public:
    SectionSelectionType sectionSelectionType = SectionSelectionType::None;
    // A change of section passes through a transition piece.
    bool useSectionTransitions = false;
    int startSection = 0;
    int endSection = 0;
    // The chance of a change by distance (probability modes), or the section by distance (Linear).
    InfiniteObjects::DistanceValueList sectionList;
    // Probability modes: the platform distance a section lasts before a change may be drawn, so
    // that no theme is over one piece after its gate; 0: no least length.
    float minSectionLength = 0;

    static void Describe(Platform::TypeBuilder& t);
    void OnCreate() override { instance = this; }
    void OnStart() override;
    int StartPriority() const override { return Game::StartOrder::Sections; }

    int GetSection(float distance, bool isSceneObject);
    void ResetValues();
    int GetActiveSection(bool isSceneObject) const {
        return isSceneObject ? activeSceneSection : activePlatformSection;
    }

private:
    // Linear: two readers of the same curve, each moving forward at its own distance.
    InfiniteObjects::DistanceValueList platformSectionList;
    InfiniteObjects::DistanceValueList sceneSectionList;
    int activePlatformSection = 0;
    int activeSceneSection = 0;
    float sectionStart = 0; // the distance the active platform section began at
    Platform::Ref<InfiniteObjectHistory> infiniteObjectHistory;
};

} // namespace Velmora::InfiniteGenerator

VELMORA_ENUM(Velmora::InfiniteGenerator::SectionSelectionType, "SectionSelectionType",
             {{"ProbabilityRandom", 0}, {"ProbabilityLoop", 1}, {"Linear", 2}, {"None", 3}})
