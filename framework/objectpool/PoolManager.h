#pragma once

#include "framework/object/SBehaviour.h"
#include "framework/object/SingletonGameObject.h"
#include "framework/objectpool/PoolObjects.h"

#include "engine/core/EnumValue.h"
#include "engine/core/Object.h"

#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>

namespace Varnock {

// One pool of ready, hidden copies per widget type, so that widgets shown again and again are neither made
// nor destroyed on the hot path. A pool grows by one copy whenever it runs dry and shrinks only on Clear.
class PoolManager : public SingletonGameObject<PoolManager> {
public:
    // Popped copies go under the object tagged with the member's name when no parent is named.
    void Initialization(engine::EnumValue defaultRootTag);

    template<typename T>
    void Create(std::string const& path, int count) { Create(typeid(T), [&](engine::Transform& parent) { return std::make_unique<PoolObjects>(parent, path, count); }); }
    template<typename T>
    void Create(PoolTemplate prefabObject, int count)
    {
        Create(typeid(T), [&](engine::Transform& parent) { return std::make_unique<PoolObjects>(parent, std::move(prefabObject), count); });
    }

    // Makes T's pool unless it has one already: a screen made again finds the pool its first copy made.
    template<typename T>
    void CreateIfMissing(std::string_view path, int count)
    {
        if (!HasKey<T>())
            Create<T>(std::string(path), count);
    }

    template<typename T>
    bool HasKey() const { return m_DicObject.contains(typeid(T)); }

    // The copy stays hidden: the caller shows it. Null when T has no pool or its template makes nothing.
    template<typename T>
    T* Pop(engine::Transform* parent)
    {
        SBehaviour* copy = Pop(typeid(T), parent ? parent : m_DefaultParent.Get());
        if (!copy)
            return nullptr;
        if (auto* typed = dynamic_cast<T*>(copy))
            return typed;
        if (auto* onObject = copy->GetSceneObject().template GetComponent<T>())
            return onObject;
        Push(typeid(T), *copy);
        return nullptr;
    }
    template<typename T>
    T* Pop() { return Pop<T>(nullptr); }
    SBehaviour* Pop(std::type_index type, engine::Transform* parent);

    // Back to T's pool in the order given; without a pool for T the objects stay where they are.
    template<typename T, typename... Objects>
    void Push(Objects*... objs)
    {
        (PushOne(typeid(T), objs), ...);
    }
    void Push(std::type_index type, SBehaviour& obj);

    template<typename T>
    void Clear() { Clear(typeid(T)); }
    void Clear(std::type_index type);
    // Destroys the idle copies of every pool; copies handed out stay where they are.
    void Clear();

    template<typename T>
    std::size_t IdleCount() const
    {
        auto it = m_DicObject.find(typeid(T));
        return it == m_DicObject.end() ? 0 : it->second->IdleCount();
    }

    void DisposeObject() override;

private:
    void Create(std::type_index type, std::function<std::unique_ptr<PoolObjects>(engine::Transform&)> const& make);
    void PushOne(std::type_index type, SBehaviour* obj)
    {
        if (obj)
            Push(type, *obj);
    }

    std::unordered_map<std::type_index, std::unique_ptr<PoolObjects>> m_DicObject;
    engine::Ref<engine::Transform> m_DefaultParent;
};

}
