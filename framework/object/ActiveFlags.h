#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"

namespace Varnock {

// Shows or hides an object a screen holds by handle or by one of its components, and does nothing when the
// handle is empty or the field was left unset in the template: screens toggle many optional parts.
inline void SetActive(engine::Ref<engine::SceneObject> const& object, bool isActive)
{
    if (engine::SceneObject* o = object.Get())
        o->SetActive(isActive);
}

inline void SetActive(engine::Component* component, bool isActive)
{
    if (component)
        component->GetSceneObject().SetActive(isActive);
}

// Whether the object is switched on itself (its parents may still hide it); false for an empty handle.
inline bool IsActive(engine::Ref<engine::SceneObject> const& object)
{
    engine::SceneObject const* o = object.Get();
    return o && o->ActiveSelf();
}

}
