#pragma once

#include "framework/object/SUI.h"
#include "game/services/PrivacyEventSO.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Object.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/TweenAnimation.h"

#include <string>
#include <string_view>
#include <vector>

// The age and privacy consent. The back key cannot close it; Agree stores the consent in the settings and
// closes it, and the consent flow goes on through the dispose callback. Its two links open the privacy page
// in the player's language: Korean for Korean, English for everyone else.
class UIPrivacyAgeAgreePopup : public Varnock::SUI {
public:
    // The pages, on the deployment's promotion host (the privacy manager's pages).
    static constexpr std::string_view kPRIVACY_URL = PrivacyEventSO::kPRIVACY_PATH;
    static constexpr std::string_view kPRIVACY_EN_URL = PrivacyEventSO::kPRIVACY_EN_PATH;

    std::vector<engine::Ref<engine::TweenAnimation>> m_TweenAnimations;

    void Initialization() override;
    void OnEscapeEvent() override;

    void OnTouchTermOfService() { OpenPrivacyPage(); }
    void OnTouchPrivacyPolicy() { OpenPrivacyPage(); }
    void OnTouchAgree();

    void OnDestroy() override;

    template<typename T>
    static void Describe(engine::TypeBuilder<T>& type)
    {
        SUI::Describe(type);
        type.Field("m_TweenAnimations", &UIPrivacyAgeAgreePopup::m_TweenAnimations);
        type.Action("OnTouchTermOfService", &UIPrivacyAgeAgreePopup::OnTouchTermOfService);
        type.Action("OnTouchPrivacyPolicy", &UIPrivacyAgeAgreePopup::OnTouchPrivacyPolicy);
        type.Action("OnTouchAgree", &UIPrivacyAgeAgreePopup::OnTouchAgree);
    }

private:
    void OpenPrivacyPage();

    engine::SequencePtr m_SequenceOfEscape;
};
