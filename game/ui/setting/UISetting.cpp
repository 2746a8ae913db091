/*
 * Fills the settings screen from the saved settings and applies what the player changes. Init sets
 * the controls; the toggle and slider handlers then write the new value through Settings(), save
 * it, and pass it on to sound, video, brightness or the backend where one of these needs it. A
 * language change reloads fonts and text tables and refreshes the texts of the whole scene.
 * Signing out and dropping the account run in static functions that look up their popup afresh, so
 * they don't depend on this screen still being open, and they end in a restart of the game.
 */
#include "game/ui/setting/UISetting.h"

#include "framework/localization/FontInitializer.h"
#include "framework/localization/LocalizationSettings.h"
#include "framework/localization/LocalizedFontAsset.h"
#include "framework/localization/TextCodeInitializer.h"
#include "framework/sound/SoundManager.h"
#include "framework/sound/SoundEffects.h"
#include "framework/text/TextManager.h"
#include "framework/toast/UIToastCanvas.h"
#include "framework/ui/UIInstanceManager.h"
#include "framework/util/UtilManager.h"
#include "game/constants/Constants.h"
#include "game/constants/SharedEnums.h"
#include "game/generic/BrightnessManager.h"
#include "game/generic/Initialization.h"
#include "game/manager/DataManager.h"
#include "game/manager/SpriteManager.h"
#include "game/manager/VideoPlayerManager.h"
#include "game/network/BackendManager.h"
#include "game/network/NetworkManager.h"
#include "game/ui/setting/UISettingAccountLinkPopup.h"
#include "game/ui/setting/UISettingLanguageSlot.h"
#include "game/ui/setting/UISettingPrivacyPopup.h"

#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/task/MainThreadDispatcher.h"
#include "engine/ui/ScrollRect.h"

#include <cmath>
#include <utility>

namespace {

using kLOGIN_TYPE = SettingData::kLOGIN_TYPE;

// Held in the runtime's locals and not in a screen, so a listener can subscribe whether or not a
// UISetting is open.
struct SettingEvents {
    UISetting::OnChangedHandler language;
    UISetting::OnChangedHandler mainCharVoice;
};

SettingEvents& Events()
{
    return engine::Runtime::Current().Locals().Get<SettingEvents>();
}

using Varnock::PlayEffect;

// The member name, as the support mail names the sign-in.
std::string_view LoginTypeName(kLOGIN_TYPE type)
{
    switch (type) {
    case kLOGIN_TYPE::None: return "None";
    case kLOGIN_TYPE::Google: return "Google";
    case kLOGIN_TYPE::Guest: return "Guest";
    case kLOGIN_TYPE::Apple: return "Apple";
    case kLOGIN_TYPE::GameCenter: return "GameCenter";
    case kLOGIN_TYPE::PlayGames: return "PlayGames";
    }
    // Reached only by a value outside the listed members, since each case returns.
    return "None";
}

std::string ServerText(int index)
{
    return Varnock::TextManager::Instance().GetBundleText(index);
}

}

UISetting::OnChangedHandler& UISetting::OnChangedLanguageEvent() { return Events().language; }
UISetting::OnChangedHandler& UISetting::OnChangedMainCharVoiceEvent() { return Events().mainCharVoice; }

// Returns a reference into DataManager's own data: handlers change it in place, and SaveSetting
// then hands it back to be stored.
SettingData& UISetting::Settings()
{
    return DataManager::Instance().GetSettingData();
}

// ---- life ----

void UISetting::Initialization()
{
    SUI::Initialization();
    Init();
}

void UISetting::Init()
{
    // While this is set the three toggle handlers return at once, so filling the controls plays no
    // sound, saves nothing and does not reach the backend.
    m_IsInitializing = true;
    InitSubTitles();
    InitMainCharVoice();
    InitLanguage();
    InitBrightness();
    InitMasterVolume();
    InitSFXVolume();
    InitPushNotification();
    UpdateAccountLink();
    for (auto const& button : m_ListOfIosButton)
        if (engine::SceneObject* object = button.Get())
            object->SetActive(false);
    m_IsInitializing = false;
}

void UISetting::DisposeObject()
{
    SUI::DisposeObject();
    SaveSetting();
}

