/*
 * Opens and closes with the animations joined by UIRewardPopup::JoinAnimations. m_SequenceOfEscape
 * holds whichever of the two is running and doubles as the lock that keeps another from starting.
 * Agreeing stores the settings first and then asks to close; the popup is destroyed only when the
 * closing animation has completed.
 */
#include "game/ui/common/UIPrivacyAgeAgreePopup.h"

#include "framework/ui/UIInstanceManager.h"
#include "game/manager/DataManager.h"
#include "game/ui/common/UIRewardPopup.h"

#include <optional>
#include <utility>

void UIPrivacyAgeAgreePopup::Initialization()
{
    SUI::Initialization();
    UpdateUI(false, IsTopCheckable);
    if (m_SequenceOfEscape)
        return;
    m_SequenceOfEscape = UIRewardPopup::JoinAnimations(*this, m_TweenAnimations, false);
    engine::Ref<UIPrivacyAgeAgreePopup> self(this);
    // Releases the lock, so that OnEscapeEvent can close the popup from here on.
    m_SequenceOfEscape->OnComplete([self] {
        if (auto* popup = self.Get())
            popup->m_SequenceOfEscape = nullptr;
    });
    m_SequenceOfEscape->Play();
}

void UIPrivacyAgeAgreePopup::OpenPrivacyPage()
{
    // Without a web host in the deployment there is no page to open.
    if (std::optional<PrivacyEventSO> const pages = PrivacyEventSO::Current())
        pages->OnTouchPrivacy();
}

void UIPrivacyAgeAgreePopup::OnTouchAgree()
{
    DataManager& data = DataManager::Instance();
    // Works on a copy of all settings and stores it whole, so the other values are kept.
    SettingData settings = data.GetSettingData();
    settings.IS_AGE_RESTRICTED_USER = false;
    settings.IS_CHECK_POLICY = true;
    data.SetSettingData(settings);
    OnEscapeEvent();
}

void UIPrivacyAgeAgreePopup::OnEscapeEvent()
{
    // Covers the opening as well as a closing already under way, so the animations are not
    // reversed twice.
    if (m_SequenceOfEscape)
        return;
    m_SequenceOfEscape = UIRewardPopup::JoinAnimations(*this, m_TweenAnimations, true);
    engine::Ref<UIPrivacyAgeAgreePopup> self(this);
    m_SequenceOfEscape->OnComplete([self] {
        UIPrivacyAgeAgreePopup* popup = self.Get();
        if (!popup)
            return;
        popup->m_SequenceOfEscape = nullptr;
        UIInstanceManager::Instance().Destroy<UIPrivacyAgeAgreePopup>();
    });
    m_SequenceOfEscape->Play();
}

void UIPrivacyAgeAgreePopup::OnDestroy()
{
    // A popup destroyed in mid animation takes its sequence with it.
    if (auto sequence = std::exchange(m_SequenceOfEscape, nullptr))
        sequence->Kill();
}
