#pragma once

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Component.h"
#include "engine/ui/PointerEventData.h"

#include <cstdint>
#include <vector>

namespace engine {

class Component;

// Turns the platform's pointer into UI events each frame: enter and exit as the pointer moves, down, up and
// click, begin drag, drag and end drag past a small threshold, and scroll. Each goes to the topmost raycast
// target under the pointer (canvas order, then hierarchy), or the nearest ancestor that handles it.
// A drag that starts takes the press away from a button underneath, so dragging a list never clicks it.
class EventSystem : public Component {
public:
    static EventSystem* Current();

    int ExecutionOrder() const override { return -1000; }
    void Awake() override;
    void OnDestroy() override;
    void Update() override;

    // The object a pointer at this screen point would hit (null: none).
    SceneObject* RaycastObject(Vec2 screenPoint) const;
    PointerEventData const& Pointer() const { return m_Pointer; }
    // Pixels the pointer must move while held before a drag starts.
    float DragThreshold() const { return m_DragThreshold; }
    void SetDragThreshold(float pixels) { m_DragThreshold = pixels; }

    // The first object from start upwards with an enabled component of the handler type.
    template<typename Handler>
    static SceneObject* FindHandler(SceneObject* start);
    // Calls the handler on every enabled component of the object that has it; false when none had.
    template<typename Handler, typename Call>
    static bool Execute(SceneObject* object, Call call);

    template<typename T>
    static void Describe(TypeBuilder<T>& type)
    {
        type.Field("dragThreshold", &EventSystem::m_DragThreshold);
    }

private:
    void UpdateHover(SceneObject* hit);
    void Press(SceneObject* hit);
    void Release(SceneObject* hit);
    void Move(SceneObject* hit);

    PointerEventData m_Pointer;
    float m_DragThreshold { 10 };
    bool m_Held { false };
    Vec2 m_LastPosition {};
    // The last hit test of the frame's update: it stands while the pointer stays put and neither the
    // transforms nor the state hits depend on have changed.
    struct HitCache {
        bool valid { false };
        Vec2 position {};
        std::uint64_t transforms { 0 };
        std::uint64_t state { 0 };
        Ref<SceneObject> hit;
        bool hitSomething { false };
    };
    HitCache m_HitCache;
    SceneObject* HitUnderPointer(Vec2 position);
    std::vector<Ref<SceneObject>> m_Hovered; // the object under the pointer and its ancestors
};

template<typename Handler>
SceneObject* EventSystem::FindHandler(SceneObject* start)
{
    for (SceneObject* o = start; o; o = o->Parent())
        for (auto const& component : o->Components())
            if (component->Enabled() && !component->IsDestroyPending() && dynamic_cast<Handler*>(component.get()))
                return o;
    return nullptr;
}

template<typename Handler, typename Call>
bool EventSystem::Execute(SceneObject* object, Call call)
{
    if (!object)
        return false;
    Ref<SceneObject> alive(object);
    std::vector<Ref<Component>> targets;
    for (auto const& component : object->Components())
        if (component->Enabled() && !component->IsDestroyPending() && dynamic_cast<Handler*>(component.get()))
            targets.emplace_back(component.get());
    // A handler may destroy its neighbours or the object itself; the rest are skipped then.
    for (auto& target : targets)
        if (Component* c = target.Get(); c && alive)
            call(*dynamic_cast<Handler*>(c));
    return !targets.empty();
}

}
