/*
 * Runs the lobby screen: the start-up up to the sign-in, the rotating character pictures, and the
 * buttons that lead to other screens and into the story. CompleteBundle loads texts and tables and
 * passes through the consent checks to the sign-in request; Notify brings the outcome back, and a
 * success reveals the buttons that Initialization hid. Hide stops the picture routine and stores
 * the rest of its wait, which Show hands to the next run. Work that finishes later holds an
 * engine::Ref to the lobby and tests it before calling in.
 */
#include "game/ui/lobby/UILobby.h"

#include "game/ui/chapter/UIChapterSelect.h"

#include "framework/localization/TextCodeInitializer.h"
#include "framework/popup/PopupManager.h"
#include "framework/sound/SoundManager.h"
#include "framework/text/TextManager.h"
#include "framework/toast/UIToastCanvas.h"
#include "framework/util/UtilManager.h"
#include "game/constants/Constants.h"
#include "game/data/VideoClipNames.h"
#include "game/manager/DataManager.h"
#include "game/manager/SpriteManager.h"
#include "game/manager/StoryManager.h"
#include "game/manager/StoryNodes.h"
#include "game/manager/TableManager.h"
#include "game/network/BackendManager.h"
#include "game/network/NetworkManager.h"
#include "game/services/MobileNotificationManager.h"
#include "game/services/PrivacyManager.h"
#include "game/services/AdManager.h"
#include "game/services/AttributionManager.h"
#include "game/services/EventManager.h"
#include "game/ui/achievement/UIReward.h"
#include "game/ui/album/UIAlbum.h"
#include "game/ui/ranking/UIRanking.h"
#include "game/ui/bundle/UIBundle.h"
#include "game/ui/common/UINetworkProgress.h"
#include "game/ui/common/UIPrivacyAgeAgreePopup.h"
#include "game/ui/lobby/UIEmailPopup.h"
#include "game/ui/lobby/UILobbyNotice.h"
#include "game/ui/setting/UISetting.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/tween/Tweens.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace {

// A screen callback may outlive the lobby or arrive while a restart takes it down.
UILobby* Alive(engine::Ref<UILobby> const& lobby)
{
    UILobby* screen = lobby.Get();
    return screen && !screen->GetSceneObject().IsDestroyPending() ? screen : nullptr;
}

}

// ---- life cycle ----

void UILobby::Initialization()
{
    SUI::Initialization();
    // The buttons stay hidden until SignInSuccess, so no screen is opened from them before the
    // player is signed in.
    SetButtonsShown(false);
    Varnock::SoundManager::Instance().CheckPlayBGM(kBGM::INTRO);
    // Read before the picture routine starts, because ShowNextImage fills its queue from this
    // list.
    m_ListOfLobbyImageData = Varnock::UtilManager::ParseToResourceJson<LobbyImageData>(kPATH_LOBBY_IMAGE);
    StartImageRoutine();
    UpdateLocalization();
    // The event is given a plain this, so DisposeObject and OnDestroy both take it off again.
    UISetting::OnChangedLanguageEvent().AddUnique(this, &UILobby::UpdateLocalization);
    BuildEntranceSequence();
}

// Also the way back from an episode: PlayCurrentEpisode hides the lobby and its finish action
// calls this. Red dot, play label and e-mail button are read anew because their data may have
// changed meanwhile.
void UILobby::Show()
{
    SUI::Show();
    StartImageRoutine();
    UpdatePlayButtonUI();
    UpdateRedDot();
    UpdatePromotionEmailButton();
    if (IsPossibleAd()) {
        engine::Ref<UILobby> self(this);
        // The cooldown starts in the callback and not with the request, so it counts from the
        // moment the advertisement answers.
        AdManager::Instance().ShowInterstitial([self] {
            if (UILobby* lobby = self.Get())
                lobby->AdCooldown();
        });
    }
}

