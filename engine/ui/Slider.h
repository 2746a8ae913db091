/*
 * Combines the pressed and hovered behaviour of its base with a value, its limits and the two
 * rectangles that show it. The public setters lead to the private Set, differing in whether
 * listeners are told. Listeners come in two kinds, called in this order: the described action
 * list, then the event that code subscribes to.
 */
#pragma once

#include "engine/assets/ActionList.h"
#include "engine/core/Event.h"
#include "engine/core/Transform.h"
#include "engine/ui/Label.h"
#include "engine/ui/Selectable.h"

namespace engine {

class RectTransform;

// A value in a range, set by pressing or dragging along the slider. The fill stretches from the start to the
// value and the handle sits at the value, both within the fill's and the handle's parent rectangles.
class Slider : public Selectable, public IDragHandler, public IInitializePotentialDragHandler {
public:
    enum class kDIRECTION { LeftToRight = 0, RightToLeft = 1, BottomToTop = 2, TopToBottom = 3 };

    float Value() const { return m_Value; }
    void SetValue(float value) { Set(value, true); }
    void SetValueWithoutNotify(float value) { Set(value, false); }
    float MinValue() const { return m_MinValue; }
    float MaxValue() const { return m_MaxValue; }
    void SetRange(float minValue, float maxValue);
    bool WholeNumbers() const { return m_WholeNumbers; }
    // Turning this on rounds the current value at once, so 0.6 becomes 1, and does so without
    // notifying, unlike SetRange. Turning it off leaves the value as it is.
    void SetWholeNumbers(bool value)
    {
        m_WholeNumbers = value;
        Set(m_Value, false);
    }
    float NormalizedValue() const;
    // Takes a fraction of the way from minimum to maximum, clamped to 0..1, and notifies like
    // SetValue.
    void SetNormalizedValue(float value);
    kDIRECTION Direction() const { return m_Direction; }

    Event<void(float)>& OnValueChanged() { return m_ValueChanged; }
    ActionList& OnValueChangedBindings() { return m_OnValueChanged; }

    void Awake() override;
    void OnPointerDown(PointerEventData& data) override;
    void OnDrag(PointerEventData& data) override;
    void OnInitializePotentialDrag(PointerEventData& data) override;

    template<typename T>
    static void Describe(TypeBuilder<T>& type)
    {
        Selectable::Describe(type);
        type.Field("minValue", &Slider::m_MinValue);
        type.Field("maxValue", &Slider::m_MaxValue);
        type.Field("wholeNumbers", &Slider::m_WholeNumbers);
        type.Field("value", &Slider::m_Value);
        type.Field("direction", &Slider::m_Direction);
        type.Field("fillRect", &Slider::m_FillRect);
        type.Field("handleRect", &Slider::m_HandleRect);
        type.Field("onValueChanged", &Slider::m_OnValueChanged);
        type.Action("SetValue", &Slider::SetValueFromBinding);
    }

private:
    // Bindings pass whole numbers, so on the default 0 to 1 range they can reach only the two
    // ends.
    void SetValueFromBinding(int value) { SetValue(static_cast<float>(value)); }
    float Clamp(float value) const;
    void Set(float value, bool notify);
    void UpdateVisuals();
    void UpdateFromPointer(Vec2 screenPoint);

    float m_MinValue { 0 };
    float m_MaxValue { 1 };
    bool m_WholeNumbers { false };
    // Set from described data without passing through Set, so it may lie outside the range until
    // Awake clamps it.
    float m_Value { 0 };
    kDIRECTION m_Direction { kDIRECTION::LeftToRight };
    Ref<RectTransform> m_FillRect;
    Ref<RectTransform> m_HandleRect;
    // Described, so its bindings belong to the widget's data; the event below is not and must be
    // subscribed to at run time.
    ActionList m_OnValueChanged;
    Event<void(float)> m_ValueChanged;
};

constexpr auto EnumNameTable(Slider::kDIRECTION)
{
    using E = Slider::kDIRECTION;
    return std::to_array<EnumEntry<E>>({ { E::LeftToRight, "LeftToRight" }, { E::RightToLeft, "RightToLeft" }, { E::BottomToTop, "BottomToTop" },
        { E::TopToBottom, "TopToBottom" } });
}

}
