/*
 * Drives one shared popup that is created hidden and reused for every message. Each public
 * overload packs its texts and callbacks into a ShowRequest, and Show refills the popup, sets its
 * buttons and back-key action, then reveals it. A second request while one is showing therefore
 * replaces its contents instead of stacking. Initialization has to come first; without a live
 * popup, Show stops after the opening sound.
 */
#include "framework/popup/PopupManager.h"

#include "framework/sound/SoundManager.h"
#include "framework/ui/UIInstanceManager.h"
#include "framework/ui/UIOrderManager.h"

#include "engine/core/SceneObject.h"

namespace {

constexpr int kSTYLE_CANCEL = 0;
constexpr int kSTYLE_CONFIRM = 1;

}

void PopupManager::Initialization(kTAG canvasTag, std::string_view popupPrefabPath, std::string confirmSFX, std::string cancelSFX, std::string showSFX)
{
    auto& screens = UIInstanceManager::Instance();
    // When the canvas is missing, the parent from an earlier call stays.
    if (engine::Transform* canvas = screens.GetCanvasTransform(canvasTag))
        m_PopupParent = engine::Ref<engine::Transform>(canvas);
    // Emptied before creation, so a popup from an earlier call is not reused if the new one does
    // not arrive.
    m_UIPopup.Reset();
    // The callback captures this, so the manager has to be alive whenever it runs.
    screens.Create<UITitlePopup>(popupPrefabPath, [this](UITitlePopup* popup) {
        m_UIPopup = engine::Ref<UITitlePopup>(popup);
        popup->Hide();
    }, {});
    m_BtnConfirmSFX = std::move(confirmSFX);
    m_BtnCancelSFX = std::move(cancelSFX);
    m_ShowSFX = std::move(showSFX);
}

void PopupManager::SetBtnText(int confirmTextCode, int cancelTextCode)
{
    // Show reads both codes as it fills the buttons, so a change takes effect from the next popup,
    // not the one on screen.
    m_BtnConfirmTextCode = confirmTextCode;
    m_BtnCencelTextCode = cancelTextCode;
}

UITitlePopup* PopupManager::GetUIPopup()
{
    UITitlePopup* popup = m_UIPopup.Get();
    if (!popup)
        return nullptr;
    popup->BeginRefill();
    engine::Ref<UITitlePopup> self(popup);
    // Disposing hides the popup instead of destroying it, which keeps the instance reusable.
    // SUI::DisposeObject clears the callback before running it, so it has to be set anew for each
    // showing. The handle is captured rather than the pointer because the popup may be gone by
    // then.
    popup->SetDisposeCallback([self] {
        if (UITitlePopup* shown = self.Get()) {
            shown->Hide();
            UIOrderManager::Instance().UnRegisterSUI(shown);
        }
    });
    // Needed on every showing, since the dispose callback takes the popup out of the canvas order.
    UIOrderManager::Instance().RegisterSUI(popup);
    return popup;
}

bool PopupManager::IsActivePopup() const
{
    UITitlePopup const* popup = m_UIPopup.Get();
    // Looks at the popup's own switch, so a hidden parent does not make this false.
    return popup && popup->GetSceneObject().ActiveSelf();
}

UITitlePopup* PopupManager::Begin()
{
    Varnock::SoundManager::Instance().PlayEffect(m_ShowSFX, 1);
    return GetUIPopup();
}

PopupManager::Callback PopupManager::Confirm(Callback callback) const
{
    // The sound name is copied now, so a later Initialization does not change buttons already set.
    // The returned callback is never empty: with no action given, it still plays the sound.
    return [sfx = m_BtnConfirmSFX, callback = std::move(callback)] {
        Varnock::SoundManager::Instance().PlayEffect(sfx, 1);
        if (callback)
            callback();
    };
}

PopupManager::Callback PopupManager::Cancel(Callback callback) const
{
    // Serves the cancel button and, in the yes/no popups, the back key, so both sound the same.
    return [sfx = m_BtnCancelSFX, callback = std::move(callback)] {
        Varnock::SoundManager::Instance().PlayEffect(sfx, 1);
        if (callback)
            callback();
    };
}

void PopupManager::SetText(UITitlePopup& popup, PopupText const& text, bool isTitle)
{
    using CodeSetter = void (UITitlePopup::*)(int);
    using TextSetter = void (UITitlePopup::*)(std::string const&);
    // The casts name the exact overload. With isTitle true and a Local text of code 12, the switch
    // below ends in TitleLocalText(12).
    CodeSetter const local = isTitle ? CodeSetter(&UITitlePopup::TitleLocalText) : CodeSetter(&UITitlePopup::MainLocalText);
    CodeSetter const bundle = isTitle ? CodeSetter(&UITitlePopup::TitleBundleText) : CodeSetter(&UITitlePopup::MainBundleText);
    TextSetter const given = isTitle ? TextSetter(&UITitlePopup::TitleStringText) : TextSetter(&UITitlePopup::MainStringText);
    switch (text.source) {
    case PopupText::kSOURCE::Local:
        (popup.*local)(text.code);
        break;
    case PopupText::kSOURCE::Bundle:
        (popup.*bundle)(text.code);
        break;
    case PopupText::kSOURCE::Given:
        (popup.*given)(text.text);
        break;
    case PopupText::kSOURCE::None:
        // No setter is called, so the text stays as BeginRefill left it.
        break;
    }
}