void UILobby::Hide()
{
    // A screen that was waiting for its pictures does not open over another one.
    ++m_EnterTicket;
    m_PendingScreen.reset();
    // The pictures go on from where they stood when the lobby is shown again.
    if (m_IEumeratorOfDirection.IsRunning()) {
        // What is left of the current picture's time: due at 12 seconds and hidden at 9.5 leaves
        // 2.5. An overdue picture gives 0 instead of a negative wait.
        m_RemainingHolding = std::max(0.0, m_NextImageTime - engine::Time::TimeSinceStart());
        StopRoutine(m_IEumeratorOfDirection);
    }
    SUI::Hide();
    // The entrance is built once, in Initialization, and Show does not replay it, so it is brought
    // to its end here rather than left half played.
    if (m_EntranceSequence)
        m_EntranceSequence->Complete(true);
}

void UILobby::DisposeObject()
{
    ++m_EnterTicket;
    m_PendingScreen.reset();
    m_ListOfLobbyImageData.clear();
    m_QueueOfChracter.clear();
    UISetting::OnChangedLanguageEvent().Remove(this, &UILobby::UpdateLocalization);
    SUI::DisposeObject();
}

void UILobby::OnDestroy()
{
    // Repeated from DisposeObject so that a lobby destroyed without being disposed does not stay
    // in the event's list.
    UISetting::OnChangedLanguageEvent().Remove(this, &UILobby::UpdateLocalization);
    // The member is emptied before Kill, so anything that runs during Kill no longer finds the
    // sequence.
    if (auto sequence = std::exchange(m_EntranceSequence, nullptr))
        sequence->Kill();
}

void UILobby::OnEscapeEvent()
{
    // Leaving this way asks first; OnTouchExit quits without a question.
    PopupManager::Instance().ShowLocalYesNoPopup(
        kINDEX_EXIT_BODY, kINDEX_EXIT_TITLE, false, [] { Varnock::UtilManager::Instance().KillApp(); }, [] { });
}

void UILobby::Notify(engine::EnumValue notice)
{
    // A notice that does not convert to kNOTIFY is ignored.
    auto const value = notice.As<kNOTIFY>();
    if (!value)
        return;
    switch (*value) {
    case kNOTIFY::UpdateLocalization:
        UpdateLocalization();
        break;
    case kNOTIFY::CompleteBundle:
        CompleteBundle();
        break;
    case kNOTIFY::SignInSuccess:
        SignInSuccess();
        break;
    case kNOTIFY::SignInFailure:
        SignInFailure();
        break;
    case kNOTIFY::UpdateEmailPromotion:
        UpdatePromotionEmailButton();
        break;
    }
}

// ---- the start-up hand-shake ----

void UILobby::CompleteBundle()
{
    // Server texts and tables come first, because RefreshTexts below fills the labels from them.
    Varnock::TextManager::Instance().LoadBundleTextFile(kBUNDLE::Scripts, kPATH_SERVER_TEXT, ".json", true, true);
    TableManager::Instance().LoadDefaultBundles();
    UIInstanceManager::Instance().Create<UINetworkProgress>(Constants::kPREFAB_COMMON_UI_NETWORK_PROGRESS);
    RefreshTexts();
    engine::Ref<UILobby> self(this);
    PrivacyManager::Instance().Initialization();
    // Two checks in a row: the game's own consent popup, then PrivacyManager's. AutoSignIn runs
    // only when both have called back and the lobby is still alive.
    CheckPrivacyConsent([self] {
        PrivacyManager::Instance().CheckPrivacyConsent([self] {
            if (UILobby* lobby = Alive(self))
                lobby->AutoSignIn();
        });
    });
}

