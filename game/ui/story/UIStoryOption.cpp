/*
 * Runs the control bar of the story video. Touches and typed keys end in the same OnTouch methods,
 * which drive the shared VideoPlayerManager. Showing is one routine that slides the bar in, counts
 * m_ShowTick up to kSHOW_TIME and slides it out, and the playback and voice controls set the tick
 * back to zero so that use keeps the bar up. At most one slide is held in m_TweenSequence, and a
 * new one kills the last. The pause notice freezes both the slide and the routine's end until the
 * resume notice, and UIStoryScript is told when the bar shows or hides.
 */
#include "game/ui/story/UIStoryOption.h"

#include "game/constants/Constants.h"
#include "game/constants/DeveloperMode.h"
#include "game/constants/SharedEnums.h"
#include "game/manager/DataManager.h"
#include "game/ui/setting/UISetting.h"
#include "game/manager/StoryDataManager.h"
#include "game/manager/StoryManager.h"
#include "game/manager/VideoPlayerManager.h"
#include "game/ui/story/UIStoryMenuPopup.h"
#include "game/ui/story/UIStoryScript.h"

#include "framework/localization/TextCodeInitializer.h"
#include "framework/object/ActiveFlags.h"
#include "framework/sound/SoundManager.h"
#include "framework/ui/UIInstanceManager.h"

#include "engine/core/Input.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/tween/Tweens.h"

namespace {

// Treats keys as a set of characters, not a word: with keys "pP", an input of "xp" matches. An
// empty set never matches, which leaves that hot key off.
bool IsTyped(std::string const& keys)
{
    std::string const& typed = engine::Input::InputString();
    return !keys.empty() && typed.find_first_of(keys) != std::string::npos;
}

using Varnock::SetActive;

}

void UIStoryOption::Initialization()
{
    UIStoryBaseObject::Initialization();
    // The player's voice choice must hold for every clip, also those that start while this bar is hidden.
    VideoPlayerManager::Instance().SetVoiceSetting([] { return DataManager::Instance().GetSettingData().IS_VOICE; });
}

void UIStoryOption::DisposeObject()
{
    // Handlers, routine and slide all refer to this object, so they are let go before the base
    // disposes of it.
    UnsubscribeToVideoEvent();
    StopShowing();
    KillSlide();
    UIStoryBaseObject::DisposeObject();
}

void UIStoryOption::Reset()
{
    // A story left while its menu was open never sends the resume; the next story starts unfrozen.
    m_IsTweenPause = false;
    // Needs the flag above to be down already, because SetActiveRoot starts its slide paused while
    // it is up.
    ClearOption(false);
    UIStoryBaseObject::Reset();
}

void UIStoryOption::Notify(engine::EnumValue notice)
{
    // A notice of another enum type converts to nothing and is ignored.
    auto const value = notice.As<kNOTIFY>();
    if (!value)
        return;
    switch (*value) {
    case kNOTIFY::TweenPause:
        if (m_TweenSequence)
            m_TweenSequence->Pause();
        // Set even when no slide is running, so that one started later begins paused and
        // ShowingRoutine holds the bar in place.
        m_IsTweenPause = true;
        break;
    case kNOTIFY::TweenResume:
        if (m_TweenSequence)
            m_TweenSequence->Play();
        m_IsTweenPause = false;
        break;
    }
}

void UIStoryOption::OnEscapeEvent()
{
    Varnock::SoundManager::Instance().PlayEffect(kSFX::CANCEL, 1);
    // In a search episode escape skips the running clip; in other types it leaves the episode.
    if (StoryDataManager::Instance().CurrentData()->TYPE == ChapterIndividualSeqData::kTYPE::Object)
        OnTouchSkip();
    else
        StoryManager::Instance().ExitEpisode();
}

