/*
 * Blends the two scales axis by axis with the clamped tween value and sets the local scale.
 */
#include "framework/simpletween/TweenScale.h"

namespace Varnock::SimpleTween {

void TweenScale::UpdateTween(float tweenValue)
{
    float const v = std::clamp(tweenValue, 0.f, 1.f);
    if (auto* transform = m_TweenTarget.Get())
        transform->SetLocalScale(m_From + (m_To - m_From) * v);
}

}
