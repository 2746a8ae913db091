#pragma once

#include "framework/object/SBehaviour.h"
#include "framework/tween/TweenPreset.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/tween/Sequence.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"

#include <functional>

namespace Varnock {

// A count against a maximum, drawn as a filled bar with a count label. A change is shown in steps: a
// rise previews the new level in yellow before the bar fills up to it; a fall drops the bar at once and
// lets a red preview of the old level turn grey and shrink down to the new one.
class GaugeBehaviour : public SBehaviour {
public:
    enum class kSTATE : int { None = 0, Up = 1, Down = 2 };

    static constexpr engine::Color kCOLOR_FAVOR { 1, 0, 0, 1 };
    static constexpr engine::Color kCOLOR_UP { 1, 0.92156863f, 0.015686275f, 1 };
    static constexpr engine::Color kCOLOR_DOWN { 0.5f, 0.5f, 0.5f, 1 };

    // How long the grey preview takes to shrink to a lower level, and the pauses of a fall and of no change.
    static constexpr float kDOWN_SHRINK_SECONDS = 2.f;
    static constexpr float kDOWN_PAUSE_SECONDS = 0.5f;
    static constexpr float kDOWN_RECOLOR_SECONDS = 0.5f;
    static constexpr float kNONE_PAUSE_SECONDS = 0.5f;

    void Initialization(int initCount, int maxCount);
    void InitTextUI();
    // The returned sequence is already running; it ends with the count at nextCount and then the callback.
    engine::SequencePtr ShowGauge(int nextCount, std::function<void()> callback, kSTATE& state);
    void FinishShowGauge(int nextCount);

    int CurrentCount() const { return m_CurrentCount; }
    // The level a count stands for; a gauge without a maximum stays empty rather than divide by zero.
    float Rate(int count) const;

    void DisposeObject() override { }

    template<typename T>
    static void Describe(engine::TypeBuilder<T>& type)
    {
        type.Field("m_ImageOfGaugeFilled", &GaugeBehaviour::m_ImageOfGaugeFilled);
        type.Field("m_ImageOfGaugePreview", &GaugeBehaviour::m_ImageOfGaugePreview);
        type.Field("m_TextOfCurrentCount", &GaugeBehaviour::m_TextOfCurrentCount);
        type.Field("m_TextOfMaxCount", &GaugeBehaviour::m_TextOfMaxCount);
        type.Field("m_TweenDelay", &GaugeBehaviour::m_TweenDelay);
        type.Field("m_TweenFillPreviewInterval", &GaugeBehaviour::m_TweenFillPreviewInterval);
        type.Field("m_TweenGaugeFill", &GaugeBehaviour::m_TweenGaugeFill);
        type.Field("m_TweenGaugePreview", &GaugeBehaviour::m_TweenGaugePreview);
    }

private:
    void SetCurrentCount(int count);
    void SetPreviewAlpha(float alpha);
    engine::TweenPtr CountTo(int nextCount, float seconds);
    void Finish(int nextCount);

    engine::Ref<engine::Image> m_ImageOfGaugeFilled;
    engine::Ref<engine::Image> m_ImageOfGaugePreview;
    engine::Ref<engine::Label> m_TextOfCurrentCount;
    engine::Ref<engine::Label> m_TextOfMaxCount;
    float m_TweenDelay { 0.5f };
    float m_TweenFillPreviewInterval { 0 };
    TweenPreset<engine::Image, float> m_TweenGaugeFill;
    TweenPreset<engine::Image, float> m_TweenGaugePreview;
    int m_MaxCount { 0 };
    int m_CurrentCount { 0 };
    std::function<void()> m_Callback;
};

}
