#pragma once

#include "framework/object/SObject.h"

#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/TypeName.h"

#include <memory>

namespace Varnock {

// A manager that lives on a scene object: the one found in the scene, or else one made on a new object
// named after the type (kept across scene loads). DisposeObject forgets it and destroys its object at
// once; the next Instance makes a new one.
template<typename T>
class SingletonGameObject : public SObject {
public:
    static T& Instance()
    {
        if (T* existing = m_Instance.Get())
            return *existing;
        engine::Scene& scene = engine::Runtime::Current().GetScene();
        if (T* found = scene.FindObjectOfType<T>()) {
            m_Instance = engine::Ref<T>(found);
            return *found;
        }
        engine::SceneObject& object = scene.CreateObject(engine::TypeName<T>());
        object.MarkPersistent();
        // Known before the component wakes, so that its Awake may already reach Instance.
        auto component = std::make_unique<T>();
        T& created = *component;
        m_Instance = engine::Ref<T>(&created);
        object.AddComponent(std::move(component));
        return created;
    }

    static bool HasInstance() { return m_Instance.IsAlive(); }

    void DisposeObject() override
    {
        m_Instance.Reset();
        GetSceneObject().GetScene().DestroyImmediate(GetSceneObject());
    }

private:
    inline static engine::Ref<T> m_Instance;
};

// A plain manager made on first use and kept for the whole run.
template<typename T>
class SingletonObject {
public:
    static T& Instance() { return engine::Runtime::Current().Locals().Get<T>(); }

protected:
    SingletonObject() = default;
};

}
