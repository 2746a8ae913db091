/*
 * Shows a text and runs a caller's action on confirm. A caller fills it through UpdatePopup or
 * UpdateConfirmPopup after creation, and a later call replaces both text and action.
 */
#include "game/ui/setting/UISettingPrivacyPopup.h"

#include "framework/sound/SoundManager.h"
#include "framework/text/TextManager.h"
#include "framework/ui/UIInstanceManager.h"
#include "game/constants/SharedEnums.h"

#include <utility>

void UISettingPrivacyPopup::DisposeObject()
{
    // Dropping the action also releases whatever its closure captured.
    m_ConfirmEvent = nullptr;
    SUI::DisposeObject();
}

void UISettingPrivacyPopup::UpdatePopup(int textCode, Action confirmCallback)
{
    if (engine::Label* text = m_TextOfDesc.Get())
        text->SetText(Varnock::TextManager::Instance().GetBundleText(textCode));
    m_ConfirmEvent = std::move(confirmCallback);
}

void UISettingPrivacyPopup::UpdateConfirmPopup(int textCode, Action confirmCallback)
{
    UpdatePopup(textCode, std::move(confirmCallback));
    // UpdatePopup does not switch the cancel button on again, so it stays hidden if this popup is
    // later refilled that way.
    if (engine::SceneObject* cancel = m_RootOfCancel.Get())
        cancel->SetActive(false);
}

void UISettingPrivacyPopup::OnTouchConfirm()
{
    // The lock is tested before the sound, so an ignored touch is silent.
    if (m_IsLocked)
        return;
    Varnock::SoundManager::Instance().PlayEffect(kSFX::CONFIRM, 1);
    // The action may restart the game, which disposes this popup and drops the stored action meanwhile.
    if (Action action = m_ConfirmEvent)
        action();
}

void UISettingPrivacyPopup::OnEscapeEvent()
{
    if (m_IsLocked)
        return;
    Varnock::SoundManager::Instance().PlayEffect(kSFX::CANCEL, 1);
    UIInstanceManager::Instance().Destroy<UISettingPrivacyPopup>();
}
