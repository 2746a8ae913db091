#pragma once

#include "framework/object/SUI.h"
#include "game/services/PrivacyEventSO.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"
#include "engine/task/Routine.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/TweenAnimation.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Toggle.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Invites the player to register an e-mail address for promotions: a slideshow with the game's logo, the
// address, a consent box, the privacy policy and confirm. The address goes to the registration endpoint of
// the server configuration; only a registration the server confirms sets the save's flag, which hides the
// lobby's e-mail button for good. A refused address or a lost connection leaves the popup open for
// another try.
class UIEmailPopup : public Varnock::SUI {
public:
    // One slide: its object, the group whose alpha fades, and an optional image that shows the logo.
    struct ImageInfo {
        engine::Ref<engine::SceneObject> m_Object;
        engine::Ref<engine::CanvasGroup> m_Canvas;
        engine::Ref<engine::Image> m_Logo;

        template<typename T>
        static void Describe(engine::TypeBuilder<T>& type)
        {
            type.Field("m_Object", &ImageInfo::m_Object);
            type.Field("m_Canvas", &ImageInfo::m_Canvas);
            type.Field("m_Logo", &ImageInfo::m_Logo);
        }
    };

    // Server texts of the toasts.
    static constexpr int kTEXT_REGISTERED = 5292;
    static constexpr int kTEXT_CHECK_ADDRESS = 5293;
    static constexpr int kTEXT_NETWORK = 5299;
    static constexpr std::string_view kLOGO_SPRITE = "logo_mx17";
    // Longer input is no address (the longest address a mail system takes is 254 characters).
    static constexpr std::size_t kMAX_INPUT_LENGTH = 320;

    void Initialization() override;
    void DisposeObject() override;
    void OnEscapeEvent() override { OnEscape(); }
    void OnDestroy() override;

    // Shows the popup and starts the slideshow (what the lobby does once the popup is made).
    using SUI::UpdateUI;
    void UpdateUI();
    void UpdateImage();
    void ShuffleImage();
    void UpdateLogo();
    void PlayImageDirection();
    void StopImageDirection();

    void OnTouchPrivacyPolicy();
    void OnTouchConfirm();
    void OnEscape();

    // Whether the trimmed text contains an address: a dot-atom of lower-case letters, digits and
    // !#$%&'*+/=?^_`{|}~- or a quoted string, an at sign, then dotted labels of lower-case letters, digits
    // and inner hyphens, or a bracketed address literal. Case-sensitive, found anywhere in the text, in
    // time linear in the text for each at sign; text over kMAX_INPUT_LENGTH characters is refused.
    static bool IsValidEmailFormat(std::string_view email);

    bool IsClosing() const { return m_SequenceOfEscape != nullptr; }

    template<typename T>
    static void Describe(engine::TypeBuilder<T>& type)
    {
        SUI::Describe(type);
        type.Field("m_Toggle", &UIEmailPopup::m_Toggle);
        type.Field("m_InputField", &UIEmailPopup::m_InputField);
        type.Field("m_ArrayOfImageInfo", &UIEmailPopup::m_ArrayOfImageInfo);
        type.Field("m_TweenAnimations", &UIEmailPopup::m_TweenAnimations);
        type.Field("m_Interval", &UIEmailPopup::m_Interval);
        type.Field("m_Duration", &UIEmailPopup::m_Duration);
        type.Action("OnTouchPrivacyPolicy", &UIEmailPopup::OnTouchPrivacyPolicy);
        type.Action("OnTouchConfirm", &UIEmailPopup::OnTouchConfirm);
        type.Action("OnEscape", &UIEmailPopup::OnEscape);
    }

private:
    engine::Routine LoopImage(float interval);
    void DirectionMainImage();
    void OnPromotionReply(bool failed, bool transportError);
    static void Toast(int textCode);

    engine::Ref<engine::Toggle> m_Toggle;
    engine::Ref<engine::InputField> m_InputField;
    std::vector<ImageInfo> m_ArrayOfImageInfo;
    std::vector<engine::Ref<engine::TweenAnimation>> m_TweenAnimations;
    float m_Interval { 5 };
    float m_Duration { 1 };
    int m_ImageNumber { 0 };
    engine::SequencePtr m_SequenceOfImage;
    engine::SequencePtr m_SequenceOfEscape;
    engine::RoutineHandle m_Cts;
    bool m_IsTouch { false };
    // The privacy pages on the deployment's host; none when it names no web host.
    std::optional<PrivacyEventSO> m_PrivacyEvent { PrivacyEventSO::Current() };
};
