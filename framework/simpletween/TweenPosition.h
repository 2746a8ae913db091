/*
 * Adds two positions and the space they are measured in to the tween base, whose routines call
 * UpdateTween while the component is enabled; Describe registers them after the base's fields.
 */
#pragma once

#include "framework/simpletween/TweenBase.h"

#include "engine/core/Transform.h"

namespace Varnock::SimpleTween {

// Moves a transform between two positions, locally or in world space.
class TweenPosition : public TweenBase<engine::Transform> {
public:
    engine::Vec3 m_From {};
    engine::Vec3 m_To {};
    // Self means relative to the parent.
    kSPACE m_Space { kSPACE::Self };

    void UpdateTween(float tweenValue) override;

    template<typename D>
    static void Describe(engine::TypeBuilder<D>& type)
    {
        TweenBase<engine::Transform>::Describe(type);
        type.Field("m_From", &TweenPosition::m_From);
        type.Field("m_To", &TweenPosition::m_To);
        type.Field("m_Space", &TweenPosition::m_Space);
    }
};

}