// Adding uniquely lets this run more than once without a handler firing twice;
// UnsubscribeToVideoEvent has to name the same pairs to undo it.
void UIStoryOption::SubscribeToVideoEvent()
{
    VideoPlayerManager::OnFinishHandler().AddUnique(this, &UIStoryOption::OnFinishHandler);
    UISetting::OnChangedMainCharVoiceEvent().AddUnique(this, &UIStoryOption::UpdateVoiceOnOff);
}

void UIStoryOption::UnsubscribeToVideoEvent()
{
    VideoPlayerManager::OnFinishHandler().Remove(this, &UIStoryOption::OnFinishHandler);
    UISetting::OnChangedMainCharVoiceEvent().Remove(this, &UIStoryOption::UpdateVoiceOnOff);
}

void UIStoryOption::PlayOption(bool isAlbum)
{
    int const index = StoryDataManager::Instance().CurrentData()->INDEX;
    DeveloperMode const* developer = DeveloperMode::Instance();
    // The full controls open for the album, a cleared episode, the first episode of chapter one,
    // or the developer flag.
    bool const isUnlock = isAlbum || DataManager::Instance().IsClearEpisodeData(index) || index == Constants::CHPATER1_FIRST_INDEX
        || (developer && developer->IsDevelopMode(DeveloperModeFlags::ShowStoryOption));
    // Kept as well as applied to the buttons, because hiding a button does not stop its hot key;
    // the key handlers check this flag.
    m_IsUnLock = isUnlock;
    UnlockInterface(isUnlock);
    SetActive(m_ObjectOfRoot, false);
    SetActive(m_ObjectOfPauseButton, false);
    UpdatePlayAndPause();
    UpdateVoiceOnOff();
    // The bar is made at start-up, before the server texts are read, and lives through language changes.
    for (auto* text : GetSceneObject().GetComponentsInChildren<Varnock::TextCodeInitializer>(true))
        text->UpdateText();
    Show();
}

void UIStoryOption::UnlockInterface(bool isUnlock)
{
    for (auto const& object : m_ListOfUnlockedInterfaces)
        SetActive(object, isUnlock);
}

void UIStoryOption::UpdatePlayAndPause()
{
    // Asks the player instead of toggling, so the buttons show its real state after any Play or
    // Pause.
    m_IsPlay = VideoPlayerManager::Instance().IsVideoPlaying();
    SetActive(m_ObjectOfPlayButton, !m_IsPlay);
    SetActive(m_ObjectOfPauseButton, m_IsPlay);
}

void UIStoryOption::UpdateVoiceOnOff()
{
    bool const isVoice = DataManager::Instance().GetSettingData().IS_VOICE;
    SetActive(m_ObjectOfVoiceOn, isVoice);
    SetActive(m_ObjectOfVoiceOff, !isVoice);
}

void UIStoryOption::OnFinishHandler(engine::VideoPlayer&)
{
    // Hidden without a slide, since the clip the bar belongs to is over.
    ClearOption(true);
}

// ---- touches ----

void UIStoryOption::OnTouchRoot()
{
    // A tap on a showing bar puts it away. Once the routine has begun the slide out its handle is
    // already empty, so a tap at that moment brings the bar back.
    if (m_CoroutineOfShowing.IsRunning())
        ClearOption(false);
    else
        OnTouchAction();
}

void UIStoryOption::OnTouchPlay()
{
    // Restarts the showing time, so the bar stays up for a full kSHOW_TIME after this touch.
    m_ShowTick = 0;
    VideoPlayerManager::Instance().Play();
    UpdatePlayAndPause();
}

void UIStoryOption::OnTouchPause()
{
    m_ShowTick = 0;
    VideoPlayerManager::Instance().Pause();
    UpdatePlayAndPause();
}

void UIStoryOption::OnTouchSeekRewind()
{
    m_ShowTick = 0;
    VideoPlayerManager::Instance().SeekTimeRewind(kSEEK_TIME);
}

void UIStoryOption::OnTouchSeekFastForward()
{
    m_ShowTick = 0;
    VideoPlayerManager::Instance().SeekTimeFastForward(kSEEK_TIME);
}

