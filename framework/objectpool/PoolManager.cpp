/*
 * Keeps one PoolObjects per type and routes each pop, push and clear to it by type_index. Idle
 * copies wait under this manager's own transform, while popped ones go under the caller's parent
 * or the default one.
 */
#include "framework/objectpool/PoolManager.h"

#include "engine/core/Log.h"
#include "engine/core/Scene.h"

namespace Varnock {

void PoolManager::Initialization(engine::EnumValue defaultRootTag)
{
    engine::SceneObject* root = GetSceneObject().GetScene().FindWithTag(defaultRootTag.Name());
    if (!root)
        engine::Log::Warning("No object is tagged '", defaultRootTag.Name(), "' for the pool's default parent");
    // Without a tagged object the handle is empty, and a Pop that names no parent passes null on.
    m_DefaultParent = root ? engine::Ref<engine::Transform>(root->GetTransform()) : engine::Ref<engine::Transform>();
}

void PoolManager::Create(std::type_index type, std::function<std::unique_ptr<PoolObjects>(engine::Transform&)> const& make)
{
    // The first pool wins: make is not called again, so no further copies are loaded.
    if (m_DicObject.contains(type))
        return;
    m_DicObject.emplace(type, make(CacheTransform()));
}

SBehaviour* PoolManager::Pop(std::type_index type, engine::Transform* parent)
{
    auto it = m_DicObject.find(type);
    if (it == m_DicObject.end())
        return nullptr;
    return it->second->Pop(parent ? parent : m_DefaultParent.Get());
}

void PoolManager::Push(std::type_index type, SBehaviour& obj)
{
    auto it = m_DicObject.find(type);
    if (it == m_DicObject.end())
        return;
    it->second->Push(obj);
}

void PoolManager::Clear(std::type_index type)
{
    auto it = m_DicObject.find(type);
    if (it == m_DicObject.end())
        return;
    it->second->Clear();
    m_DicObject.erase(it);
}

void PoolManager::Clear()
{
    for (auto& [type, pool] : m_DicObject)
        pool->Clear();
    m_DicObject.clear();
}

void PoolManager::DisposeObject()
{
    // Must precede the base call, which destroys this component's object at once.
    Clear();
    m_DefaultParent.Reset();
    SingletonGameObject<PoolManager>::DisposeObject();
}

}