void UISetting::OnEscapeEvent()
{
    PlayEffect(kSFX::CANCEL);
    // With the language list open, the first escape only folds the list; the next one closes the
    // screen.
    if (engine::Dropdown* list = m_DropdownOfLanguage.Get(); list && list->IsExpanded()) {
        list->Hide();
        return;
    }
    UIInstanceManager::Instance().Destroy<UISetting>();
}

void UISetting::Notify(engine::EnumValue notice)
{
    // A notice of another enum type gives no value here and is ignored, as is any other member of
    // kNOTIFY.
    if (auto const value = notice.As<kNOTIFY>(); value && *value == kNOTIFY::UpdateAccountLink)
        UpdateAccountLink();
}

void UISetting::SaveSetting()
{
    // The dispose of the screen also saves, and may come when DataManager is already gone;
    // Settings() needs the instance just as much as the call does.
    if (DataManager::HasInstance())
        DataManager::Instance().SetSettingData(Settings());
}

int UISetting::GetPercentage(float fact)
{
    // In single precision, as the slider keeps its value: 0.1 shows 10%, not the 11% of a double.
    float const percent = fact * 100.0f;
    // Rounded up, so a value just above zero does not read as 0%: 0.001 becomes 0.1 and shows 1%,
    // while 0.25 shows 25%.
    return static_cast<int>(std::ceil(percent));
}

void UISetting::SetPercentText(engine::Label* text, float fact)
{
    if (text)
        text->SetText(std::to_string(GetPercentage(fact)) + "%");
}

// ---- on/off groups ----

void UISetting::InitToggleGroup(engine::ToggleGroup* group, bool isOn)
{
    if (!group)
        return;
    std::string_view const wanted = isOn ? kTOGGLE_ON : kTOGGLE_OFF;
    // The toggles are told apart by the name of their scene object, so renaming one in the prefab
    // breaks both this and IsOnSelected. Only the wanted toggle is switched on; its partner is not
    // touched here.
    for (engine::Toggle* toggle : group->GetSceneObject().GetComponentsInChildren<engine::Toggle>(true))
        if (toggle->GetSceneObject().Name() == wanted)
            toggle->SetIsOnWithoutNotify(true);
}

bool UISetting::IsOnSelected(engine::ToggleGroup* group)
{
    if (!group)
        return false;
    engine::Toggle* active = group->ActiveToggle();
    // A group with no active toggle counts as off, the same as a missing group.
    return active && active->GetSceneObject().Name() == kTOGGLE_ON;
}

void UISetting::InitSubTitles() { InitToggleGroup(m_ToggleGroupOfSubTitles.Get(), Settings().IS_SUB); }
void UISetting::InitMainCharVoice() { InitToggleGroup(m_ToggleGroupOfMainCharVoice.Get(), Settings().IS_VOICE); }
void UISetting::InitPushNotification() { InitToggleGroup(m_ToggleOfPushNotification.Get(), Settings().IS_ENABLED_PUSH_NOTIFICATION); }

void UISetting::OnChangedSubTitles()
{
    if (m_IsInitializing)
        return;
    PlayEffect(kSFX::GENERAL_BT);
    Settings().IS_SUB = IsOnSelected(m_ToggleGroupOfSubTitles.Get());
    SaveSetting();
}

void UISetting::OnChangedMainCharVoice()
{
    if (m_IsInitializing)
        return;
    PlayEffect(kSFX::GENERAL_BT);
    bool const isVoice = IsOnSelected(m_ToggleGroupOfMainCharVoice.Get());
    Settings().IS_VOICE = isVoice;
    SaveSetting();
    VideoPlayerManager::Instance().SetMainVoiceEnable(isVoice);
    // Raised after the value is stored, so listeners that read the settings find the new choice.
    OnChangedMainCharVoiceEvent().Raise();
}

void UISetting::OnChangedOfPushNotification()
{
    if (m_IsInitializing)
        return;
    PlayEffect(kSFX::GENERAL_BT);
    bool const isActive = IsOnSelected(m_ToggleOfPushNotification.Get());
    Settings().IS_ENABLED_PUSH_NOTIFICATION = isActive;
    SaveSetting();
    BackendManager::Instance().SetPushable(isActive);
}

// ---- language ----