void PopupManager::Show(ShowRequest request)
{
    UITitlePopup* popup = Begin();
    if (!popup)
        return;
    SetText(*popup, request.main, false);
    SetText(*popup, request.title, true);
    // The presence of a cancel callback decides the layout: cancel on the left and confirm on the
    // right, or a single confirm button.
    if (request.cancel) {
        popup->LeftButtonLocalSetting(m_BtnCencelTextCode, kSTYLE_CANCEL, std::move(*request.cancel));
        popup->RightButtonLocalSetting(m_BtnConfirmTextCode, kSTYLE_CONFIRM, std::move(request.confirm));
    } else {
        popup->ButtonLocalSetting(m_BtnConfirmTextCode, kSTYLE_CONFIRM, std::move(request.confirm));
    }
    // Without a value the flag keeps the state it had after GetUIPopup.
    if (request.isDontEscapeEvent)
        popup->m_IsDontEscapeEvent = *request.isDontEscapeEvent;
    popup->EscapeEventSetting(std::move(request.escape));
    // Comes last, so the popup appears with its texts, buttons and back-key action in place.
    popup->Show();
}

void PopupManager::ShowLocalYesNoPopup(int localTextCode, int localTitleTextCode, bool isDontEscapeEvent, Callback confirmCallback, Callback cancelCallback)
{
    // The request is filled by position: main text, title, escape flag, confirm, cancel, escape.
    // Cancel is wrapped twice because the button and the back key each take their own callback.
    Show({ Local(localTextCode), Local(localTitleTextCode), isDontEscapeEvent, Confirm(confirmCallback), Cancel(cancelCallback), Cancel(cancelCallback) });
}

void PopupManager::ShowLocalPopup(int localTextCode, int localTitleTextCode, bool isDontEscapeEvent, Callback confirmCallback)
{
    // With nothing to cancel, the back key confirms, so confirmCallback must suit both ways of
    // closing.
    Show({ Local(localTextCode), Local(localTitleTextCode), isDontEscapeEvent, Confirm(confirmCallback), std::nullopt, Confirm(confirmCallback) });
}

void PopupManager::ShowLocalYesNoPopup(int localTextCode, bool isDontEscapeEvent, Callback confirmCallback, Callback cancelCallback)
{
    Show({ Local(localTextCode), {}, isDontEscapeEvent, Confirm(confirmCallback), Cancel(cancelCallback), Cancel(cancelCallback) });
}

void PopupManager::ShowLocalYesNoPopup(std::string const& text, bool isDontEscapeEvent, Callback confirmCallback, Callback cancelCallback)
{
    Show({ Given(text), {}, isDontEscapeEvent, Confirm(confirmCallback), Cancel(cancelCallback), Cancel(cancelCallback) });
}

void PopupManager::ShowPopup(int bundleTextCode, bool isDontEscapeEvent, Callback confirmCallback)
{
    Show({ Bundle(bundleTextCode), {}, isDontEscapeEvent, Confirm(confirmCallback), std::nullopt, Confirm(confirmCallback) });
}

void PopupManager::ShowPopup(std::string const& text, bool isDontEscapeEvent, Callback confirmCallback)
{
    Show({ Given(text), {}, isDontEscapeEvent, Confirm(confirmCallback), std::nullopt, Confirm(confirmCallback) });
}

void PopupManager::ShowYesNoPopup(int bundleTextCode, Callback confirmCallback, Callback cancelCallback)
{
    // Passing nullopt leaves the escape flag alone, unlike the overloads that take it as a
    // parameter.
    Show({ Bundle(bundleTextCode), {}, std::nullopt, Confirm(confirmCallback), Cancel(cancelCallback), Cancel(cancelCallback) });
}

void PopupManager::ShowYesNoPopup(std::string const& text, std::string const& titleText, Callback confirmCallback, Callback cancelCallback)
{
    // The body comes first and the title second; both are strings, so swapped arguments still
    // compile.
    Show({ Given(text), Given(titleText), std::nullopt, Confirm(confirmCallback), Cancel(cancelCallback), Cancel(cancelCallback) });
}

void PopupManager::ShowExitYesNoPopup(int bundleTextCode, Callback exitCallback, Callback cancelCallback)
{
    // No sound: the exit action waits for the close animation to end.
    Callback arm = [self = m_UIPopup, exitCallback = std::move(exitCallback)] {
        // Pressing confirm only hands the exit action to the popup, and does nothing if the popup
        // has been destroyed meanwhile.
        if (UITitlePopup* shown = self.Get())
            shown->ExitEventSetting([exitCallback] {
                // Checked here because the popup receives a non-empty wrapper even when the caller
                // gave no exit action.
                if (exitCallback)
                    exitCallback();
            });
    };
    // The confirm action goes in without the Confirm wrapper, while cancel and the back key keep
    // their sound.
    Show({ Bundle(bundleTextCode), {}, std::nullopt, std::move(arm), Cancel(cancelCallback), Cancel(cancelCallback) });
}