void UIStoryOption::OnTouchSkip()
{
    m_ShowTick = 0;
    VideoPlayerManager::Instance().Skip();
}

void UIStoryOption::OnTouchVoice()
{
    m_ShowTick = 0;
    DataManager& data = DataManager::Instance();
    SettingData setting = data.GetSettingData();
    setting.IS_VOICE = !setting.IS_VOICE;
    data.SetSettingData(setting);
    VideoPlayerManager::Instance().SetMainVoiceEnable(setting.IS_VOICE);
    // Reads the setting back from DataManager, so it has to come after the new value is stored.
    UpdateVoiceOnOff();
}

void UIStoryOption::OnTouchHomeButton()
{
    if (UIStoryMenuPopup* menu = StoryManager::Instance().GetStoryObject<UIStoryMenuPopup>())
        menu->EscapeHotKeyAction();
}

// ---- hot keys ----

void UIStoryOption::Update()
{
    // Most frames bring no text, and then none of the key sets needs searching. The checks below
    // are separate, so several keys typed in one frame each take effect.
    if (engine::Input::InputString().empty())
        return;
    if (IsTyped(m_HotKeys.play))
        OnPlayPressedHandler();
    if (IsTyped(m_HotKeys.rewind))
        OnRewindPressedHandler();
    if (IsTyped(m_HotKeys.fastForward))
        OnFastForwardPressedHandler();
    if (IsTyped(m_HotKeys.skip))
        OnSkipPressedHandler();
    if (IsTyped(m_HotKeys.voice))
        OnVoiceOnOffPressedHandler();
}

bool UIStoryOption::IsPossibleHotKey() const
{
    // Looks at this object and not at m_ObjectOfRoot, so the keys also work while the bar is slid
    // away, but not while the story menu is open.
    return GetSceneObject().ActiveSelf() && !UIInstanceManager::Instance().IsActive<UIStoryMenuPopup>();
}

void UIStoryOption::OnTouchAction()
{
    // Only one routine may run: two would both advance m_ShowTick and hide the bar early.
    if (!m_CoroutineOfShowing.IsRunning())
        m_CoroutineOfShowing = StartRoutine(ShowingRoutine());
}

void UIStoryOption::OnPlayPressedHandler()
{
    // Play and voice skip the m_IsUnLock check, so they work in a locked episode too; rewind, fast
    // forward and skip require it.
    if (!IsPossibleHotKey())
        return;
    // Brings the bar in if it is away; if it is already showing, the touch below extends its time
    // instead.
    OnTouchAction();
    if (VideoPlayerManager::Instance().IsVideoPlaying())
        OnTouchPause();
    else
        OnTouchPlay();
}

void UIStoryOption::OnRewindPressedHandler()
{
    if (!IsPossibleHotKey() || !m_IsUnLock)
        return;
    OnTouchAction();
    OnTouchSeekRewind();
}

void UIStoryOption::OnFastForwardPressedHandler()
{
    if (!IsPossibleHotKey() || !m_IsUnLock)
        return;
    OnTouchAction();
    OnTouchSeekFastForward();
}

void UIStoryOption::OnSkipPressedHandler()
{
    if (!IsPossibleHotKey() || !m_IsUnLock)
        return;
    OnTouchAction();
    OnTouchSkip();
}

void UIStoryOption::OnVoiceOnOffPressedHandler()
{
    if (!IsPossibleHotKey())
        return;
    OnTouchAction();
    OnTouchVoice();
}

// ---- showing and hiding ----

engine::Routine UIStoryOption::ShowingRoutine()
{
    // The last showing left the tick at or above its limit or partway there, so without this the
    // bar would leave too early.
    m_ShowTick = 0;
    SetActiveRoot(true);
    while (m_ShowTick < kSHOW_TIME) {
        m_ShowTick += engine::Time::DeltaTime();
        co_await engine::NextFrame {};
    }
    // While the story menu is open the bar stays where it is.
    while (m_IsTweenPause)
        co_await engine::NextFrame {};
    // Forgotten before the slide, so that nothing tries to stop this routine from inside itself.
    m_CoroutineOfShowing = {};
    SetActiveRoot(false);
}

