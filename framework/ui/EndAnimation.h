#pragma once

#include "framework/object/SBehaviour.h"

#include "engine/assets/ActionList.h"
#include "engine/assets/ComponentRegistry.h"

namespace Varnock {

// The target of the end-of-clip bindings of an animation on its object: relays the end to an authored
// callback list, or hides the object.
class EndAnimation : public SBehaviour {
public:
    void __END_ANIMATION__() { m_Callback.Invoke(); }
    void __END_ANIMATION_INACTIVE_() { GetSceneObject().SetActive(false); }

    engine::ActionList& Callback() { return m_Callback; }
    void DisposeObject() override
    {
        m_Callback.RemoveAllListeners();
        m_Callback = engine::ActionList {};
    }

    template<typename T>
    static void Describe(engine::TypeBuilder<T>& type)
    {
        type.Field("m_Callback", &EndAnimation::m_Callback);
        type.Action("__END_ANIMATION__", &EndAnimation::__END_ANIMATION__);
        type.Action("__END_ANIMATION_INACTIVE_", &EndAnimation::__END_ANIMATION_INACTIVE_);
    }

private:
    engine::ActionList m_Callback;
};

}
