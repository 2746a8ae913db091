/*
 * Blends red, green, blue and alpha by the same clamped value: from 1 to 0, a value of 0.25 gives
 * 0.75.
 */
#include "framework/simpletween/TweenColor.h"

namespace Varnock::SimpleTween {

void TweenColor::UpdateTween(float tweenValue)
{
    float const v = std::clamp(tweenValue, 0.f, 1.f);
    if (auto* graphic = m_TweenTarget.Get())
        graphic->SetColor({ m_From.r + v * (m_To.r - m_From.r), m_From.g + v * (m_To.g - m_From.g), m_From.b + v * (m_To.b - m_From.b),
            m_From.a + v * (m_To.a - m_From.a) });
}

}
