/*
 * Declares the settings screen, whose public handlers take control changes and touches and whose
 * private members fill the controls, refresh their texts and run the sign-out and account-removal
 * steps. Describe registers the controls and handlers by name, which ties them to named scene
 * data. The stored record is reached through Settings, and m_IsInitializing tells a control being
 * filled from one changed by the user. Other screens react through two static events, so they can
 * subscribe without holding a settings screen; UIStoryChat does so for the language. The
 * account-link popup reports back the other way, with a kNOTIFY notice.
 */
#pragma once

#include "framework/object/SUI.h"
#include "game/data/user/SettingData.h"
#include "game/services/PrivacyEventSO.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/EnumNames.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The settings screen. It edits the settings record that DataManager holds, in place, applies each change
// at once and stores it after every change and once more when it closes.
class UISetting : public Varnock::SUI {
public:
    // UISettingAccountLinkPopup sends this notice after a successful link, also when the answer
    // arrives after that popup has closed. It travels as an engine::EnumValue and comes in through
    // Notify.
    enum class kNOTIFY : int { UpdateAccountLink = 0 };
    using OnChangedHandler = engine::Event<void()>;

    // These are codes of texts, not the texts themselves, so a message is looked up when it is
    // needed and can follow the current language.
    static constexpr int kTEXT_GUEST_SIGN_OUT = 5263;
    static constexpr int kTEXT_PLATFORM_SIGN_OUT = 5264;
    static constexpr int kTEXT_ACCOUNT_DROP_MESSAGE = 5267;
    static constexpr int kTEXT_ACCOUNT_DROP_COMPLETE = 5268;
    // The server kept the account although this device's progress is gone; the question offers to try again.
    static constexpr int kTEXT_ACCOUNT_DROP_FAILED = 5269;
    // Toast of a page or mail this device could not open.
    static constexpr int kTEXT_PAGE_UNAVAILABLE = 9201;
    static constexpr int kTEXT_INQUIRY_ADDRESS = 5280;
    static constexpr int kTEXT_INQUIRY_TITLE = 5281;
    static constexpr int kTEXT_INQUIRY_APPLE_DESC = 5282;
    static constexpr int kTEXT_INQUIRY_GOOGLE_DESC = 5283;
    static constexpr int kTEXT_INQUIRY_FOOTER = 5284;
    static constexpr std::string_view kTOGGLE_ON = "On";
    static constexpr std::string_view kTOGGLE_OFF = "Off";

    // The controls are held as engine::Ref and not as owning pointers. Get() can give null for an
    // unassigned or destroyed object, so check the pointer before using a control.
    engine::Ref<engine::ToggleGroup> m_ToggleOfPushNotification;
    engine::Ref<engine::ToggleGroup> m_ToggleGroupOfSubTitles;
    engine::Ref<engine::ToggleGroup> m_ToggleGroupOfMainCharVoice;
    engine::Ref<engine::Dropdown> m_DropdownOfLanguage;
    engine::Ref<engine::Slider> m_SliderOfBrightness;
    engine::Ref<engine::Label> m_TextOfBrightness;
    engine::Ref<engine::Slider> m_SliderOfMasterVolume;
    engine::Ref<engine::Label> m_TextOfMasterVolume;
    engine::Ref<engine::Slider> m_SliderOfSFXVolume;
    engine::Ref<engine::Label> m_TextOfSFXVolume;
    engine::Ref<engine::Image> m_ImageOfAccountLink;
    engine::Ref<engine::Label> m_TextOfAccountLink;
    std::vector<engine::Ref<engine::SceneObject>> m_ListOfIosButton;
    // The privacy pages: those of the deployment's promotion host, none when it names no host.
    std::optional<PrivacyEventSO> m_PrivacyEvent { PrivacyEventSO::Current() };

    // Raised after a language change, once every text of the scene shows the new language.
    static OnChangedHandler& OnChangedLanguageEvent();
    // Raised after the main-character voice was switched.
    static OnChangedHandler& OnChangedMainCharVoiceEvent();

    void Initialization() override;
    void DisposeObject() override;
    void OnEscapeEvent() override;
    // The value can belong to another screen's enum, so convert it to kNOTIFY and test the result
    // before acting on it.
    void Notify(engine::EnumValue notice) override;

    void SaveSetting();
    static int GetPercentage(float fact);

    void OnChangedSubTitles();
    void OnChangedMainCharVoice();
    void OnChangedOfPushNotification();
    void OnChangedLanguage(int languageInt);
    void OnChangedBightness();
    void OnChangedMasterVolume();
    void OnChangedSFXVolume();
    void OnTouchToS();
    void OnTouchPrivacyPolicy();
    void OnTouchDoNotSell();
    void OnTouchInquiry();
    void OnTouchAccountLink();
    void OnTouchSignOut();
    void OnTouchAccountDrop();
    // The locked sound and a toast for a page or mail this device cannot open.
    static void ShowPageUnavailable();

    void UpdateAccountLink();
    void UpdateLanguage();

    void Update() override;

