#pragma once

#include "objects/DistanceValueList.h"
#include "platform/core/Component.h"

namespace Velmora::InfiniteObjects {

// A template's appearance weight by distance, and the chance by distance that it sits a choice out.
class AppearanceProbability : public Platform::Component {
    VELMORA_COMPONENT(AppearanceProbability)
public:
    DistanceValueList occurProbabilities;
    DistanceValueList noOccurProbabilities;

    static void Describe(Platform::TypeBuilder& t);
    void Init();
    // Curves are read at rising distances; a run that starts again from 0 starts them again too.
    void ResetValues();
    float GetProbability(float distance);
};

} // namespace Velmora::InfiniteObjects
