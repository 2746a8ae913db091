/*
 * Fades by setting one alpha from the tween value: a canvas group takes it when there is one,
 * otherwise the target graphic does.
 */
#include "framework/simpletween/TweenAlpha.h"

namespace Varnock::SimpleTween {

void TweenAlpha::Awake()
{
    // The base call finds the target graphic, without which StartTween does nothing.
    TweenBase<engine::Graphic>::Awake();
    if (!m_CanvasGroup)
        if (auto* group = GetSceneObject().GetComponent<engine::CanvasGroup>())
            m_CanvasGroup = engine::Ref<engine::CanvasGroup>(group);
}

void TweenAlpha::UpdateTween(float tweenValue)
{
    float const v = std::clamp(tweenValue, 0.f, 1.f);
    float const alpha = m_From + v * (m_To - m_From);
    if (auto* group = m_CanvasGroup.Get()) {
        group->SetAlpha(alpha);
        return;
    }
    if (auto* graphic = m_TweenTarget.Get())
        graphic->SetAlpha(alpha);
}

}
