/*
 * Adds two colours to the tween base, whose routines call UpdateTween while the component is
 * enabled; Describe registers them after the base's fields.
 */
#pragma once

#include "framework/simpletween/TweenBase.h"

#include "engine/ui/Graphic.h"

namespace Varnock::SimpleTween {

// Moves a graphic's colour between two colours, channel by channel.
class TweenColor : public TweenBase<engine::Graphic> {
public:
    // White at both ends, so an unauthored tween sets plain white.
    engine::Color m_From { engine::Color::White() };
    engine::Color m_To { engine::Color::White() };

    void UpdateTween(float tweenValue) override;

    template<typename D>
    static void Describe(engine::TypeBuilder<D>& type)
    {
        TweenBase<engine::Graphic>::Describe(type);
        type.Field("m_From", &TweenColor::m_From);
        type.Field("m_To", &TweenColor::m_To);
    }
};

}
