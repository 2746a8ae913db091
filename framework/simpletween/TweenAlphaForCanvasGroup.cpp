/*
 * Blends between the two alphas by the clamped tween value and sets the result on the canvas
 * group, if it still exists.
 */
#include "framework/simpletween/TweenAlphaForCanvasGroup.h"

namespace Varnock::SimpleTween {

void TweenAlphaForCanvasGroup::UpdateTween(float tweenValue)
{
    float const v = std::clamp(tweenValue, 0.f, 1.f);
    if (auto* group = m_TweenTarget.Get())
        group->SetAlpha(m_From + v * (m_To - m_From));
}

}
