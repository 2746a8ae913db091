#pragma once

#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Runtime;
class Component;
class Transform;

// The one scene: root objects, the per-frame call lists and the deferred-destroy queue.
class Scene {
public:
    explicit Scene(Runtime& runtime);
    ~Scene();

    Scene(Scene const&) = delete;
    Scene& operator=(Scene const&) = delete;

    Runtime& GetRuntime() const { return m_Runtime; }

    // A new active object, the last child of parent (or the last root).
    SceneObject& CreateObject(std::string name, Transform* parent = nullptr, bool rect = false);

    // Objects built away from the scene: nothing on them wakes (Awake, OnEnable) until they are attached.
    // Templates build their whole tree this way so that references resolve before any component runs.
    SceneObject& CreateDetached(std::string name, bool rect);
    SceneObject& CreateDetachedChild(SceneObject& parent, std::string name, bool rect);
    void Attach(SceneObject& detachedRoot, Transform* parent);
    void DiscardDetached(SceneObject& detachedRoot);

    // Deferred: the object stays valid until the end of the frame, then it and its children are gone.
    void Destroy(SceneObject& object);
    void Destroy(Component& component);
    // At once. Safe while the engine walks its call lists (they skip what has died).
    void DestroyImmediate(SceneObject& object);
    void DestroyImmediate(Component& component);

    std::vector<SceneObject*> Roots() const;
    int RootIndexOf(SceneObject const& object) const;

    // The first component of type T, in hierarchy order; only on active objects unless asked.
    template<typename T>
    T* FindObjectOfType(bool includeInactive = false) const
    {
        for (auto const& root : m_Roots)
            if (T* found = root->GetComponentInChildren<T>(includeInactive))
                return found;
        return nullptr;
    }

    // The first active object carrying the tag.
    SceneObject* FindWithTag(std::string_view tag) const;
    // A root object by name, then a path below it ("Canvas/Popup").
    SceneObject* Find(std::string_view path) const;

    // Destroys every object not marked persistent (a scene change).
    void UnloadNonPersistent();

    // Frame steps, called by the runtime in this order.
    void RunStarts();
    void RunUpdate();
    void RunLateUpdate();
    void ProcessDestroyQueue();
    void BroadcastFocus(bool hasFocus);
    void BroadcastQuit();

    std::size_t ObjectCount() const;

private:
    friend class SceneObject;
    friend class Component;
    friend class Transform;

    struct CallList {
        std::vector<Component*> entries;
        std::vector<Component*> pending;
        bool iterating { false };
        bool dirty { false };
    };

    void Register(Component& component);
    void Unregister(Component& component);
    void QueueStart(Component& component);
    // A component waiting to start was enabled, or its object became active: it is checked again.
    void WakeStart(Component& component);
    static void AddTo(CallList& list, Component& component);
    static void RemoveFrom(CallList& list, Component& component);
    template<typename Call>
    void RunList(CallList& list, std::uint8_t hook, Call call);
    static void MergePending(CallList& list);

    // Active objects, enabled components, in hierarchy order.
    void BroadcastToLive(void (*call)(Component&, bool), bool argument);
    void NotifyDestroySubtree(SceneObject& object);
    void DestroyComponentNow(Component& component);
    void DestroyObjectNow(SceneObject& object);
    std::unique_ptr<SceneObject> Unlink(SceneObject& object);
    std::vector<std::unique_ptr<SceneObject>>& SiblingsOf(SceneObject& object);
    void Link(std::unique_ptr<SceneObject> object, SceneObject* parent, int index = -1);

    Runtime& m_Runtime;
    std::vector<std::unique_ptr<SceneObject>> m_Roots;
    std::vector<std::unique_ptr<SceneObject>> m_Detached;
    CallList m_Updates;
    CallList m_LateUpdates;
    // Components registered since the last start pass; the first m_EarlyStarts of them during it.
    std::vector<Ref<Component>> m_PendingStarts;
    std::size_t m_EarlyStarts { 0 };
    // Components that were inactive at their check wait, costing nothing, until they are enabled or their
    // object becomes active (WakeStart). Their order among themselves is m_StartOrder: those that go on
    // waiting after a pass come before the ones registered later and after those registered during it,
    // from m_WaitFront down and m_WaitBack up.
    std::vector<Ref<Component>> m_WokenStarts;
    std::vector<std::pair<std::int64_t, Ref<Component>>> m_WaitPass; // the woken ones a pass is checking
    bool m_InWaitPass { false };
    std::int64_t m_WaitCursor { 0 };
    std::int64_t m_WaitFront { 0 };
    std::int64_t m_WaitBack { 0 };
    std::vector<Ref<Object>> m_DestroyQueue;
    bool m_TearingDown { false };
};

}
