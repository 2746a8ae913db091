/*
 * Writes the progress as a percentage and runs the bubble's fades. Show and Hide share one tween
 * handle, and each stops the fade in flight before starting its own.
 */
#include "game/ui/map/UIChapterMapProgressBubble.h"

#include "engine/core/SceneObject.h"
#include "engine/text/TextFormat.h"

void UIChapterMapProgressBubble::UpdateBubble(float progress)
{
    if (engine::Label* text = m_ProgressText.Get())
        text->SetText(engine::TextFormat::Format(kPROGRESS_FORMAT, static_cast<int>(progress * kTO_PERCENT)));
}

void UIChapterMapProgressBubble::KillCurrentTween()
{
    if (m_CurrentTween)
        m_CurrentTween->Kill();
    m_CurrentTween = nullptr;
}

void UIChapterMapProgressBubble::Show()
{
    SBehaviour::Show();
    KillCurrentTween();
    m_CurrentTween = m_BubbleFadeTween.DOFade(false);
}

void UIChapterMapProgressBubble::Hide()
{
    KillCurrentTween();
    m_CurrentTween = m_BubbleFadeTween.DOFade(true);
    if (!m_CurrentTween) {
        SBehaviour::Hide();
        return;
    }
    engine::Ref<UIChapterMapProgressBubble> self(this);
    // The object is hidden only once the fade has run. The base Hide is named explicitly because
    // the override would start another fade.
    m_CurrentTween->OnComplete([self] {
        if (UIChapterMapProgressBubble* bubble = self.Get())
            bubble->SBehaviour::Hide();
    });
}
