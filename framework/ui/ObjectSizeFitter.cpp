/*
 * Walks the object tree depth first, a parent's rectangle ahead of those below it, and starts from
 * an empty list so that repeated enables add no duplicates.
 */
#include "framework/ui/ObjectSizeFitter.h"

#include "engine/core/SceneObject.h"

namespace {

void Gather(engine::SceneObject& object, std::vector<engine::Ref<engine::RectTransform>>& into)
{
    if (engine::RectTransform* rect = object.GetRectTransform())
        into.emplace_back(rect);
    for (auto const& child : object.Children())
        Gather(*child, into);
}

}

void ObjectSizeFitter::OnEnable()
{
    m_ArrayOfRectTransform.clear();
    Gather(GetSceneObject(), m_ArrayOfRectTransform);
}
