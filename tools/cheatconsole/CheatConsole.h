#pragma once

#include "game/constants/DeveloperMode.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Label.h"
#include "engine/ui/Toggle.h"

namespace CheatConsole {

// The testers' panel: four switches bound to developer flags and a version read-out, opened by the
// floating button. Nothing in the game creates it; a scene or template carries it, and it stands down
// (hides itself, binds nothing) unless the developer settings mark this as a developer build, because its
// switches change developer flags without any other check.
class CheatConsole : public engine::Component {
public:
    // The last console that came up, or null once it is destroyed (or when none passed the build check).
    static CheatConsole* Instance() { return m_Instance.Get(); }

    void Awake() override;

    void ChangeDeveloperMode(bool isOn, DeveloperModeFlags flag);
    void UpdateCheatOpen(bool isOpen);
    void OnTouchDismiss();
    void UpdateVersionText();

    bool IsCheatPopupOpen() const { return m_IsCheatPopupOpen; }
    engine::Canvas* GetCanvas() const { return m_Canvas.Get(); }
    engine::SceneObject* ObjectOfClose() const { return m_ObjectOfClose.Get(); }
    engine::SceneObject* ObjectOfFlyingButton() const { return m_ObjectOfFlyingButton.Get(); }
    engine::SceneObject* ObjectOfPopup() const { return m_ObjectOfPopup.Get(); }
    engine::Toggle* ToggleOf(DeveloperModeFlags flag) const;
    engine::Label* Info() const { return m_Info.Get(); }

    template<typename T>
    static void Describe(engine::TypeBuilder<T>& type)
    {
        type.Field("m_Canvas", &CheatConsole::m_Canvas);
        type.Field("m_ObjectOfClose", &CheatConsole::m_ObjectOfClose);
        type.Field("m_ObjectOfFlyingButton", &CheatConsole::m_ObjectOfFlyingButton);
        type.Field("m_ObjectOfPopup", &CheatConsole::m_ObjectOfPopup);
        type.Field("m_ToggleOfShowAllMap", &CheatConsole::m_ToggleOfShowAllMap);
        type.Field("m_ToggleOfShowOption", &CheatConsole::m_ToggleOfShowOption);
        type.Field("m_ToggleOfShowDebug", &CheatConsole::m_ToggleOfShowDebug);
        type.Field("m_ToggleOfShowConsoleDebug", &CheatConsole::m_ToggleOfShowConsoleDebug);
        type.Field("m_Info", &CheatConsole::m_Info);
        type.Action("OnTouchDismiss", &CheatConsole::OnTouchDismiss);
    }

private:
    void BindToggle(engine::Toggle* toggle, DeveloperModeFlags flag);

    engine::Ref<engine::Canvas> m_Canvas;
    engine::Ref<engine::SceneObject> m_ObjectOfClose;
    engine::Ref<engine::SceneObject> m_ObjectOfFlyingButton;
    engine::Ref<engine::SceneObject> m_ObjectOfPopup;
    engine::Ref<engine::Toggle> m_ToggleOfShowAllMap;
    engine::Ref<engine::Toggle> m_ToggleOfShowOption;
    engine::Ref<engine::Toggle> m_ToggleOfShowDebug;
    engine::Ref<engine::Toggle> m_ToggleOfShowConsoleDebug;
    engine::Ref<engine::Label> m_Info;
    bool m_IsCheatPopupOpen { false };

    // A weak handle, so nothing survives the console (or the run) that set it.
    inline static engine::Ref<CheatConsole> m_Instance;
};

}
