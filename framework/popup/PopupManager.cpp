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
    if (engine::Transform* canvas = screens.GetCanvasTransform(canvasTag))
        m_PopupParent = engine::Ref<engine::Transform>(canvas);
    m_UIPopup.Reset();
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
    popup->SetDisposeCallback([self] {
        if (UITitlePopup* shown = self.Get()) {
            shown->Hide();
            UIOrderManager::Instance().UnRegisterSUI(shown);
        }
    });
    UIOrderManager::Instance().RegisterSUI(popup);
    return popup;
}

bool PopupManager::IsActivePopup() const
{
    UITitlePopup const* popup = m_UIPopup.Get();
    return popup && popup->GetSceneObject().ActiveSelf();
}

UITitlePopup* PopupManager::Begin()
{
    Varnock::SoundManager::Instance().PlayEffect(m_ShowSFX, 1);
    return GetUIPopup();
}

PopupManager::Callback PopupManager::Confirm(Callback callback) const
{
    return [sfx = m_BtnConfirmSFX, callback = std::move(callback)] {
        Varnock::SoundManager::Instance().PlayEffect(sfx, 1);
        if (callback)
            callback();
    };
}

PopupManager::Callback PopupManager::Cancel(Callback callback) const
{
    return [sfx = m_BtnCancelSFX, callback = std::move(callback)] {
        Varnock::SoundManager::Instance().PlayEffect(sfx, 1);
        if (callback)
            callback();
    };
}

void PopupManager::PlaceOne(UITitlePopup& popup, Callback confirmCallback)
{
    popup.ButtonLocalSetting(m_BtnConfirmTextCode, kSTYLE_CONFIRM, std::move(confirmCallback));
}

void PopupManager::PlaceTwo(UITitlePopup& popup, Callback confirmCallback, Callback cancelCallback)
{
    popup.LeftButtonLocalSetting(m_BtnCencelTextCode, kSTYLE_CANCEL, std::move(cancelCallback));
    popup.RightButtonLocalSetting(m_BtnConfirmTextCode, kSTYLE_CONFIRM, std::move(confirmCallback));
}

void PopupManager::Finish(UITitlePopup& popup, Callback escape)
{
    popup.EscapeEventSetting(std::move(escape));
    popup.Show();
}

void PopupManager::ShowLocalYesNoPopup(int localTextCode, int localTitleTextCode, bool isDontEscapeEvent, Callback confirmCallback, Callback cancelCallback)
{
    UITitlePopup* popup = Begin();
    if (!popup)
        return;
    popup->MainLocalText(localTextCode);
    popup->TitleLocalText(localTitleTextCode);
    PlaceTwo(*popup, Confirm(confirmCallback), Cancel(cancelCallback));
    popup->m_IsDontEscapeEvent = isDontEscapeEvent;
    Finish(*popup, Cancel(cancelCallback));
}

void PopupManager::ShowLocalPopup(int localTextCode, int localTitleTextCode, bool isDontEscapeEvent, Callback confirmCallback)
{
    UITitlePopup* popup = Begin();
    if (!popup)
        return;
    popup->MainLocalText(localTextCode);
    popup->TitleLocalText(localTitleTextCode);
    PlaceOne(*popup, Confirm(confirmCallback));
    popup->m_IsDontEscapeEvent = isDontEscapeEvent;
    Finish(*popup, Confirm(confirmCallback));
}

void PopupManager::ShowLocalYesNoPopup(int localTextCode, bool isDontEscapeEvent, Callback confirmCallback, Callback cancelCallback)
{
    UITitlePopup* popup = Begin();
    if (!popup)
        return;
    popup->MainLocalText(localTextCode);
    PlaceTwo(*popup, Confirm(confirmCallback), Cancel(cancelCallback));
    popup->m_IsDontEscapeEvent = isDontEscapeEvent;
    Finish(*popup, Cancel(cancelCallback));
}

void PopupManager::ShowLocalYesNoPopup(std::string const& text, bool isDontEscapeEvent, Callback confirmCallback, Callback cancelCallback)
{
    UITitlePopup* popup = Begin();
    if (!popup)
        return;
    popup->MainStringText(text);
    PlaceTwo(*popup, Confirm(confirmCallback), Cancel(cancelCallback));
    popup->m_IsDontEscapeEvent = isDontEscapeEvent;
    Finish(*popup, Cancel(cancelCallback));
}

void PopupManager::ShowPopup(int bundleTextCode, bool isDontEscapeEvent, Callback confirmCallback)
{
    UITitlePopup* popup = Begin();
    if (!popup)
        return;
    popup->MainBundleText(bundleTextCode);
    PlaceOne(*popup, Confirm(confirmCallback));
    popup->m_IsDontEscapeEvent = isDontEscapeEvent;
    Finish(*popup, Confirm(confirmCallback));
}

void PopupManager::ShowPopup(std::string const& text, bool isDontEscapeEvent, Callback confirmCallback)
{
    UITitlePopup* popup = Begin();
    if (!popup)
        return;
    popup->MainStringText(text);
    PlaceOne(*popup, Confirm(confirmCallback));
    popup->m_IsDontEscapeEvent = isDontEscapeEvent;
    Finish(*popup, Confirm(confirmCallback));
}

void PopupManager::ShowYesNoPopup(int bundleTextCode, Callback confirmCallback, Callback cancelCallback)
{
    UITitlePopup* popup = Begin();
    if (!popup)
        return;
    popup->MainBundleText(bundleTextCode);
    PlaceTwo(*popup, Confirm(confirmCallback), Cancel(cancelCallback));
    Finish(*popup, Cancel(cancelCallback));
}

void PopupManager::ShowYesNoPopup(std::string const& text, std::string const& titleText, Callback confirmCallback, Callback cancelCallback)
{
    UITitlePopup* popup = Begin();
    if (!popup)
        return;
    popup->MainStringText(text);
    popup->TitleStringText(titleText);
    PlaceTwo(*popup, Confirm(confirmCallback), Cancel(cancelCallback));
    Finish(*popup, Cancel(cancelCallback));
}

void PopupManager::ShowExitYesNoPopup(int bundleTextCode, Callback exitCallback, Callback cancelCallback)
{
    UITitlePopup* popup = Begin();
    if (!popup)
        return;
    popup->MainBundleText(bundleTextCode);
    engine::Ref<UITitlePopup> self(popup);
    // No sound: the exit action waits for the close animation to end.
    Callback arm = [self, exitCallback = std::move(exitCallback)] {
        if (UITitlePopup* shown = self.Get())
            shown->ExitEventSetting([exitCallback] {
                if (exitCallback)
                    exitCallback();
            });
    };
    PlaceTwo(*popup, std::move(arm), Cancel(cancelCallback));
    Finish(*popup, Cancel(cancelCallback));
}