void UISetting::InitLanguage()
{
    engine::Dropdown* list = m_DropdownOfLanguage.Get();
    if (!list)
        return;
    auto& texts = Varnock::TextManager::Instance();
    auto& localization = Varnock::LocalizationSettings::Instance();
    std::vector<std::string> options;
    // The options are translated names, the known languages first and the unknown ones after them.
    // Later code finds a language by this text and not by its index, so the order may change but
    // the names must stay distinct.
    for (auto const& language : localization.GetLanguageDataList())
        options.push_back(texts.GetBundleText(std::string_view(language.m_Language)));
    for (auto const& language : localization.GetUnknownLanguageDataList())
        options.push_back(texts.GetBundleText(language.m_Language));
    list->SetOptions(std::move(options));
    UpdateLanguage();
}

void UISetting::UpdateLanguage()
{
    engine::Dropdown* list = m_DropdownOfLanguage.Get();
    if (!list)
        return;
    std::string const current = Varnock::TextManager::Instance().GetBundleText(std::string_view(Varnock::LocalizationSettings::Instance().GetCurrentLanguage()));
    auto const& options = list->Options();
    // Stays 0 when no option matches, so the list then shows its first entry.
    int selected = 0;
    for (std::size_t i = 0; i < options.size(); ++i)
        if (options[i] == current) {
            selected = static_cast<int>(i);
            break;
        }
    // Set without notice, because a notice would run OnChangedLanguage, which fills the list again
    // and comes back here.
    list->SetValueWithoutNotify(selected);
}

void UISetting::OnChangedLanguage(int languageInt)
{
    PlayEffect(kSFX::GENERAL_BT);
    engine::Dropdown* list = m_DropdownOfLanguage.Get();
    // The negative check must come before the cast, which would turn -1 into a huge index. An
    // empty list rejects each index.
    if (!list || languageInt < 0 || static_cast<std::size_t>(languageInt) >= list->Options().size())
        return;
    auto& texts = Varnock::TextManager::Instance();
    std::string const label = list->Options()[static_cast<std::size_t>(languageInt)];
    // The label is in the old language, so it has to be turned into a language before the text
    // tables below are replaced.
    Varnock::LocalizationSettings::Instance().SetLanguage(texts.GetLanuageWithText(label));

    Varnock::LocalizedFontAsset::Instance().FollowCurrentLanguage();
    texts.LoadLocalTextFile("Scripts/STRING_LOCAL", true, true);
    texts.LoadBundleTextFile(kBUNDLE::Scripts, "Scripts/STRING_SERVER", ".json", true, true);

    engine::Scene& scene = GetSceneObject().GetScene();
    // Runs after the fonts and tables are loaded, so the texts pick up the new language. Inactive
    // objects are included, or a hidden screen would show the old language when it opens.
    for (engine::SceneObject* root : scene.Roots()) {
        for (auto* text : root->GetComponentsInChildren<Varnock::TextCodeInitializer>(true))
            text->UpdateText();
        for (auto* font : root->GetComponentsInChildren<Varnock::FontInitializer>(true))
            font->UpdateFont({});
    }
    SpriteManager::Instance().ClearLocalizationAtlas();

    // The names of the list are server texts too: left in the old language, the next choice would name
    // no language of the new table and fall back to the default.
    if (m_DropdownOfLanguage)
        InitLanguage();
    // Raised last, when the tables, the scene's texts and the list itself have all been switched.
    OnChangedLanguageEvent().Raise();
}

void UISetting::Update()
{
    // Checked each frame because the rows can only be fitted while the list is expanded; with the
    // list closed the call returns at once.
    AttachLanguageSlots();
}

void UISetting::AttachLanguageSlots()
{
    engine::Dropdown* list = m_DropdownOfLanguage.Get();
    if (!list || !list->IsExpanded())
        return;
    engine::ScrollRect* scroll = list->GetSceneObject().GetComponentInChildren<engine::ScrollRect>(true);
    if (!scroll || !scroll->Content())
        return;
    engine::RectTransform& content = *scroll->Content();
    int count = 0;
    float height = 0;
    for (int i = 0; i < content.ChildCount(); ++i) {
        engine::SceneObject& item = content.GetChild(i)->GetSceneObject();
        // An object waiting for destruction can still be a child of the content, and counting it
        // would make the content too tall.
        if (item.IsDestroyPending())
            continue;
        // The check lets this run each frame without adding a second slot to the same row.
        if (!item.GetComponent<UISettingLanguageSlot>())
            item.AddComponent<UISettingLanguageSlot>().m_ScrollRect = engine::Ref<engine::ScrollRect>(scroll);
        if (engine::RectTransform* rect = item.GetRectTransform())
            height += rect->SizeDelta().y;
        ++count;
    }
    // Written only on a real difference, so a settled list is not resized each frame. Three rows
    // of 80 need 240: a content of 200 is set to 240, one of 240.3 is left alone. Without rows the
    // size stays as it is.
    if (count > 0 && std::abs(content.SizeDelta().y - height) > 0.5f)
        content.SetSizeDelta({ content.SizeDelta().x, height });
}