void UILobby::CheckPrivacyConsent(std::function<void()> callback)
{
    if (DataManager::Instance().GetSettingData().IS_CHECK_POLICY) {
        callback();
        return;
    }
    auto& screens = UIInstanceManager::Instance();
    // The popup's dispose callback also runs when a restart takes every screen down; only a given
    // consent goes on to the sign-in.
    screens.Create<UIPrivacyAgeAgreePopup>(Constants::kPREFAB_COMMON_UI_POPUP_PRIVACY_AGE_AGREE, [callback] {
        if (DataManager::Instance().GetSettingData().IS_CHECK_POLICY)
            callback();
    });
    // Without a popup there is no dispose callback to wait for, and the start-up would stop here
    // with the buttons still hidden.
    if (!screens.IsCreated<UIPrivacyAgeAgreePopup>()) {
        engine::Log::Warning("The consent popup could not be opened; the lobby signs in without it");
        callback();
    }
}

void UILobby::AutoSignIn()
{
    SettingData const& settings = DataManager::Instance().GetSettingData();
    // A first start, or a save without a login type, tries PlayGames; otherwise the stored type is
    // asked for again. If either fails, SignInFailure goes on as Guest.
    if (settings.IS_FIRST_CONNECTION || settings.LOGIN_TYPE == SettingData::kLOGIN_TYPE::None)
        AutoPlatformSignIn();
    else
        NetworkManager::Instance().ReqSignIn(settings.LOGIN_TYPE);
}

void UILobby::AutoPlatformSignIn()
{
    NetworkManager::Instance().ReqSignIn(SettingData::kLOGIN_TYPE::PlayGames);
}

// Seconds to wait after the given number of failures in a row: none after the first, the first
// delay after the second, then doubled each time up to the maximum. With a first delay of 2 and a
// maximum of 10, for instance, failures 2, 3, 4 and 5 would give 2, 4, 8 and 10.
double UILobby::SignInRetryDelay(int failures)
{
    if (failures <= 1)
        return 0;
    double delay = kSIGN_IN_RETRY_FIRST_SECONDS;
    // Doubling ends once the maximum is reached, so a long run of failures cannot make the value
    // grow without bound; the min below trims the last step.
    for (int i = 2; i < failures && delay < kSIGN_IN_RETRY_MAX_SECONDS; ++i)
        delay *= 2;
    return std::min(delay, kSIGN_IN_RETRY_MAX_SECONDS);
}

void UILobby::SignInFailure()
{
    ++m_SignInFailures;
    double const delay = SignInRetryDelay(m_SignInFailures);
    if (delay <= 0) {
        NetworkManager::Instance().ReqSignIn(SettingData::kLOGIN_TYPE::Guest);
        return;
    }
    // One retry waits at a time. A failure reported meanwhile starts no second one but still
    // raises the count, which lengthens the next delay.
    if (!m_SignInRetry.IsRunning())
        m_SignInRetry = StartRoutine(RetrySignIn(delay));
}

engine::Routine UILobby::RetrySignIn(double delay)
{
    co_await engine::WaitSecondsRealtime { static_cast<float>(delay) };
    NetworkManager::Instance().ReqSignIn(SettingData::kLOGIN_TYPE::Guest);
}

void UILobby::SignInSuccess()
{
    // A later failure starts over with an immediate Guest attempt.
    m_SignInFailures = 0;
    bool const permitted = MobileNotificationManager::Instance().IsEnabledNotification();
    DataManager& data = DataManager::Instance();
    // A working copy; the changes take effect through SetSettingData below.
    SettingData settings = data.GetSettingData();
    // The permission only decides the first start; afterwards the player's own choice in the settings holds.
    if (settings.IS_FIRST_CONNECTION)
        settings.IS_ENABLED_PUSH_NOTIFICATION = permitted;
    // Cleared only after the test above has used it. From the next start AutoSignIn can go by the
    // stored login type.
    settings.IS_FIRST_CONNECTION = false;
    data.SetSettingData(settings);
    // Pushes need both the player's setting and the system permission: a setting left on while the
    // permission is off still sends false.
    BackendManager::Instance().SetPushable(settings.IS_ENABLED_PUSH_NOTIFICATION && permitted);
    AttributionManager::Instance().Event(AttributionManager::kEVENT_NAME::ENTER_GAME, std::nullopt, false);
    UpdatePlayButtonUI();
    UpdateRedDot();
    UpdatePromotionEmailButton();
    SetButtonsShown(true);
    ShowPromotionPopup();
}

