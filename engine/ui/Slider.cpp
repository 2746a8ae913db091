/*
 * Keeps a slider's value inside its range and turns it into anchors and back. Value changes pass
 * through Set, which clamps, stores, redraws and then notifies, while a press or drag is first
 * mapped to a fraction of the track by UpdateFromPointer. Awake adjusts the stored value without
 * notifying, so listeners hear only later changes.
 */
#include "engine/ui/Slider.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"

#include <algorithm>
#include <cmath>

namespace engine {

void Slider::SetRange(float minValue, float maxValue)
{
    m_MinValue = minValue;
    m_MaxValue = maxValue;
    Set(m_Value, true);
}

float Slider::Clamp(float value) const
{
    // The ends are ordered first because std::clamp needs lo <= hi, and a range may run downwards,
    // as from 10 to 0.
    float const lo = std::min(m_MinValue, m_MaxValue);
    float const hi = std::max(m_MinValue, m_MaxValue);
    value = std::clamp(value, lo, hi);
    if (m_WholeNumbers)
        value = std::round(value);
    return value;
}

float Slider::NormalizedValue() const
{
    // An empty range would divide by zero, so it counts as the start.
    if (m_MaxValue == m_MinValue)
        return 0;
    return std::clamp((m_Value - m_MinValue) / (m_MaxValue - m_MinValue), 0.f, 1.f);
}

void Slider::SetNormalizedValue(float value)
{
    SetValue(m_MinValue + (m_MaxValue - m_MinValue) * std::clamp(value, 0.f, 1.f));
}

void Slider::Awake()
{
    Selectable::Awake();
    m_Value = Clamp(m_Value);
    UpdateVisuals();
}

void Slider::Set(float value, bool notify)
{
    float const clamped = Clamp(value);
    // An unchanged value is redrawn but not announced. SetRange relies on this redraw, since new
    // limits move the handle even when the value stays.
    if (clamped == m_Value) {
        UpdateVisuals();
        return;
    }
    m_Value = clamped;
    UpdateVisuals();
    if (notify) {
        // A bound action may destroy this slider, so the Ref is tested before the member event is
        // touched.
        Ref<Slider> self(this);
        // The integer is rounded but the flag tests the exact value: 0.4 is sent as 0 and true.
        m_OnValueChanged.Invoke({ ActionArgument::kKIND::Int, static_cast<int>(std::lround(clamped)), clamped != 0 });
        if (self)
            m_ValueChanged.Raise(clamped);
    }
}

void Slider::UpdateVisuals()
{
    float const t = NormalizedValue();
    bool const vertical = m_Direction == kDIRECTION::BottomToTop || m_Direction == kDIRECTION::TopToBottom;
    bool const reversed = m_Direction == kDIRECTION::RightToLeft || m_Direction == kDIRECTION::TopToBottom;
    int const axis = vertical ? 1 : 0;
    auto setAxis = [axis](Vec2 v, float value) {
        if (axis == 0)
            v.x = value;
        else
            v.y = value;
        return v;
    };
    if (RectTransform* fill = m_FillRect.Get()) {
        Vec2 lo = fill->AnchorMin();
        Vec2 hi = fill->AnchorMax();
        // At t = 0.25 a reversed fill spans 0.75 to 1 and its handle sits at 0.75. The anchors on
        // the other axis keep their values.
        lo = setAxis(lo, reversed ? 1 - t : 0);
        hi = setAxis(hi, reversed ? 1 : t);
        fill->SetAnchorMin(lo);
        fill->SetAnchorMax(hi);
    }
    if (RectTransform* handle = m_HandleRect.Get()) {
        float const at = reversed ? 1 - t : t;
        handle->SetAnchorMin(setAxis(handle->AnchorMin(), at));
        handle->SetAnchorMax(setAxis(handle->AnchorMax(), at));
    }
}

void Slider::UpdateFromPointer(Vec2 screenPoint)
{
    RectTransform* track = nullptr;
    if (RectTransform* handle = m_HandleRect.Get())
        track = dynamic_cast<RectTransform*>(handle->Parent());
    if (!track)
        if (RectTransform* fill = m_FillRect.Get())
            track = dynamic_cast<RectTransform*>(fill->Parent());
    if (!track)
        track = GetRectTransform();
    if (!track)
        return;
    Vec2 const local = track->InverseTransformPoint(screenPoint);
    Rect const rect = track->GetRect();
    bool const vertical = m_Direction == kDIRECTION::BottomToTop || m_Direction == kDIRECTION::TopToBottom;
    bool const reversed = m_Direction == kDIRECTION::RightToLeft || m_Direction == kDIRECTION::TopToBottom;
    float const length = vertical ? rect.height : rect.width;
    if (length <= 0)
        return;
    // With rect.x = -100, a width of 200 and local.x = 50, t is 150 / 200 = 0.75, or 0.25 once
    // reversed.
    float t = vertical ? (local.y - rect.y) / length : (local.x - rect.x) / length;
    t = std::clamp(t, 0.f, 1.f);
    SetNormalizedValue(reversed ? 1 - t : t);
}

void Slider::OnPointerDown(PointerEventData& data)
{
    Selectable::OnPointerDown(data);
    if (IsInteractable())
        UpdateFromPointer(data.position);
}

void Slider::OnDrag(PointerEventData& data)
{
    if (IsInteractable())
        UpdateFromPointer(data.position);
}

void Slider::OnInitializePotentialDrag(PointerEventData&)
{
}

}
