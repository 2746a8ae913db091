/*
 * Adds two scales to the tween base, whose routines call UpdateTween while the component is
 * enabled; Describe registers them after the base's fields.
 */
#pragma once

#include "framework/simpletween/TweenBase.h"

#include "engine/core/Transform.h"

namespace Varnock::SimpleTween {

// Scales a transform between two local scales.
class TweenScale : public TweenBase<engine::Transform> {
public:
    // Ones, since zeros would make an unauthored tween shrink its target to nothing.
    engine::Vec3 m_From { 1, 1, 1 };
    engine::Vec3 m_To { 1, 1, 1 };

    void UpdateTween(float tweenValue) override;

    template<typename D>
    static void Describe(engine::TypeBuilder<D>& type)
    {
        TweenBase<engine::Transform>::Describe(type);
        type.Field("m_From", &TweenScale::m_From);
        type.Field("m_To", &TweenScale::m_To);
    }
};

}
