/*
 * Adds two alphas to the tween base, whose routines call UpdateTween while the component is
 * enabled; Describe registers them after the base's own fields.
 */
#pragma once

#include "framework/simpletween/TweenBase.h"

#include "engine/ui/CanvasGroup.h"

namespace Varnock::SimpleTween {

// Fades a fade group between two alphas.
class TweenAlphaForCanvasGroup : public TweenBase<engine::CanvasGroup> {
public:
    // With both ends at 1, an unauthored tween keeps the group opaque.
    float m_From { 1 };
    float m_To { 1 };

    void UpdateTween(float tweenValue) override;

    template<typename D>
    static void Describe(engine::TypeBuilder<D>& type)
    {
        TweenBase<engine::CanvasGroup>::Describe(type);
        type.Field("m_From", &TweenAlphaForCanvasGroup::m_From);
        type.Field("m_To", &TweenAlphaForCanvasGroup::m_To);
    }
};

}