// ---- brightness and volumes ----

void UISetting::InitBrightness()
{
    if (engine::Slider* slider = m_SliderOfBrightness.Get()) {
        // The stored brightness is twice the slider value: a stored 1 puts the slider at 0.5 and
        // shows 50%. OnChangedBightness doubles it on the way back, so the two factors must change
        // together.
        slider->SetValueWithoutNotify(Settings().BRIGHTNESS * 0.5f);
        SetPercentText(m_TextOfBrightness.Get(), slider->Value());
    }
}

void UISetting::InitMasterVolume()
{
    if (engine::Slider* slider = m_SliderOfMasterVolume.Get()) {
        slider->SetValueWithoutNotify(Settings().MAIN_VOLUMN);
        SetPercentText(m_TextOfMasterVolume.Get(), slider->Value());
    }
}

void UISetting::InitSFXVolume()
{
    if (engine::Slider* slider = m_SliderOfSFXVolume.Get()) {
        slider->SetValueWithoutNotify(Settings().EFFECT_VOLUMN);
        SetPercentText(m_TextOfSFXVolume.Get(), slider->Value());
    }
}

void UISetting::OnChangedBightness()
{
    engine::Slider* slider = m_SliderOfBrightness.Get();
    if (!slider)
        return;
    Settings().BRIGHTNESS = slider->Value() * 2;
    SaveSetting();
    UpdateBrightness();
}

void UISetting::OnChangedMasterVolume()
{
    engine::Slider* slider = m_SliderOfMasterVolume.Get();
    if (!slider)
        return;
    Settings().MAIN_VOLUMN = slider->Value();
    SaveSetting();
    UpdateMasterVolume();
    // The effect volume is scaled by the master volume, so it has to be applied again when the
    // master moves.
    UpdateSFXVolume();
}

void UISetting::OnChangedSFXVolume()
{
    engine::Slider* slider = m_SliderOfSFXVolume.Get();
    if (!slider)
        return;
    Settings().EFFECT_VOLUMN = slider->Value();
    SaveSetting();
    UpdateSFXVolume();
}

void UISetting::UpdateBrightness()
{
    BrightnessManager::Instance().UpdateBrightness(Settings().BRIGHTNESS);
    if (engine::Slider* slider = m_SliderOfBrightness.Get())
        SetPercentText(m_TextOfBrightness.Get(), slider->Value());
}

void UISetting::UpdateMasterVolume()
{
    float const volume = Settings().MAIN_VOLUMN;
    Varnock::SoundManager::Instance().SetBGMVolume(volume);
    VideoPlayerManager::Instance().SetVideoSound(volume);
    if (engine::Slider* slider = m_SliderOfMasterVolume.Get())
        SetPercentText(m_TextOfMasterVolume.Get(), slider->Value());
}

void UISetting::UpdateSFXVolume()
{
    SettingData const& settings = Settings();
    // The output is the product of both settings: with effects at 0.5 and master at 0.5 the
    // effects play at 0.25. The label still shows the slider's own 50%.
    Varnock::SoundManager::Instance().SetEffectVolume(settings.EFFECT_VOLUMN * settings.MAIN_VOLUMN);
    if (engine::Slider* slider = m_SliderOfSFXVolume.Get())
        SetPercentText(m_TextOfSFXVolume.Get(), slider->Value());
}

// ---- pages and mail ----

void UISetting::OnTouchToS()
{
    if (!m_PrivacyEvent)
        return ShowPageUnavailable();
    PlayEffect(kSFX::GENERAL_BT);
    // The opener answers whether the page was opened; on false the locked sound and the toast
    // follow the button sound.
    if (!m_PrivacyEvent->OnTouchTerms())
        ShowPageUnavailable();
}

void UISetting::OnTouchPrivacyPolicy()
{
    if (!m_PrivacyEvent)
        return ShowPageUnavailable();
    PlayEffect(kSFX::GENERAL_BT);
    if (!m_PrivacyEvent->OnTouchPrivacy())
        ShowPageUnavailable();
}

