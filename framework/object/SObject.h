#pragma once

#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"

namespace Varnock {

// Base of the scene-singleton managers: a component with its object and transform at hand.
class SObject : public engine::Component {
public:
    engine::SceneObject& CacheObject() const { return GetSceneObject(); }
    engine::Transform& CacheTransform() const { return GetTransform(); }

    virtual void DisposeObject() = 0;
    virtual void Show() { GetSceneObject().SetActive(true); }
    virtual void Hide() { GetSceneObject().SetActive(false); }
};

}
