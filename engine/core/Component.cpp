/*
 * Handles a component's enabled state, frame hooks and routines. Enabling and disabling reach the
 * callbacks only on an awoken component whose object is active, and routines are remembered weakly
 * so they can be stopped together.
 */
#include "engine/core/Component.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/StateChanges.h"
#include "engine/task/Routine.h"
#include "engine/task/RoutineScheduler.h"

#include <algorithm>

namespace engine {

Component::~Component() = default;

Transform& Component::GetTransform() const
{
    return m_Owner->GetTransform();
}

RectTransform* Component::GetRectTransform() const
{
    return m_Owner->GetRectTransform();
}

void Component::Update()
{
    // Reaching this base version clears the hook bit, so an override that calls it clears its own.
    m_Hooks &= static_cast<std::uint8_t>(~kUpdateHook);
}

void Component::LateUpdate()
{
    m_Hooks &= static_cast<std::uint8_t>(~kLateUpdateHook);
}

void Component::MarkStateChanged()
{
    if (m_Owner)
        m_Owner->MarkStateChanged();
    else
        StateChanges::MarkChanged();
}

bool Component::IsActiveAndEnabled() const
{
    return m_Enabled && !m_Destroyed && m_Owner && m_Owner->ActiveInHierarchy();
}

void Component::SetEnabled(bool enabled)
{
    if (m_Enabled == enabled)
        return;
    m_Enabled = enabled;
    MarkStateChanged();
    if (!m_Owner || !m_Awoken || !m_Owner->ActiveInHierarchy() || m_Destroyed)
        return;
    if (enabled && !m_EnableCalled) {
        // Set before OnEnable runs, so a component that disables itself in there still gets the
        // matching OnDisable. The flag keeps the two calls alternating.
        m_EnableCalled = true;
        if (m_StartWaiting)
            m_Owner->GetScene().WakeStart(*this);
        OnEnable();
    } else if (!enabled && m_EnableCalled) {
        m_EnableCalled = false;
        OnDisable();
    }
}

RoutineHandle Component::StartRoutine(Routine routine)
{
    if (!m_Owner || !m_Owner->ActiveInHierarchy() || m_Destroyed) {
        Log::Warning("A routine cannot start on '", m_Owner ? m_Owner->Name() : std::string("?"),
            "': the object is inactive");
        return {};
    }
    // Finished routines leave expired entries; dropping them at each start keeps the list from
    // growing.
    std::erase_if(m_Routines, [](auto const& weak) { return weak.expired(); });
    RoutineHandle handle = m_Owner->GetScene().GetRuntime().Routines().Start(std::move(routine), this);
    if (auto control = handle.Control())
        m_Routines.push_back(control);
    return handle;
}

void Component::StopRoutine(RoutineHandle const& handle)
{
    handle.Stop();
}

void Component::StopAllRoutines()
{
    // The list is moved out first, so code run by a stop can change m_Routines without upsetting
    // this loop.
    auto routines = std::move(m_Routines);
    m_Routines.clear();
    for (auto const& weak : routines)
        if (auto control = weak.lock())
            RoutineHandle(control).Stop();
}

}
