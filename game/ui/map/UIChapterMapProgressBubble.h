/*
 * Declares the bubble: a label for the percentage, a fade preset, and the handle through which a
 * running fade is stopped.
 */
#pragma once

#include "framework/object/SBehaviour.h"
#include "framework/tween/TweenPreset.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Object.h"
#include "engine/tween/Tween.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Label.h"

#include <string_view>

// The percentage bubble over the chapter map's progress bar, faded in while the pointer is on the bar.
class UIChapterMapProgressBubble : public Varnock::SBehaviour {
public:
    static constexpr std::string_view kPROGRESS_FORMAT = "{0:D2}%";
    // Scales a progress of 0 to 1; the cast to int then drops the remainder, so 0.999 shows as 99.
    static constexpr int kTO_PERCENT = 100;

    void UpdateBubble(float progress);
    void Show() override;
    void Hide() override;
    void DisposeObject() override { }

    template<typename T>
    static void Describe(engine::TypeBuilder<T>& type)
    {
        type.Field("m_ProgressText", &UIChapterMapProgressBubble::m_ProgressText);
        type.Field("m_BubbleFadeTween", &UIChapterMapProgressBubble::m_BubbleFadeTween);
    }

private:
    void KillCurrentTween();

    engine::Ref<engine::Label> m_ProgressText;
    Varnock::TweenPreset<engine::CanvasGroup, float> m_BubbleFadeTween;
    // The fade started last, or null if there was none to start. It is not cleared when a fade
    // completes, so the next Show or Hide still calls Kill on it.
    engine::TweenPtr m_CurrentTween;
};
