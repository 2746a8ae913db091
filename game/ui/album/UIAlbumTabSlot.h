#pragma once

#include "engine/assets/ActionList.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Toggle.h"

// One character tab of the album: a toggle of the tab group, the character's icon and a mark while some cut
// scene of that character is new. Turning it on tells the album (m_TouchAction, bound in the template) which
// character to show.
class UIAlbumTabSlot : public engine::Component {
public:
    void UpdateUI(int characterIndex);
    void UpdateRedDot();
    // Bound to the toggle.
    void OnValueChanged(bool isChanged);

    bool isOn() const { return m_Toggle && m_Toggle->IsOn(); }
    void isOn(bool value)
    {
        if (engine::Toggle* toggle = m_Toggle.Get())
            toggle->SetIsOn(value);
    }

    int Index() const { return m_Index; }

    template<typename T>
    static void Describe(engine::TypeBuilder<T>& type)
    {
        type.Field("m_Toggle", &UIAlbumTabSlot::m_Toggle);
        type.Field("m_Image", &UIAlbumTabSlot::m_Image);
        type.Field("m_ObjectOfRedDot", &UIAlbumTabSlot::m_ObjectOfRedDot);
        type.Field("m_TouchAction", &UIAlbumTabSlot::m_TouchAction);
        type.Action("OnValueChanged", &UIAlbumTabSlot::OnValueChanged);
    }

private:
    // The player's tab is the one whose icon has an on and an off picture.
    static constexpr int kPLAYER_INDEX = 1;

    engine::Ref<engine::Toggle> m_Toggle;
    engine::Ref<engine::Image> m_Image;
    engine::Ref<engine::SceneObject> m_ObjectOfRedDot;
    engine::ActionList m_TouchAction;
    int m_Index { 0 };
};