bool UIStoryOption::IsInterfaceActive() const
{
    return m_ObjectOfInterface && m_ObjectOfInterface->ActiveSelf();
}

void UIStoryOption::Hide()
{
    // Sent without the IsInterfaceActive check that TellSubtitles makes, so the subtitles get the
    // hide notice even when the controls are off.
    UIInstanceManager::Instance().Notify<UIStoryScript>(UIStoryScript::kNOTIFY::HideStoryOption);
    UIStoryBaseObject::Hide();
}

void UIStoryOption::TellSubtitles(bool isShowing) const
{
    // The subtitles rise above the controls while they show, and come down again after.
    if (IsInterfaceActive())
        UIInstanceManager::Instance().Notify<UIStoryScript>(
            isShowing ? UIStoryScript::kNOTIFY::ShowStoryOption : UIStoryScript::kNOTIFY::HideStoryOption);
}

void UIStoryOption::SetActiveRoot(bool isActive)
{
    TellSubtitles(isActive);
    // When showing, the root goes on before the slide so that the movement is visible; when
    // hiding, it goes off only once the slide has completed.
    if (isActive)
        SetActive(m_ObjectOfRoot, true);
    // Dropped first, so two slides never pull at the same places and an old hide cannot switch the
    // root off after a new show.
    KillSlide();
    auto sequence = engine::Tweens::NewSequence();
    // Its completion reaches this screen; the slide must die with it.
    sequence->SetTarget(*this);
    if (auto back = m_TweenBackButton.DOAnchorPos(isActive))
        sequence->Append(back);
    if (IsInterfaceActive())
        if (auto controls = m_TweenInterface.DOAnchorPos(isActive))
            sequence->Join(controls);
    // The callback is stored inside the sequence, so a strong pointer captured there would keep
    // the sequence alive through itself.
    std::weak_ptr<engine::Sequence> const weak = sequence;
    sequence->OnComplete([this, weak, isActive] {
        if (!isActive)
            SetActive(m_ObjectOfRoot, false);
        // Forgets the slide only if it is still the current one, so a late completion cannot drop
        // a newer slide.
        if (m_TweenSequence == weak.lock())
            m_TweenSequence.reset();
    });
    // A slide begun while the menu has things frozen waits here until the resume notice plays it
    // through m_TweenSequence.
    if (m_IsTweenPause)
        sequence->Pause();
    m_TweenSequence = std::move(sequence);
}

void UIStoryOption::SetActiveRootImmediately(bool isActive)
{
    TellSubtitles(isActive);
    // The slide must stop before the places are set, or it would move them again.
    KillSlide();
    // A hidden bar waits at its hidden places, so that the next tap slides it in again.
    for (Slide const* slide : { &m_TweenBackButton, &m_TweenInterface })
        if (engine::RectTransform* rect = slide->Target())
            rect->SetAnchoredPosition(slide->GetPosition(isActive));
    SetActive(m_ObjectOfRoot, isActive);
}

void UIStoryOption::ClearOption(bool isImmediately)
{
    // Comes first in both cases, since a routine left running would later start a slide out of its
    // own.
    StopShowing();
    if (isImmediately)
        SetActiveRootImmediately(false);
    else
        SetActiveRoot(false);
}

void UIStoryOption::StopShowing()
{
    if (m_CoroutineOfShowing.IsRunning())
        StopRoutine(m_CoroutineOfShowing);
    // Emptied in any case, because OnTouchRoot and OnTouchAction decide by this handle whether the
    // bar is showing.
    m_CoroutineOfShowing = {};
}

void UIStoryOption::KillSlide()
{
    // The member is emptied before the kill, so code that runs during it finds no slide to act on.
    if (auto sequence = std::exchange(m_TweenSequence, nullptr))
        sequence->Kill();
}
