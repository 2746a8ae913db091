#pragma once

#include "framework/object/SBehaviour.h"

#include "engine/core/Object.h"
#include "engine/core/Transform.h"

#include <deque>
#include <functional>
#include <string>

namespace Varnock {

// Makes one copy of a pooled widget under the given parent (a template already at hand, instead of a path).
using PoolTemplate = std::function<engine::SceneObject*(engine::Transform& parent)>;

// One pool: hidden idle copies of a template, first in first out, kept under the pool manager. Copies
// handed out are the caller's until they come back with Push.
class PoolObjects {
public:
    PoolObjects(engine::Transform& parent, std::string prefabPath, int count);
    PoolObjects(engine::Transform& parent, PoolTemplate prefabObject, int count);

    void LoadResource(std::string const& path, int count);
    void LoadResource(PoolTemplate const& prefabObject, int count);

    // The oldest idle copy, moved under parent with its local transform reset and still hidden (the
    // caller shows it); one more copy is made when none is idle. Null when the template makes nothing.
    SBehaviour* Pop(engine::Transform* parent);
    void Push(SBehaviour& obj);
    void Clear();

    std::size_t IdleCount() const { return m_Queue.size(); }
    bool IsIdle(SBehaviour const& obj) const;

private:
    void Queue(engine::SceneObject* copy);

    std::deque<engine::Ref<SBehaviour>> m_Queue;
    std::string m_PrefabPath;
    PoolTemplate m_PrefabObject;
    engine::Ref<engine::Transform> m_Parent;
};

}
