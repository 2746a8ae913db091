#pragma once

#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"

namespace Varnock {

// Base of every screen, slot, widget and scene behaviour of the game.
class SBehaviour : public engine::Component {
public:
    engine::SceneObject& CacheObject() const { return GetSceneObject(); }
    engine::Transform& CacheTransform() const { return GetTransform(); }
    // Null on an object without a rect transform.
    engine::RectTransform* CacheRectTransform() const { return GetRectTransform(); }

    // Releases event subscriptions, callbacks and pooled children.
    virtual void DisposeObject() = 0;
    virtual void Show() { GetSceneObject().SetActive(true); }
    virtual void Hide() { GetSceneObject().SetActive(false); }
};

}
