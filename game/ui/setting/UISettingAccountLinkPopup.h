#pragma once

#include "framework/object/SUI.h"
#include "game/data/user/SettingData.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"
#include "engine/task/Routine.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"

#include <string_view>

// Links a guest account to Play Games. A success shows the linked state and tells the settings screen; the
// screen takes the new login type when this popup closes.
class UISettingAccountLinkPopup : public Varnock::SUI {
public:
    using kLOGIN_TYPE = SettingData::kLOGIN_TYPE;

    static constexpr int kSTRING_SIGN_IN_GOOGLE = 5260;
    static constexpr int kSTRING_SIGN_IN_APPLE = 5261;
    static constexpr int kSTRING_LINK_FAILED = 5288;
    static constexpr std::string_view kPLATFORM_NAME_GOOGLE = "google";
    static constexpr std::string_view kPLATFORM_NAME_APPLE = "apple";

    engine::Ref<engine::Label> m_TextOfButton;
    engine::Ref<engine::Image> m_ImageOfButton;
    engine::Ref<engine::SceneObject> m_RootOfLink;
    engine::Ref<engine::SceneObject> m_RootOfComplete;

    kLOGIN_TYPE LoginType() const { return m_LoginType; }

    void Initialization() override;
    void OnEscapeEvent() override;
    void OnTouchAccountLink();

    template<typename T>
    static void Describe(engine::TypeBuilder<T>& type)
    {
        SUI::Describe(type);
        type.Field("m_TextOfButton", &UISettingAccountLinkPopup::m_TextOfButton);
        type.Field("m_ImageOfButton", &UISettingAccountLinkPopup::m_ImageOfButton);
        type.Field("m_RootOfLink", &UISettingAccountLinkPopup::m_RootOfLink);
        type.Field("m_RootOfComplete", &UISettingAccountLinkPopup::m_RootOfComplete);
        type.Action("OnTouchAccountLink", &UISettingAccountLinkPopup::OnTouchAccountLink);
        type.Action("OnEscapeEvent", &UISettingAccountLinkPopup::OnEscapeEvent);
    }

private:
    // Handles the backend's answer on the next frame of the main loop.
    engine::Routine AccountLinkCallback(kLOGIN_TYPE loginType);
    void OnLinkResult(kLOGIN_TYPE loginType);
    // A link that succeeded after the popup had closed still reaches the settings.
    static void KeepLateLink(kLOGIN_TYPE loginType);
    void ShowLinked(bool isLinked);

    bool m_IsSuccess { false };
    bool m_IsLinking { false };
    kLOGIN_TYPE m_LoginType { kLOGIN_TYPE::None };
};
