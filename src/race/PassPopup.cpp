/*
 * Each update compares the race score with the last one seen: a rise writes the difference into
 * the label and restarts a clock, which then drives the label's height and alpha until it is
 * hidden. The first update only records the score and the label's resting height and alpha.
 */
#include "race/PassPopup.h"

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/widgets/UiRect.h"
#include "shell/Manager_Game.h"

#include <string>

namespace Velmora::Game {

using namespace Platform;

VELMORA_REGISTER_COMPONENT(PassPopup)

void PassPopup::OnUpdate() {
    Text* text = label;
    Manager_Game* race = Manager_Game::instance;
    if (!text || !race) return;
    auto* rect = rect_.Of(text->gameObject());
    if (seen_ < 0) {
        // What the race started with (the bonus included) is not a pass.
        seen_ = race->score;
        if (rect) baseY_ = rect->anchoredPosition.y;
        baseAlpha_ = text->color.a;
        text->gameObject().SetActive(false);
    }
    if (race->score > seen_) {
        text->text = "+" + std::to_string(race->score - seen_);
        seen_ = race->score;
        shown_ = 0;
        text->gameObject().SetActive(true);
    } else if (shown_ >= 0) {
        shown_ += Time::deltaTime();
    }
    if (shown_ < 0) return;
    // A duration of zero or less counts as already over, which also avoids dividing by zero.
    float k = duration > 0 ? shown_ / duration : 1;
    if (k >= 1) {
        shown_ = -1;
        text->gameObject().SetActive(false);
        return;
    }
    // Canvas y runs downwards: drifting up is a smaller y.
    if (rect) rect->anchoredPosition.y = baseY_ - rise * k;
    // Squaring makes the fade start slowly: halfway through, 75% of the alpha is left.
    text->color.a = baseAlpha_ * (1 - k * k);
}

} // namespace Velmora::Game
