#pragma once

#include "engine/core/Object.h"

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

class SceneObject;
class Transform;
class RectTransform;
class Routine;
class RoutineHandle;
struct RoutineControl;

// A behaviour attached to a scene object. The engine calls, in this order: Awake (once, when the object is
// first active), OnEnable, Start (once, before the first Update), Update and LateUpdate every frame while
// active and enabled, OnDisable, OnDestroy; and OnApplicationFocus / OnApplicationQuit on every live one.
//
// An override of Update or LateUpdate must not call the base version: the base marks the component as not
// wanting that call, so the engine stops making it.
class Component : public Object {
public:
    ~Component() override;

    SceneObject& GetSceneObject() const { return *m_Owner; }
    Transform& GetTransform() const;
    // The rect transform of the object, or null when the object has a plain transform.
    RectTransform* GetRectTransform() const;

    bool Enabled() const { return m_Enabled; }
    void SetEnabled(bool enabled);
    bool IsActiveAndEnabled() const;
    // Destroyed and about to leave its object.
    bool IsDestroyed() const { return m_Destroyed; }

    // Routines run on this component and stop when it is destroyed or its object is deactivated. Starting a
    // routine on an inactive object does nothing (and logs), as the first step could never be resumed.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle const& handle);
    void StopAllRoutines();

    // Lower values update first; equal values keep the order in which the components were added.
    virtual int ExecutionOrder() const { return 0; }
    // Whether layout places this object's children (a layout group): moving such a child is a layout change.
    virtual bool PlacesChildren() const { return false; }

    virtual void Awake() { }
    virtual void OnEnable() { }
    virtual void Start() { }
    virtual void Update();
    virtual void LateUpdate();
    virtual void OnDisable() { }
    virtual void OnDestroy() { }
    virtual void OnApplicationFocus(bool hasFocus) { (void)hasFocus; }
    virtual void OnApplicationQuit() { }

protected:
    // Assigns a field that layout, drawing or pointer hits read, and counts a change against this object
    // (see StateChanges) only when the value differs.
    template<typename V, typename W>
    void AssignState(V& field, W&& value)
    {
        if (!(field == value)) {
            field = std::forward<W>(value);
            MarkStateChanged();
        }
    }
    void MarkStateChanged();

private:
    friend class SceneObject;
    friend class Scene;

    enum Hook : std::uint8_t { kUpdateHook = 1, kLateUpdateHook = 2 };

    SceneObject* m_Owner { nullptr };
    std::uint8_t m_Hooks { kUpdateHook | kLateUpdateHook };
    bool m_Enabled { true };
    bool m_Awoken { false };
    bool m_Started { false };
    bool m_EnableCalled { false };
    bool m_Destroyed { false };
    // Waiting for its first active and enabled frame to start; woken: enabled since the last check.
    bool m_StartWaiting { false };
    bool m_StartWoken { false };
    std::int64_t m_StartOrder { 0 }; // among the waiting ones, the order their starts are checked in
    std::vector<std::weak_ptr<RoutineControl>> m_Routines;
};

}
