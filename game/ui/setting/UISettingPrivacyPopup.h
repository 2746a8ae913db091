#pragma once

#include "framework/object/SUI.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Label.h"

#include <functional>

// A general confirm popup: a server text, a confirm button that runs the action it was given and a cancel
// button that a confirm-only popup hides. Confirm never closes the popup; the action decides.
class UISettingPrivacyPopup : public Varnock::SUI {
public:
    using Action = std::function<void()>;

    engine::Ref<engine::Label> m_TextOfDesc;
    engine::Ref<engine::SceneObject> m_RootOfConfirm;
    engine::Ref<engine::SceneObject> m_RootOfCancel;

    void Initialization() override { SUI::Initialization(); }
    void DisposeObject() override;
    void OnEscapeEvent() override;

    void UpdatePopup(int textCode, Action confirmCallback);
    void UpdateConfirmPopup(int textCode, Action confirmCallback);
    void OnTouchConfirm();

    // While a request the popup stands for is under way, neither confirm nor the back key acts.
    void SetLocked(bool isLocked) { m_IsLocked = isLocked; }
    bool IsLocked() const { return m_IsLocked; }

    template<typename T>
    static void Describe(engine::TypeBuilder<T>& type)
    {
        SUI::Describe(type);
        type.Field("m_TextOfDesc", &UISettingPrivacyPopup::m_TextOfDesc);
        type.Field("m_RootOfConfirm", &UISettingPrivacyPopup::m_RootOfConfirm);
        type.Field("m_RootOfCancel", &UISettingPrivacyPopup::m_RootOfCancel);
        type.Action("OnTouchConfirm", &UISettingPrivacyPopup::OnTouchConfirm);
        type.Action("OnEscapeEvent", &UISettingPrivacyPopup::OnEscapeEvent);
    }

private:
    Action m_ConfirmEvent;
    bool m_IsLocked { false };
};
