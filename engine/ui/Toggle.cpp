/*
 * Runs on/off switches and the groups that keep them exclusive. Clicks and setters go through
 * Toggle::Set, which stores the flag, updates the check graphic, tells the group and then raises
 * the events. The group answers by calling Set(false) on the others, so the two classes call into
 * one another. With A on and B clicked, B stores its flag first, A then finds another toggle on
 * and may go off, and A's listeners run before B's.
 */
#include "engine/ui/Toggle.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/Graphic.h"

#include <algorithm>

namespace engine {

void ToggleGroup::Register(Toggle& toggle)
{
    // Duplicates are ignored because both SetGroup and OnEnable register the same toggle.
    for (auto const& t : m_Toggles)
        if (t.Get() == &toggle)
            return;
    m_Toggles.emplace_back(&toggle);
}

void ToggleGroup::Unregister(Toggle& toggle)
{
    std::erase_if(m_Toggles, [&](Ref<Toggle> const& t) { return !t || t.Get() == &toggle; });
}

void ToggleGroup::NotifyToggleOn(Toggle& toggle)
{
    // Walks a copy, since listeners run by Set may register or unregister toggles and so change
    // m_Toggles.
    for (auto const& t : std::vector<Ref<Toggle>>(m_Toggles))
        if (Toggle* other = t.Get(); other && other != &toggle && other->IsOn())
            other->Set(false, true);
}

bool ToggleGroup::AnyTogglesOn() const
{
    return ActiveToggle() != nullptr;
}

bool ToggleGroup::AnyOtherOn(Toggle const& toggle) const
{
    for (auto const& t : m_Toggles)
        if (Toggle* other = t.Get(); other && other != &toggle && other->IsOn())
            return true;
    return false;
}

Toggle* ToggleGroup::ActiveToggle() const
{
    // Disabling a toggle does not unregister it, so being on is not enough here.
    for (auto const& t : m_Toggles)
        if (Toggle* toggle = t.Get(); toggle && toggle->IsOn() && toggle->IsActiveAndEnabled())
            return toggle;
    return nullptr;
}

void ToggleGroup::SetAllTogglesOff()
{
    bool const allowed = m_AllowSwitchOff;
    // Lifted for the loop, or Set would refuse to turn off the last toggle that is on.
    m_AllowSwitchOff = true;
    for (auto const& t : std::vector<Ref<Toggle>>(m_Toggles))
        if (Toggle* toggle = t.Get())
            toggle->Set(false, true);
    m_AllowSwitchOff = allowed;
}

void Toggle::SetGroup(ToggleGroup* group)
{
    if (ToggleGroup* old = m_Group.Get())
        old->Unregister(*this);
    m_Group = Ref<ToggleGroup>(group);
    if (group) {
        group->Register(*this);
        if (m_IsOn)
            group->NotifyToggleOn(*this);
    }
}

void Toggle::Awake()
{
    Selectable::Awake();
    // Set returns early on an unchanged value, so a state loaded from data is first shown here.
    ShowState();
}

void Toggle::OnEnable()
{
    if (ToggleGroup* group = m_Group.Get()) {
        group->Register(*this);
        if (m_IsOn)
            group->NotifyToggleOn(*this);
    }
}

void Toggle::OnDestroy()
{
    if (ToggleGroup* group = m_Group.Get())
        group->Unregister(*this);
}

void Toggle::OnPointerClick(PointerEventData&)
{
    if (!IsActiveAndEnabled() || !IsInteractable())
        return;
    SetIsOn(!m_IsOn);
}

void Toggle::Set(bool value, bool notify)
{
    if (m_IsOn == value)
        return;
    // The last toggle on in a group that must keep one on stays on.
    if (!value) {
        ToggleGroup* group = m_Group.Get();
        if (group && !group->AllowSwitchOff() && !group->AnyOtherOn(*this))
            return;
    }
    m_IsOn = value;
    ShowState();
    if (value)
        if (ToggleGroup* group = m_Group.Get())
            group->NotifyToggleOn(*this);
    if (notify) {
        // A binding may destroy this toggle; self tells whether it still exists before the member
        // event is touched.
        Ref<Toggle> self(this);
        m_OnValueChanged.Invoke({ ActionArgument::kKIND::Bool, value ? 1 : 0, value });
        if (self)
            m_ValueChanged.Raise(value);
    }
}

void Toggle::ShowState()
{
    if (Graphic* check = m_Graphic.Get())
        check->SetEnabled(m_IsOn);
}

}
