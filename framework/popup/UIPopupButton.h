#pragma once

#include "framework/object/SUI.h"
#include "framework/popup/UIPopupSpriteButtonData.h"

#include "engine/core/Object.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

// A pooled button of the shared popup: its text, its look by style index, its action, and the popup's
// close action that follows the action.
class UIPopupButton : public Varnock::SUI {
public:
    static constexpr std::string_view kPATH_PREFAB = "Prefabs/UI/Popup/UIPopupButton";

    using SUI::UpdateUI;

    engine::Ref<engine::Label> m_ButtonText;
    engine::Ref<engine::Image> m_ButtonImage;
    std::vector<UIPopupSpriteButtonData> m_ButtonSpriteList;

    virtual void UpdateUI(engine::Vec3 localPos, std::string const& buttonText, int spriteIndex, std::function<void()> touchCallback,
        std::function<void()> closeCallback);
    virtual void OnTouchButton();
    virtual std::string_view GetPrefabPath() const { return kPATH_PREFAB; }
    // Back to the pool; the close action is not run here.
    void DisposeObject() override;

    template<typename T>
    static void Describe(engine::TypeBuilder<T>& type)
    {
        SUI::Describe(type);
        type.Field("m_ButtonText", &UIPopupButton::m_ButtonText);
        type.Field("m_ButtonImage", &UIPopupButton::m_ButtonImage);
        type.Field("m_ButtonSpriteList", &UIPopupButton::m_ButtonSpriteList);
        type.Action("OnTouchButton", &UIPopupButton::OnTouchButton);
    }

private:
    std::function<void()> m_TouchCallback;
};