void UILobby::ShowPromotionPopup()
{
    // Made hidden: it shows itself once its banner is there, or goes unseen when the feed has nothing.
    UIInstanceManager::Instance().Create<UILobbyNotice>(Constants::kPREFAB_LOBBY_UI_LOBBY_NOTICE);
}

void UILobby::SetButtonsShown(bool shown)
{
    if (auto* buttons = m_RootOfButtons.Get())
        buttons->SetActive(shown);
    if (auto* setting = m_RootOfSetting.Get())
        setting->SetActive(shown);
}

// ---- what the lobby shows ----

void UILobby::UpdateLocalization()
{
    SpriteManager& sprites = SpriteManager::Instance();
    if (auto* logo = m_LobbyLogo.Get())
        sprites.UpdateLocalizationImage(*logo, m_LobbyLogoName, true);
    if (auto* banner = m_ImageOfBanner.Get())
        sprites.UpdateLocalizationImage(*banner, "banner", true);
    RefreshTexts();
}

// Passing true takes in inactive children too, which matters because the menu is hidden until the
// sign-in and would otherwise miss its texts.
void UILobby::RefreshTexts()
{
    // The menu's labels are made before the server texts are read, and follow the language.
    for (auto* text : GetSceneObject().GetComponentsInChildren<Varnock::TextCodeInitializer>(true))
        text->UpdateText();
    UpdatePlayButtonUI();
}

void UILobby::UpdatePlayButtonUI()
{
    auto* label = m_TextOfPlayButton.Get();
    if (!label)
        return;
    auto const& texts = Varnock::TextManager::Instance();
    // A single episode entry still counts as a new game: one entry shows the start label, two show
    // the continue label.
    bool const isContinue = DataManager::Instance().GetStoryEpisodeDataList().size() > 1;
    label->SetText(isContinue ? texts.GetLocalText(Constants::kINDEX_CONTINUE_GAME) : texts.GetBundleText(Constants::kINDEX_START_GAME));
}

void UILobby::UpdateRedDot()
{
    if (auto* dot = m_ObjectOfRedDot.Get())
        dot->SetActive(TableManager::Instance().IsNewAlbume());
}

// UIEmailPopup sets the registered flag first and then sends UpdateEmailPromotion, so the button
// disappears while the lobby is open.
void UILobby::UpdatePromotionEmailButton()
{
    if (auto* button = m_ObjectOfEmailPromotion.Get())
        button->SetActive(!DataManager::Instance().GetIsPromotionEmailRegistered());
}

bool UILobby::IsPossibleAd() const
{
    return engine::Time::RealtimeSinceStartup() > m_NextAdAvailableTime;
}

void UILobby::AdCooldown()
{
    m_NextAdAvailableTime = engine::Time::RealtimeSinceStartup() + kAD_COOLDOWN_SECONDS;
}

// Steps to the next picture layer and wraps at the end: with three layers 0, 1, 2, 0. With one
// layer it stays at 0.
void UILobby::NextNumber()
{
    ++m_ImageNumber;
    if (m_ImageNumber >= static_cast<int>(m_ArrayOfImageSet.size()))
        m_ImageNumber = 0;
}

void UILobby::BuildEntranceSequence()
{
    m_EntranceSequence = engine::Tweens::NewSequence();
    m_EntranceSequence->SetTarget(*this);
    for (auto const& step : m_TweenAnimations)
        for (auto const& animation : step.Animations)
            if (auto* component = animation.Get())
                if (auto tween = component->CreateTween())
                    m_EntranceSequence->Insert(step.Delay, tween);
    m_EntranceSequence->Play();
}

// ---- the character pictures ----

std::vector<LobbyImageData> UILobby::GetLobbyImageDatas(LobbyImageData::kTYPE type) const
{
    if (type == LobbyImageData::kTYPE::All)
        return m_ListOfLobbyImageData;
    std::vector<LobbyImageData> rows;
    std::copy_if(m_ListOfLobbyImageData.begin(), m_ListOfLobbyImageData.end(), std::back_inserter(rows),
        [](LobbyImageData const& row) { return row.TYPE == LobbyImageData::kTYPE::Default; });
    return rows;
}

