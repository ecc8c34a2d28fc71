#pragma once

#include "platform/core/Event.h"
#include "platform/core/TypeInfo.h"
#include "platform/widgets/Selectable.h"
#include "platform/widgets/UiCall.h"

#include <vector>

namespace Velmora::Platform {

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

// A value between minValue and maxValue picked along the widget. Every change of the value, from
// code or from the pointer, raises onValueChanged with the new value; setting the value it already
// has raises nothing. The calls bound in scene data (`onValueChangedCalls`, the field
// "onValueChanged") run first, then the listeners added in code.
class Slider : public Selectable {
    VELMORA_COMPONENT(Slider)
public:
    float minValue = 0;
    float maxValue = 1;
    bool wholeNumbers = false;
    SliderDirection direction = SliderDirection::LeftToRight;
    Event<float> onValueChanged;
    std::vector<UiCall> onValueChangedCalls;

    static void Describe(TypeBuilder& t) {
        Selectable::Describe(t);
        t.Field("minValue", &Slider::minValue).Field("maxValue", &Slider::maxValue);
        t.Field("wholeNumbers", &Slider::wholeNumbers).Field("direction", &Slider::direction);
        t.Field("value", &Slider::value_).Field("onValueChanged", &Slider::onValueChangedCalls);
    }

    float value() const { return value_; }
    // Clamped to the range (and rounded with wholeNumbers) before it is kept.
    void SetValue(float v);
    void SetValueWithoutNotify(float v);
    // The value as a share of the range, 0..1.
    float normalizedValue() const;
    void SetNormalizedValue(float t);
    // The value the pointer at that point of the widget's rectangle picks.
    float ValueAt(Vector2 point, const Rect& rect) const;

    void OnCreate() override;
    void OnPointerDown(Vector2 point, const Rect& rect) override;
    void OnPointerDrag(Vector2 point, const Rect& rect) override;

private:
    float Conform(float v) const;
    float value_ = 0;
};

} // namespace Velmora::Platform

VELMORA_ENUM(Velmora::Platform::SliderDirection, "SliderDirection",
             {{"LeftToRight", 0}, {"RightToLeft", 1}, {"BottomToTop", 2}, {"TopToBottom", 3}})
