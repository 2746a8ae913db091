/*
 * Runs one account link from touch to result. OnTouchAccountLink starts the backend request, whose
 * answer goes through a short routine to OnLinkResult while the popup is still shown. If the popup
 * has gone by then, a success goes straight to the stored settings through KeepLateLink.
 * m_IsLinking spans the request and the wait, and m_IsSuccess carries the answer across the
 * routine.
 */
#include "game/ui/setting/UISettingAccountLinkPopup.h"

#include "framework/sound/SoundManager.h"
#include "framework/text/TextManager.h"
#include "framework/ui/UIInstanceManager.h"
#include "game/constants/Constants.h"
#include "game/constants/SharedEnums.h"
#include "game/manager/DataManager.h"
#include "game/manager/SpriteManager.h"
#include "game/network/BackendManager.h"
#include "game/ui/setting/UISetting.h"
#include "game/ui/setting/UISettingPrivacyPopup.h"

#include "engine/core/Time.h"

void UISettingAccountLinkPopup::Initialization()
{
    SUI::Initialization();
    // Starting from the stored type means LoginType() still gives the current login when the popup
    // closes without a link.
    m_LoginType = DataManager::Instance().GetSettingData().LOGIN_TYPE;
    if (engine::Image* icon = m_ImageOfButton.Get())
        SpriteManager::Instance().UpdateAccountLinkIcon(*icon, kPLATFORM_NAME_GOOGLE);
    if (engine::Label* label = m_TextOfButton.Get())
        label->SetText(Varnock::TextManager::Instance().GetBundleText(kSTRING_SIGN_IN_GOOGLE));
    ShowLinked(false);
}

void UISettingAccountLinkPopup::ShowLinked(bool isLinked)
{
    if (engine::SceneObject* link = m_RootOfLink.Get())
        link->SetActive(!isLinked);
    if (engine::SceneObject* complete = m_RootOfComplete.Get())
        complete->SetActive(isLinked);
}

void UISettingAccountLinkPopup::OnTouchAccountLink()
{
    // One link at a time: a second touch while the backend works would link twice.
    if (m_IsLinking)
        return;
    Varnock::SoundManager::Instance().PlayEffect(kSFX::GENERAL_BT, 1);
    m_IsLinking = true;
    // The answer may come after the popup is destroyed, so the callback holds a Ref it can test
    // instead of the bare this pointer.
    engine::Ref<UISettingAccountLinkPopup> self(this);
    BackendManager::Instance().LinkWithPlayGames([self](bool success) {
        UISettingAccountLinkPopup* popup = self.Get();
        if (!popup || popup->GetSceneObject().IsDestroyPending() || !popup->GetSceneObject().ActiveInHierarchy()) {
            if (success)
                KeepLateLink(kLOGIN_TYPE::PlayGames);
            return;
        }
        popup->m_IsSuccess = success;
        popup->StartRoutine(popup->AccountLinkCallback(kLOGIN_TYPE::PlayGames));
    });
}

engine::Routine UISettingAccountLinkPopup::AccountLinkCallback(kLOGIN_TYPE loginType)
{
    // Waits until the frame times add up to the one read at the start. With 0.020 s at the start
    // and later frames of 0.016 s, one frame gives 0.016, which is too little, and the second ends
    // the wait at 0.032.
    float const waitTime = engine::Time::DeltaTime();
    float elapsed = 0;
    while (elapsed < waitTime) {
        co_await engine::NextFrame {};
        elapsed += engine::Time::DeltaTime();
    }
    OnLinkResult(loginType);
}

void UISettingAccountLinkPopup::OnLinkResult(kLOGIN_TYPE loginType)
{
    // Cleared before the result is looked at, so the user can try again after a failure.
    m_IsLinking = false;
    if (!m_IsSuccess) {
        UIInstanceManager::Instance().Create<UISettingPrivacyPopup>(
            [](UISettingPrivacyPopup* popup) {
                // Confirm does not close that popup by itself, so the action has to destroy it.
                popup->UpdateConfirmPopup(kSTRING_LINK_FAILED, [] { UIInstanceManager::Instance().Destroy<UISettingPrivacyPopup>(); });
            },
            Constants::kPREFAB_SETTING_UI_SETTING_PRIVACY_POPUP);
        return;
    }
    // Set before the notice goes out, so a screen that asks LoginType() in response gets the new
    // type.
    m_LoginType = loginType;
    ShowLinked(true);
    UIInstanceManager::Instance().Notify<UISetting>(UISetting::kNOTIFY::UpdateAccountLink);
}

// Static because the popup may no longer exist. Only a stored Guest login is replaced, so a login
// type set in the meantime is kept.
void UISettingAccountLinkPopup::KeepLateLink(kLOGIN_TYPE loginType)
{
    if (!DataManager::HasInstance())
        return;
    DataManager& data = DataManager::Instance();
    SettingData settings = data.GetSettingData();
    if (settings.LOGIN_TYPE != kLOGIN_TYPE::Guest)
        return;
    settings.LOGIN_TYPE = loginType;
    data.SetSettingData(settings);
    UIInstanceManager::Instance().Notify<UISetting>(UISetting::kNOTIFY::UpdateAccountLink);
}

void UISettingAccountLinkPopup::OnEscapeEvent()
{
    Varnock::SoundManager::Instance().PlayEffect(kSFX::CANCEL, 1);
    UIInstanceManager::Instance().Destroy<UISettingAccountLinkPopup>();
}
