/*
 * Keeps a slider's value conformed to its range and reports changes. Pointer presses and drags
 * become a value in ValueAt and go on to SetValue, which conforms, compares, stores and only then
 * notifies. OnCreate conforms the value without notifying.
 */
#include "platform/widgets/Slider.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/widgets/UiActions.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace Velmora::Platform {

VELMORA_REGISTER_COMPONENT(Slider)

float Slider::Conform(float v) const {
    float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    // std::clamp lets NaN through, and since NaN never equals itself, SetValue would then notify
    // on every call.
    if (std::isnan(v)) v = lo;
    v = std::clamp(v, lo, hi);
    return wholeNumbers ? std::round(v) : v;
}

void Slider::SetValue(float v) {
    v = Conform(v);
    if (v == value_) return;
    value_ = v;
    // Iterates over a copy, so a call that edits onValueChangedCalls cannot invalidate the loop.
    std::vector<UiCall> calls = onValueChangedCalls;
    for (const UiCall& c : calls)
        UiActions::Invoke(c, "Slider \"" + gameObject().name + "\" onValueChanged", &v);
    onValueChanged.Raise(v);
}

void Slider::SetValueWithoutNotify(float v) {
    value_ = Conform(v);
}

float Slider::normalizedValue() const {
    // Avoids dividing by zero. A reversed range needs no special case: from 10 to 0, value 7 gives
    // (7 - 10) / (0 - 10) = 0.3.
    if (maxValue == minValue) return 0;
    return std::clamp((value_ - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float t) {
    SetValue(minValue + (maxValue - minValue) * std::clamp(t, 0.0f, 1.0f));
}

float Slider::ValueAt(Vector2 point, const Rect& rect) const {
    float t = 0;
    switch (direction) {
    case SliderDirection::LeftToRight:
        t = rect.width > 0 ? (point.x - rect.x) / rect.width : 0;
        break;
    case SliderDirection::RightToLeft:
        t = rect.width > 0 ? (rect.xMax() - point.x) / rect.width : 0;
        break;
    case SliderDirection::BottomToTop:
        // Measured from the bottom edge because y grows downwards: with y 100, height 200 and a
        // point at 250, t is (300 - 250) / 200 = 0.25.
        t = rect.height > 0 ? (rect.yMax() - point.y) / rect.height : 0;
        break;
    case SliderDirection::TopToBottom:
        t = rect.height > 0 ? (point.y - rect.y) / rect.height : 0;
        break;
    }
    return Conform(minValue + (maxValue - minValue) * std::clamp(t, 0.0f, 1.0f));
}

void Slider::OnCreate() {
    UiActions::Validate(onValueChangedCalls, gameObject(), "onValueChanged");
    float v = Conform(value_);
    // Plain rounding stays silent: with wholeNumbers, 2.4 in 0..10 becomes 2 without a warning,
    // while 12 becomes 10 with one.
    if (v != value_ && !(wholeNumbers && std::round(value_) == v))
        Log::Warning("Slider on \"" + gameObject().name + "\": value " + std::to_string(value_) +
                     " is outside " + std::to_string(minValue) + " .. " + std::to_string(maxValue) +
                     "; using " + std::to_string(v));
    value_ = v;
}

void Slider::OnPointerDown(Vector2 point, const Rect& rect) {
    SetValue(ValueAt(point, rect));
}

void Slider::OnPointerDrag(Vector2 point, const Rect& rect) {
    SetValue(ValueAt(point, rect));
}

} // namespace Velmora::Platform