void UISetting::OnTouchDoNotSell()
{
    PlayEffect(kSFX::GENERAL_BT);
    if (m_PrivacyEvent)
        m_PrivacyEvent->OnTouchDoNotSell();
}

void UISetting::ShowPageUnavailable()
{
    PlayEffect(kSFX::LOCKED);
    if (UIToastCanvas* toasts = UIToastCanvas::Instance())
        toasts->ShowToast(ServerText(kTEXT_PAGE_UNAVAILABLE));
}

void UISetting::OnTouchInquiry()
{
    std::string const body = ServerText(kTEXT_INQUIRY_APPLE_DESC) + ServerText(kTEXT_INQUIRY_GOOGLE_DESC) + ServerText(kTEXT_INQUIRY_FOOTER);
    ServerData const* server = DataManager::Instance().GetServerData();
    // Stays 0 in the mail when the server data or its version entry has not been loaded.
    int const bundleVersion = server && server->VERSION ? server->VERSION->BUNDLE_VERSION : 0;
    // Within the frame either way: the mail program is only handed the address.
    if (!Varnock::UtilManager::Instance().SendToMail(ServerText(kTEXT_INQUIRY_ADDRESS), ServerText(kTEXT_INQUIRY_TITLE), body,
            BackendManager::Instance().GetUUID(), LoginTypeName(Settings().LOGIN_TYPE), bundleVersion))
        return ShowPageUnavailable();
    // Played only after the mail program took the request, since the failure path has its own
    // sound.
    PlayEffect(kSFX::GENERAL_BT);
}

// ---- account ----

void UISetting::UpdateAccountLink()
{
    bool const isGuest = Settings().LOGIN_TYPE == kLOGIN_TYPE::Guest;
    // Linking is offered to guests only, so for any other sign-in the button and its text are
    // dimmed, matching the refusal in OnTouchAccountLink.
    if (engine::Image* image = m_ImageOfAccountLink.Get())
        image->SetColor({ 1, 1, 1, isGuest ? 1.0f : 0.25f });
    if (engine::Label* text = m_TextOfAccountLink.Get())
        text->SetColor({ 1, 1, 1, isGuest ? 1.0f : 120.0f / 255.0f });
}

void UISetting::OnTouchAccountLink()
{
    if (Settings().LOGIN_TYPE != kLOGIN_TYPE::Guest) {
        PlayEffect(kSFX::LOCKED);
        return;
    }
    PlayEffect(kSFX::GENERAL_BT);
    // The popup's look-up and this screen's are both weak: a restart may take either first.
    auto popupRef = std::make_shared<engine::Ref<UISettingAccountLinkPopup>>();
    engine::Ref<UISetting> self(this);
    // The two callbacks share popupRef: the first stores the created popup, and the second reads
    // the chosen sign-in from it if it still exists.
    UIInstanceManager::Instance().Create<UISettingAccountLinkPopup>(
        Constants::kPREFAB_SETTING_UI_SETTING_ACCOUNT_LINK_POPUP, [popupRef](UISettingAccountLinkPopup* popup) { *popupRef = engine::Ref<UISettingAccountLinkPopup>(popup); },
        [popupRef, self] {
            UISettingAccountLinkPopup* popup = popupRef->Get();
            if (!popup || !DataManager::HasInstance())
                return;
            // The new sign-in is stored even if this screen has been closed meanwhile; only the
            // redraw below needs the screen.
            Settings().LOGIN_TYPE = popup->LoginType();
            DataManager::Instance().SetSettingData(Settings());
            if (UISetting* screen = self.Get())
                screen->UpdateAccountLink();
        });
}

void UISetting::OnTouchSignOut()
{
    kLOGIN_TYPE const login = Settings().LOGIN_TYPE;
    // Without a sign-in there is nothing to sign out of, so no question is asked.
    if (login == kLOGIN_TYPE::None) {
        PlayEffect(kSFX::LOCKED);
        return;
    }
    PlayEffect(kSFX::GENERAL_BT);
    int const text = login == kLOGIN_TYPE::Guest ? kTEXT_GUEST_SIGN_OUT : kTEXT_PLATFORM_SIGN_OUT;
    // The popup only gets the text and the static ConfirmSignOut, so nothing in its callback
    // points back at this screen.
    UIInstanceManager::Instance().Create<UISettingPrivacyPopup>(
        [text](UISettingPrivacyPopup* popup) { popup->UpdatePopup(text, &UISetting::ConfirmSignOut); }, Constants::kPREFAB_SETTING_UI_SETTING_PRIVACY_POPUP);
}

