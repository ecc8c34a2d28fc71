/*
 * Answers a template's weight at a distance in two stages: a random draw may first make it sit out
 * with weight 0, otherwise the weight curve decides.
 */
#include "objects/AppearanceProbability.h"

#include "platform/core/Random.h"

namespace Velmora::InfiniteObjects {

VELMORA_REGISTER_COMPONENT(AppearanceProbability)

void AppearanceProbability::Describe(Platform::TypeBuilder& t) {
    Component::Describe(t);
    t.Field("occurProbabilities", &AppearanceProbability::occurProbabilities)
        .Field("noOccurProbabilities", &AppearanceProbability::noOccurProbabilities);
}

void AppearanceProbability::Init() {
    occurProbabilities.Init();
    noOccurProbabilities.Init();
}

void AppearanceProbability::ResetValues() {
    occurProbabilities.ResetValues();
    noOccurProbabilities.ResetValues();
}

float AppearanceProbability::GetProbability(float distance) {
    // An empty sit-out curve costs no draw. With a value of 0.25, a draw of 0.1 returns 0 and a
    // draw of 0.6 goes on to the weight.
    if (noOccurProbabilities.Count() > 0) {
        float v = noOccurProbabilities.GetValue(distance);
        // Drawn on every call, so the sequence of draws does not depend on the curve's value.
        if (Platform::Random::Value() < v) return 0;
    }
    return occurProbabilities.GetValue(distance);
}

} // namespace Velmora::InfiniteObjects
