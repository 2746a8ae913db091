#pragma once

#include "engine/assets/ActionList.h"
#include "engine/core/Event.h"
#include "engine/ui/Selectable.h"

#include <vector>

namespace engine {

class Graphic;
class Toggle;

// Keeps at most one of its toggles on (exactly one unless switching all off is allowed).
class ToggleGroup : public Component {
public:
    bool AllowSwitchOff() const { return m_AllowSwitchOff; }
    void SetAllowSwitchOff(bool value) { m_AllowSwitchOff = value; }

    void Register(Toggle& toggle);
    void Unregister(Toggle& toggle);
    // A toggle of the group came on: the others go off.
    void NotifyToggleOn(Toggle& toggle);
    bool AnyTogglesOn() const;
    bool AnyOtherOn(Toggle const& toggle) const;
    Toggle* ActiveToggle() const;
    void SetAllTogglesOff();

    template<typename T>
    static void Describe(TypeBuilder<T>& type)
    {
        type.Field("allowSwitchOff", &ToggleGroup::m_AllowSwitchOff);
    }

private:
    bool m_AllowSwitchOff { false };
    std::vector<Ref<Toggle>> m_Toggles;
};

// On or off; a click flips it (in a group: turns it on, or off when the group allows). The check graphic
// shows while it is on.
class Toggle : public Selectable, public IPointerClickHandler {
public:
    bool IsOn() const { return m_IsOn; }
    void SetIsOn(bool value) { Set(value, true); }
    void SetIsOnWithoutNotify(bool value) { Set(value, false); }
    ToggleGroup* Group() const { return m_Group.Get(); }
    void SetGroup(ToggleGroup* group);
    Graphic* CheckGraphic() const { return m_Graphic.Get(); }

    // Bindings get the new state when they take a bool; code listens to the typed event.
    ActionList& OnValueChangedBindings() { return m_OnValueChanged; }
    Event<void(bool)>& OnValueChanged() { return m_ValueChanged; }

    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;
    void OnPointerClick(PointerEventData& data) override;

    template<typename T>
    static void Describe(TypeBuilder<T>& type)
    {
        Selectable::Describe(type);
        type.Field("isOn", &Toggle::m_IsOn);
        type.Field("graphic", &Toggle::m_Graphic);
        type.Field("group", &Toggle::m_Group);
        type.Field("onValueChanged", &Toggle::m_OnValueChanged);
        type.Action("SetIsOn", &Toggle::SetIsOn);
    }

private:
    friend class ToggleGroup;
    void Set(bool value, bool notify);
    void ShowState();

    bool m_IsOn { false };
    Ref<Graphic> m_Graphic;
    Ref<ToggleGroup> m_Group;
    ActionList m_OnValueChanged;
    Event<void(bool)> m_ValueChanged;
};

}