void UISetting::ConfirmSignOut()
{
    BackendManager::Instance().SignOut();
    // Cleared and stored before the restart, so the new start does not find the old sign-in in the
    // settings.
    Settings().LOGIN_TYPE = kLOGIN_TYPE::None;
    DataManager::Instance().SetSettingData(Settings());
    ReStartGame();
}

void UISetting::OnTouchAccountDrop()
{
    PlayEffect(kSFX::GENERAL_BT);
    UIInstanceManager::Instance().Create<UISettingPrivacyPopup>(
        [](UISettingPrivacyPopup* popup) { popup->UpdatePopup(kTEXT_ACCOUNT_DROP_MESSAGE, &UISetting::ConfirmAccountDrop); },
        Constants::kPREFAB_SETTING_UI_SETTING_PRIVACY_POPUP);
}

void UISetting::ConfirmAccountDrop()
{
    auto* popup = UIInstanceManager::Instance().GetObject<UISettingPrivacyPopup>();
    // A locked popup means a request is still waiting for its answer; a second confirm must not
    // remove the data or ask the server again.
    if (!popup || popup->IsLocked())
        return;
    // Removed before the server is asked, so even a refused request leaves the game in need of a
    // restart.
    DataManager::Instance().RemoveUserData();
    // However the popup closes from now on, the game starts again: the save is gone, and only a restart
    // gives the game a save it may write. A restart run from the close would reach the popup's own
    // dispose, so that one waits for the next frame.
    popup->SetDisposeCallback([] { engine::Runtime::Current().Dispatcher().Post(&UISetting::ReStartGame); });
    RequestAccountDrop();
}

void UISetting::RequestAccountDrop()
{
    auto* popup = UIInstanceManager::Instance().GetObject<UISettingPrivacyPopup>();
    if (!popup || popup->IsLocked())
        return;
    // Until the server has answered, the question can neither be asked again nor closed.
    popup->SetLocked(true);
    NetworkManager::Instance().ReqAccountDrop(&UISetting::OnAccountDropAnswer);
}

void UISetting::OnAccountDropAnswer(bool isError)
{
    auto* popup = UIInstanceManager::Instance().GetObject<UISettingPrivacyPopup>();
    if (isError) {
        // The account is still there and still signed in, so the player can ask again, now or on a later
        // start; signing out here would leave an account nobody can reach any more.
        if (!popup) {
            // With no popup left there is nowhere to offer another try, and the removed save still
            // calls for the restart.
            ReStartGame();
            return;
        }
        popup->SetLocked(false);
        // The retry goes to RequestAccountDrop and not to ConfirmAccountDrop, because the data is
        // already removed and the dispose callback already set.
        popup->UpdatePopup(kTEXT_ACCOUNT_DROP_FAILED, &UISetting::RequestAccountDrop);
        return;
    }
    BackendManager::Instance().SignOut();
    Settings().LOGIN_TYPE = kLOGIN_TYPE::None;
    DataManager::Instance().SetSettingData(Settings());
    if (!popup) {
        ReStartGame();
        return;
    }
    // The lock is lifted before the closing message is shown, or the player could not leave the
    // popup.
    popup->SetLocked(false);
    popup->UpdateConfirmPopup(kTEXT_ACCOUNT_DROP_COMPLETE, [] {
        // The callback set in ConfirmAccountDrop is emptied first; otherwise the Destroy below
        // would post a second restart after this one.
        if (auto* shown = UIInstanceManager::Instance().GetObject<UISettingPrivacyPopup>())
            shown->SetDisposeCallback({});
        ReStartGame();
        UIInstanceManager::Instance().Destroy<UISettingPrivacyPopup>();
    });
}

void UISetting::ReStartGame()
{
    // The leading :: is needed because inside UISetting the plain name means its own
    // Initialization method. The object is looked up by name, and without it the game simply runs
    // on after the warning.
    if (auto* startup = Varnock::UtilManager::FindObject<::Initialization>("Initialization"))
        startup->ReStart();
    else
        engine::Log::Warning("The game cannot restart: the scene has no start-up object");
}
