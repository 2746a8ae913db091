#pragma once

#include "framework/object/SUI.h"
#include "framework/popup/UIPopupButton.h"

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/ui/Label.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// A modal message popup: a main text and one or two pooled buttons, what the back key does, and an
// action for after it has closed.
class UIPopup : public Varnock::SUI {
public:
    using Callback = std::function<void()>;
    using SObject = Varnock::SBehaviour;

    // Template path of the button pool, used when no pool exists yet.
    std::string m_ButtonPrefab;
    engine::Ref<engine::Transform> m_ButtonParent;
    engine::Ref<engine::Label> m_LabelText;
    engine::Vec3 m_OneButtonPos {};
    std::array<engine::Vec3, 2> m_TwoButtonPos {};
    bool m_IsOneButtonEdit { false };
    bool m_IsTwoButtonEdit { false };
    std::vector<UIPopupButton*> m_ButtonList;
    bool m_IsDontEscapeEvent { false };
    bool m_IsExitEvent { false };

    void Show() override;
    void OnEscapeEvent() override;
    void DisposeObject() override;

    void MainStringText(std::string const& stringText);
    void MainLocalText(int localText);
    void MainBundleText(int bundleText);

    void ButtonStringSetting(std::string const& text, int spriteIndex, Callback callback) { ButtonSetting(m_OneButtonPos, text, spriteIndex, std::move(callback)); }
    void ButtonLocalSetting(int localText, int spriteIndex, Callback callback);
    void ButtonBundleSetting(int bundleText, int spriteIndex, Callback callback);
    void LeftButtonStringSetting(std::string const& text, int spriteIndex, Callback callback) { ButtonSetting(m_TwoButtonPos[0], text, spriteIndex, std::move(callback)); }
    void LeftButtonLocalSetting(int localText, int spriteIndex, Callback callback);
    void LeftButtonBundleSetting(int bundleText, int spriteIndex, Callback callback);
    void RightButtonStringSetting(std::string const& text, int spriteIndex, Callback callback) { ButtonSetting(m_TwoButtonPos[1], text, spriteIndex, std::move(callback)); }
    void RightButtonLocalSetting(int localText, int spriteIndex, Callback callback);
    void RightButtonBundleSetting(int bundleText, int spriteIndex, Callback callback);
    void ButtonSetting(engine::Vec3 position, std::string const& buttonText, int spriteIndex, Callback callback);
    UIPopupButton* ButtonCreate();

    void EscapeEventSetting(Callback callback) { m_EscapeCallback = std::move(callback); }
    void DisposeEventSetting(Callback callback) { m_DisposeCallback = std::move(callback); }
    void ExitEventSetting(Callback callback)
    {
        m_ExitCallback = std::move(callback);
        m_IsExitEvent = true;
    }
    void DontEscapeEvent(bool value) { m_IsDontEscapeEvent = value; }

    // A new filling of the popup begins: the buttons of the old one go back to the pool, a close still
    // running is called off, and the old buttons' close actions no longer reach the popup. So a refill
    // never stacks buttons, a popup asked for while the last one closes is shown, and a popup opened from
    // a button's own action is not closed by that same touch.
    virtual void BeginRefill();

    template<typename T>
    static void Describe(engine::TypeBuilder<T>& type)
    {
        SUI::Describe(type);
        type.Field("m_ButtonPrefab", &UIPopup::m_ButtonPrefab);
        type.Field("m_ButtonParent", &UIPopup::m_ButtonParent);
        type.Field("m_LabelText", &UIPopup::m_LabelText);
        type.Field("m_OneButtonPos", &UIPopup::m_OneButtonPos);
        type.Field("m_TwoButtonPos", &UIPopup::m_TwoButtonPos);
        type.Field("m_IsOneButtonEdit", &UIPopup::m_IsOneButtonEdit);
        type.Field("m_IsTwoButtonEdit", &UIPopup::m_IsTwoButtonEdit);
    }

protected:
    // What closing ends with: hidden and unregistered, buttons back, the exit action.
    void FinishClose();
    void ReturnButtons();
    void RunExitEvent();

    Callback m_ExitCallback;
    Callback m_EscapeCallback;
    // Counts the fillings; a button's close action belongs to the filling it was placed by.
    std::uint64_t m_Filling { 0 };
};