void UILobby::StartImageRoutine()
{
    // Initialization and Show both call this, so a running routine is left alone. Returning before
    // the exchanges below also keeps the stored wait for a later call when the object is inactive.
    if (m_IEumeratorOfDirection.IsRunning() || !GetSceneObject().ActiveInHierarchy())
        return;
    // Taken and reset in one step, so a stored wait is used for one resume only.
    double const firstWait = std::exchange(m_RemainingHolding, 0.0);
    bool const resumed = std::exchange(m_IsImageRoutineStarted, true);
    m_IEumeratorOfDirection = StartRoutine(DirectionRoutine(resumed ? firstWait : 0.0));
}

engine::Routine UILobby::DirectionRoutine(double firstWait)
{
    if (firstWait > 0) {
        // Set for this shortened wait as well, so that another Hide measures correctly: resumed
        // with 2.5 seconds and hidden 1 second later leaves 1.5.
        m_NextImageTime = engine::Time::TimeSinceStart() + firstWait;
        co_await engine::WaitSeconds { static_cast<float>(firstWait) };
    }
    for (;;) {
        ShowNextImage();
        // At least a frame per picture, whatever the template says.
        float const holding = std::max(m_ImageHolding, 1.0f / 60);
        m_NextImageTime = engine::Time::TimeSinceStart() + holding;
        co_await engine::WaitSeconds { holding };
    }
}

// Draws from a shuffled queue, so each Default picture appears once before the queue is refilled.
// Nothing compares one round with the next, so the last picture of a round may also open the
// following one.
void UILobby::ShowNextImage()
{
    if (m_ArrayOfImageSet.empty())
        return;
    if (m_QueueOfChracter.empty()) {
        std::vector<std::pair<unsigned, LobbyImageData>> keyed;
        // The rows come as a fresh copy, so moving them out leaves m_ListOfLobbyImageData whole
        // for the next refill.
        for (LobbyImageData& row : GetLobbyImageDatas(LobbyImageData::kTYPE::Default))
            keyed.emplace_back(static_cast<unsigned>(m_Random()), std::move(row));
        // Sorting by random key makes the shuffle: keys 7, 2 and 5 for A, B and C give B, C, A.
        // Only the keys are compared, so the rows need no order of their own.
        std::stable_sort(keyed.begin(), keyed.end(), [](auto const& a, auto const& b) { return a.first < b.first; });
        for (auto& [key, row] : keyed)
            m_QueueOfChracter.push_back(std::move(row));
    }
    // Still empty after the refill means there are no Default rows; the layers stay as they are.
    if (m_QueueOfChracter.empty())
        return;
    m_CurrentCharacter = std::move(m_QueueOfChracter.front());
    m_QueueOfChracter.pop_front();
    UILobbyImageSet* outgoing = m_ArrayOfImageSet[static_cast<std::size_t>(m_ImageNumber)].Get();
    // Must stand between the two reads: the layer before the step fades out and the one after it
    // fades in.
    NextNumber();
    UILobbyImageSet* incoming = m_ArrayOfImageSet[static_cast<std::size_t>(m_ImageNumber)].Get();
    if (incoming)
        incoming->UpdateMainImage(m_CurrentCharacter.IMAGE_NAME);
    // With a single layer the outgoing and the incoming one are the same; it only fades in anew.
    if (outgoing && outgoing != incoming)
        outgoing->DOHide();
    if (incoming)
        incoming->DOShow();
}

// ---- buttons ----

namespace {

void PlayTab()
{
    Varnock::SoundManager::Instance().PlayEffect(kSFX::TAB, 1);
}

}

