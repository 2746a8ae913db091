#pragma once

#include "framework/simpletween/TweenBase.h"

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"

namespace Varnock::SimpleTween {

// Fades a graphic, or the fade group on the same object when there is one.
class TweenAlpha : public TweenBase<engine::Graphic> {
public:
    float m_From { 1 };
    float m_To { 1 };
    engine::Ref<engine::CanvasGroup> m_CanvasGroup;

    void Awake() override;
    void UpdateTween(float tweenValue) override;

    template<typename D>
    static void Describe(engine::TypeBuilder<D>& type)
    {
        TweenBase<engine::Graphic>::Describe(type);
        type.Field("m_From", &TweenAlpha::m_From);
        type.Field("m_To", &TweenAlpha::m_To);
        type.Field("m_CanvasGroup", &TweenAlpha::m_CanvasGroup);
    }
};

}
