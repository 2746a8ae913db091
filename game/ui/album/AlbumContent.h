#pragma once

#include "framework/tween/TweenAnimSeq.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/ScrollRect.h"

#include <vector>

// One of the album's two layouts (the player's, or the other characters'): the objects shown with it, the
// scroll view whose content holds the cut-scene slots, an overlay kept above the slots and an optional
// animation played each time the layout is filled.
struct AlbumContent {
    std::vector<engine::Ref<engine::SceneObject>> ListOfEnableRoot;
    engine::Ref<engine::ScrollRect> ScrollRect;
    engine::Ref<engine::Transform> TransformOfSticker;
    engine::Ref<Varnock::TweenAnimSeq> AnimSeq;

    template<typename T>
    static void Describe(engine::TypeBuilder<T>& type)
    {
        type.Field("ListOfEnableRoot", &AlbumContent::ListOfEnableRoot);
        type.Field("ScrollRect", &AlbumContent::ScrollRect);
        type.Field("TransformOfSticker", &AlbumContent::TransformOfSticker);
        type.Field("AnimSeq", &AlbumContent::AnimSeq);
    }
};