void UILobby::OnTouchStory()
{
    PlayTab();
    // The screen opens once its sheet is in, a few frames later the first time: its pools are made now.
    UIChapterSelect::CreatePools();
    OnEnterWhenReady<UIChapterSelect>(Constants::kPREFAB_CHAPTER_UI_CHAPTER_SELECT, UIChapterSelect::kATLASES);
}

void UILobby::OnTouchRanking()
{
    PlayTab();
    OnEnterWhenReady<UIRanking>(Constants::kPREFAB_RANKING_UI_RANKING, kRANKING_ATLASES);
}

void UILobby::OnTouchAlbum()
{
    PlayTab();
    OnEnterWhenReady<UIAlbum>(Constants::kPREFAB_ALBUM_UI_ALBUM, kALBUM_ATLASES);
}

void UILobby::OnTouchAchievement()
{
    PlayTab();
    OnEnterWhenReady<UIReward>(Constants::kPREFAB_REWARD_UI_REWARD, kREWARD_ATLASES);
}

void UILobby::OnTouchSetting()
{
    PlayTab();
    // Settings opens directly, without a list of atlases to wait for.
    OnEnter<UISetting>(Constants::kPREFAB_SETTING_UI_SETTING);
}

void UILobby::OnTouchDiscord()
{
    PlayTab();
    // Counted before the link is tried, so a link that fails to open is counted too.
    EventManager::Instance().AppEvent(EventManager::kPROMO_DISCORD);
    if (!Varnock::UtilManager::Instance().OpenURL(Constants::kLINK_DISCORD))
        ShowLinkUnavailable();
}

void UILobby::OnTouchCrossPromotion()
{
    PlayTab();
    EventManager::Instance().AppEvent(EventManager::kPROMO_CROSS);
    if (!Varnock::UtilManager::Instance().OpenURL(Constants::kURL_QRLVN5))
        ShowLinkUnavailable();
}

void UILobby::ShowLinkUnavailable()
{
    Varnock::SoundManager::Instance().PlayEffect(kSFX::LOCKED, 1);
    if (UIToastCanvas* toasts = UIToastCanvas::Instance())
        toasts->ShowToast(Varnock::TextManager::Instance().GetBundleText(kTEXT_LINK_UNAVAILABLE));
}

void UILobby::OnTouchEmailPromotion()
{
    PlayTab();
    // The popup hides itself in its Initialization; UpdateUI shows it and starts its slideshow.
    UIInstanceManager::Instance().Create<UIEmailPopup>([](UIEmailPopup* popup) { popup->UpdateUI(); }, Constants::kPREFAB_UI_EMAIL_POPUP);
}

void UILobby::OnTouchExit()
{
    Varnock::UtilManager::Instance().KillApp();
}

void UILobby::OnTouchContinue()
{
    Varnock::SoundManager::Instance().PlayEffect(kSFX::CONFIRM, 1);
    if (StoryManager::Instance().IsPlay())
        return;
    // Read once and captured, so the episode starts with the same chapter whose video group was
    // requested.
    int const chapterIndex = TableManager::Instance().GetChapterDataByCurrentEpisodeIndex().INDEX;
    engine::Ref<UILobby> self(this);
    UIBundle::OpenVideoBundle(VideoClipNames::ChapterGroupName(chapterIndex), [self, chapterIndex] {
        if (UILobby* lobby = Alive(self))
            lobby->PlayCurrentEpisode(chapterIndex);
    });
}

void UILobby::PlayCurrentEpisode(int chapterIndex)
{
    StoryManager& director = StoryManager::Instance();
    // Asked again because the video group may take a while to arrive, and an episode may have
    // begun since the tap.
    if (director.IsPlay())
        return;
    Hide();
    engine::Ref<UILobby> self(this);
    // Set before the episode starts: an episode that cannot be played leaves at once, and the player
    // must come back to the lobby all the same.
    director.SetFinishAction([self] {
        if (UILobby* lobby = Alive(self))
            lobby->Show();
    });
    director.PlayEpisode(StoryNodes::Get(DataManager::Instance().GetCurrentEpisodeData().INDEX), chapterIndex);
}
