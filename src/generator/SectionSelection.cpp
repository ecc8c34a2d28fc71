/*
 * Decides the section for each platform or scenery piece from the selection mode. Linear reads it
 * off a curve, while the probability modes keep the active platform section until a random draw
 * changes it, and scenery then takes its section from the history. GetSection stores its answer as
 * the active section, except in mode None, so each call builds on the one before.
 */
#include "generator/SectionSelection.h"

#include "generator/InfiniteObjectHistory.h"
#include "platform/core/Random.h"

#include <cmath>

namespace Velmora::InfiniteGenerator {

VELMORA_REGISTER_COMPONENT(SectionSelection)

void SectionSelection::Describe(Platform::TypeBuilder& t) {
    Behaviour::Describe(t);
    t.Field("sectionSelectionType", &SectionSelection::sectionSelectionType)
        .Field("useSectionTransitions", &SectionSelection::useSectionTransitions);
    t.Field("startSection", &SectionSelection::startSection)
        .Field("endSection", &SectionSelection::endSection);
    t.Field("sectionList", &SectionSelection::sectionList);
    t.Field("minSectionLength", &SectionSelection::minSectionLength).Range(0, 1e9);
}

void SectionSelection::OnStart() {
    infiniteObjectHistory = InfiniteObjectHistory::instance;
    if (sectionSelectionType == SectionSelectionType::Linear) {
        // In Linear mode sectionList only supplies the settings and values; the two readers are
        // what GetSection queries and ResetValues rewinds.
        for (auto* reader : {&platformSectionList, &sceneSectionList}) {
            *reader = InfiniteObjects::DistanceValueList(sectionList.loop, sectionList.loopBackToIndex);
            reader->values = sectionList.values;
            reader->Init();
        }
    } else {
        sectionList.Init();
    }
}

int SectionSelection::GetSection(float distance, bool isSceneObject) {
    int section = 0;
    switch (sectionSelectionType) {
    case SectionSelectionType::None:
        return 0;
    case SectionSelectionType::Linear:
        // The fraction is dropped, not rounded: a curve value of 2.9 still means section 2.
        section = static_cast<int>(
            std::trunc((isSceneObject ? sceneSectionList : platformSectionList).GetValue(distance)));
        break;
    // Both probability modes come here. Scenery makes no random draw, and gets -1 when there is no
    // history to ask.
    default:
        if (isSceneObject) {
            // Scenery follows the platform it stands beside.
            section = infiniteObjectHistory ? infiniteObjectHistory->GetFirstPlatformSection() : -1;
            break;
        }
        // Stays the answer unless the draw succeeds and the section has lasted long enough. With a
        // start at 120 and a least length of 50, a successful draw at 150 is ignored and one at
        // 170 counts.
        section = activePlatformSection;
        // The draw is made either way, so a least length leaves the rest of the track as it was.
        if (Platform::Random::Value() < sectionList.GetValue(distance) &&
            distance - sectionStart >= minSectionLength) {
            if (sectionSelectionType == SectionSelectionType::ProbabilityRandom)
                section = Platform::Random::Range(startSection, endSection + 1);
            else if (startSection <= endSection)
                section = startSection;
            else
                section = (section + 1) % (startSection - endSection + 1);
        }
        break;
    }
    // Must run before the new section is stored, since it compares with the old one. Drawing the
    // section already in force does not restart its length.
    if (!isSceneObject && section != activePlatformSection) sectionStart = distance;
    (isSceneObject ? activeSceneSection : activePlatformSection) = section;
    return section;
}

void SectionSelection::ResetValues() {
    activePlatformSection = activeSceneSection = 0;
    // A start left over from the last run would make the length negative at the new run's small
    // distances and block changes.
    sectionStart = 0;
    if (sectionSelectionType == SectionSelectionType::Linear) {
        platformSectionList.ResetValues();
        sceneSectionList.ResetValues();
    } else {
        sectionList.ResetValues();
    }
}

} // namespace Velmora::InfiniteGenerator
