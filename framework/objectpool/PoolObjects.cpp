/*
 * Manages a queue of handles to hidden copies made from either a path or a template function.
 * Construction preloads the queue, Pop takes from the front and makes one copy when nothing is
 * left, and Push hides a copy and returns it to the back. The handles do not own the copies, so
 * one may die while queued.
 */
#include "framework/objectpool/PoolObjects.h"

#include "engine/assets/Resources.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"

#include <algorithm>

namespace Varnock {

PoolObjects::PoolObjects(engine::Transform& parent, std::string prefabPath, int count)
    : m_PrefabPath(std::move(prefabPath))
    , m_Parent(parent)
{
    LoadResource(m_PrefabPath, count);
}

PoolObjects::PoolObjects(engine::Transform& parent, PoolTemplate prefabObject, int count)
    : m_PrefabObject(std::move(prefabObject))
    , m_Parent(parent)
{
    LoadResource(m_PrefabObject, count);
}

void PoolObjects::Queue(engine::SceneObject* copy)
{
    if (!copy)
        return;
    auto* behaviour = copy->GetComponent<SBehaviour>();
    // The queue holds behaviours, so an object without one could never be popped and would only
    // stay in the scene.
    if (!behaviour) {
        engine::Log::Warning("The pooled template '", copy->Name(), "' has no behaviour; the copy is dropped");
        copy->GetScene().DestroyImmediate(*copy);
        return;
    }
    behaviour->Hide();
    m_Queue.emplace_back(behaviour);
}

void PoolObjects::LoadResource(std::string const& path, int count)
{
    if (path.empty() || !m_Parent)
        return;
    auto& resources = engine::Runtime::Current().GetResources();
    for (int i = 0; i < count; ++i) {
        engine::SceneObject* copy = resources.Instantiate(path, m_Parent.Get());
        if (!copy) {
            engine::Log::Warning("The pool template '", path, "' could not be loaded");
            // One failure ends the batch: with a count of 10, a bad path logs one warning instead
            // of ten.
            return;
        }
        Queue(copy);
    }
}

void PoolObjects::LoadResource(PoolTemplate const& prefabObject, int count)
{
    if (!prefabObject || !m_Parent)
        return;
    for (int i = 0; i < count; ++i)
        Queue(prefabObject(*m_Parent));
}

SBehaviour* PoolObjects::Pop(engine::Transform* parent)
{
    // Copies destroyed while idle (their parent went away with a scene change) are skipped.
    while (!m_Queue.empty() && !m_Queue.front())
        m_Queue.pop_front();
    if (m_Queue.empty()) {
        // A pool built from a path has an empty m_PrefabObject, which is how the two sources are
        // told apart.
        if (m_PrefabObject)
            LoadResource(m_PrefabObject, 1);
        else
            LoadResource(m_PrefabPath, 1);
    }
    if (m_Queue.empty())
        return nullptr;
    // Live at this point: dead handles were dropped above, and a refill queues a fresh copy.
    SBehaviour* copy = m_Queue.front().Get();
    m_Queue.pop_front();
    engine::Transform& transform = copy->GetTransform();
    transform.SetParent(parent, false);
    transform.SetLocalPosition({ 0, 0, 0 });
    transform.SetLocalScale({ 1, 1, 1 });
    transform.SetLocalRotation(0);
    return copy;
}

bool PoolObjects::IsIdle(SBehaviour const& obj) const
{
    return std::any_of(m_Queue.begin(), m_Queue.end(), [&obj](engine::Ref<SBehaviour> const& idle) { return idle == &obj; });
}

void PoolObjects::Push(SBehaviour& obj)
{
    // Queued twice, one copy would later go to two owners.
    if (IsIdle(obj)) {
        engine::Log::Warning("'", obj.GetSceneObject().Name(), "' is already idle in its pool; the push is ignored");
        return;
    }
    obj.Hide();
    obj.GetTransform().SetParent(m_Parent.Get(), false);
    // With A and B idle, pushing C makes the next three pops return A, B, C.
    m_Queue.emplace_back(&obj);
}

void PoolObjects::Clear()
{
    while (!m_Queue.empty()) {
        // A copy already destroyed yields null here, and its handle is simply discarded.
        SBehaviour* idle = m_Queue.front().Get();
        m_Queue.pop_front();
        if (idle)
            idle->GetSceneObject().GetScene().DestroyImmediate(idle->GetSceneObject());
    }
}

}
