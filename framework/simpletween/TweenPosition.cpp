/*
 * Blends the two positions by the clamped tween value and sets the result on the transform.
 */
#include "framework/simpletween/TweenPosition.h"

namespace Varnock::SimpleTween {

void TweenPosition::UpdateTween(float tweenValue)
{
    float const v = std::clamp(tweenValue, 0.f, 1.f);
    engine::Transform* transform = m_TweenTarget.Get();
    if (!transform)
        return;
    engine::Vec3 const position = m_From + (m_To - m_From) * v;
    // World space takes x and y only; the blended z is dropped.
    if (m_Space == kSPACE::Self)
        transform->SetLocalPosition(position);
    else
        transform->SetWorldPosition(position.XY());
}

}
