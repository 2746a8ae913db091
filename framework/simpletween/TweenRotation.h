#pragma once

#include "framework/simpletween/TweenBase.h"

#include "engine/core/Transform.h"

namespace Varnock::SimpleTween {

// Turns a transform between two sets of Euler angles (degrees), locally or in world space.
class TweenRotation : public TweenBase<engine::Transform> {
public:
    engine::Vec3 m_From {};
    engine::Vec3 m_To {};
    kSPACE m_Space { kSPACE::Self };
    kINTERPOLATION m_Method { kINTERPOLATION::Lerp };

    void StartTween() override { TweenBase<engine::Transform>::StartTween(); }
    // The angles for a tween value: per axis, or spherically between the two triples taken as vectors.
    engine::Vec3 Angles(float tweenValue) const;

    void UpdateTween(float tweenValue) override;

    template<typename D>
    static void Describe(engine::TypeBuilder<D>& type)
    {
        TweenBase<engine::Transform>::Describe(type);
        type.Field("m_From", &TweenRotation::m_From);
        type.Field("m_To", &TweenRotation::m_To);
        type.Field("m_Space", &TweenRotation::m_Space);
        type.Field("m_Method", &TweenRotation::m_Method);
    }
};

}