    // Each string is the name under which a member is registered, separate from the C++
    // identifier. Renaming a member leaves its string as it was, and changing a string breaks
    // whatever refers to the old name. m_PrivacyEvent and m_IsInitializing are not registered and
    // take their starting values from their initializers.
    template<typename T>
    static void Describe(engine::TypeBuilder<T>& type)
    {
        // The base registers its own members first, so fields that SUI describes stay available on
        // this screen.
        SUI::Describe(type);
        type.Field("m_ToggleOfPushNotification", &UISetting::m_ToggleOfPushNotification);
        type.Field("m_ToggleGroupOfSubTitles", &UISetting::m_ToggleGroupOfSubTitles);
        type.Field("m_ToggleGroupOfMainCharVoice", &UISetting::m_ToggleGroupOfMainCharVoice);
        type.Field("m_DropdownOfLanguage", &UISetting::m_DropdownOfLanguage);
        type.Field("m_SliderOfBrightness", &UISetting::m_SliderOfBrightness);
        type.Field("m_TextOfBrightness", &UISetting::m_TextOfBrightness);
        type.Field("m_SliderOfMasterVolume", &UISetting::m_SliderOfMasterVolume);
        type.Field("m_TextOfMasterVolume", &UISetting::m_TextOfMasterVolume);
        type.Field("m_SliderOfSFXVolume", &UISetting::m_SliderOfSFXVolume);
        type.Field("m_TextOfSFXVolume", &UISetting::m_TextOfSFXVolume);
        type.Field("m_ImageOfAccountLink", &UISetting::m_ImageOfAccountLink);
        type.Field("m_TextOfAccountLink", &UISetting::m_TextOfAccountLink);
        type.Field("m_ListOfIosButton", &UISetting::m_ListOfIosButton);
        // Actions are the methods that can be called by name. OnChangedLanguage takes an int from
        // its caller; the others take no argument and have to read what they need from the
        // controls or the settings. A new handler needs an entry here before it can be bound.
        type.Action("OnChangedSubTitles", &UISetting::OnChangedSubTitles);
        type.Action("OnChangedMainCharVoice", &UISetting::OnChangedMainCharVoice);
        type.Action("OnChangedOfPushNotification", &UISetting::OnChangedOfPushNotification);
        type.Action("OnChangedLanguage", &UISetting::OnChangedLanguage);
        type.Action("OnChangedBightness", &UISetting::OnChangedBightness);
        type.Action("OnChangedMasterVolume", &UISetting::OnChangedMasterVolume);
        type.Action("OnChangedSFXVolume", &UISetting::OnChangedSFXVolume);
        type.Action("OnTouchToS", &UISetting::OnTouchToS);
        type.Action("OnTouchPrivacyPolicy", &UISetting::OnTouchPrivacyPolicy);
        type.Action("OnTouchDoNotSell", &UISetting::OnTouchDoNotSell);
        type.Action("OnTouchInquiry", &UISetting::OnTouchInquiry);
        type.Action("OnTouchAccountLink", &UISetting::OnTouchAccountLink);
        type.Action("OnTouchSignOut", &UISetting::OnTouchSignOut);
        type.Action("OnTouchAccountDrop", &UISetting::OnTouchAccountDrop);
        // The back-key override is registered as well, so a bound control can close the screen
        // along the same path as the key.
        type.Action("OnEscapeEvent", &UISetting::OnEscapeEvent);
    }

private:
    // Gives a reference, so a write through it changes the held record itself. Taking the result
    // by value would edit a copy, which then has to be handed back as KeepLateLink does with
    // SetSettingData.
    static SettingData& Settings();
    void Init();
    void InitSubTitles();
    void InitMainCharVoice();
    void InitLanguage();
    void InitBrightness();
    void InitMasterVolume();
    void InitSFXVolume();
    void InitPushNotification();
    void UpdateBrightness();
    void UpdateMasterVolume();
    void UpdateSFXVolume();
    void AttachLanguageSlots();

    // These helpers work on the control passed in and not on a member, so the several toggle
    // groups and percentage labels can share them.
    static void InitToggleGroup(engine::ToggleGroup* group, bool isOn);
    static bool IsOnSelected(engine::ToggleGroup* group);
    static void SetPercentText(engine::Label* text, float fact);

    // The sign-out and removal steps are static and have no screen pointer. An answer that arrives
    // after the screen has gone therefore cannot reach its members by accident; keep it that way
    // when adding to them.
    static void ConfirmSignOut();
    static void ConfirmAccountDrop();
    static void RequestAccountDrop();
    static void OnAccountDropAnswer(bool isError);
    static void ReStartGame();

    // Setting the controls to the stored values must not run their handlers.
    bool m_IsInitializing { false };
};

// The parameter has no name because only its type matters: it lets an overload be picked for this
// enum. Each new kNOTIFY value needs an entry here to have a name.
constexpr auto EnumNameTable(UISetting::kNOTIFY)
{
    using E = UISetting::kNOTIFY;
    // std::to_array takes the array's size from the list, so adding an entry needs no count to be
    // changed.
    return std::to_array<engine::EnumEntry<E>>({ { E::UpdateAccountLink, "UpdateAccountLink" } });
}
