/*
 * Drives the pause menu from opening to leaving. EscapeHotKeyAction saves the play state, pauses
 * the clip and starts the opening slide; continue, stage and lobby all go through HideDirection,
 * which runs their real work as a callback once the closing slide is over. A set m_HideSequence
 * marks that interval, and the handlers ignore input during it. The settings screen lives on top
 * of the menu and is closed along with it.
 */
#include "game/ui/story/UIStoryMenuPopup.h"

#include "game/constants/Constants.h"
#include "game/constants/SharedEnums.h"
#include "game/manager/StoryDataManager.h"
#include "game/manager/StoryManager.h"
#include "game/manager/TableManager.h"
#include "game/manager/VideoPlayerManager.h"
#include "game/ui/album/UIAlbum.h"
#include "game/ui/chapter/ChapterEntryFlow.h"
#include "game/ui/chapter/UIChapterSelect.h"
#include "game/ui/lobby/UILobby.h"
#include "game/ui/map/UIChapterMap.h"
#include "game/ui/story/UIStoryOption.h"
#include "game/ui/story/UIStoryScript.h"
#include "game/ui/story/UIStorySelect.h"
#include "game/ui/setting/UISetting.h"

#include "framework/localization/TextCodeInitializer.h"
#include "framework/sound/SoundManager.h"
#include "framework/sound/SoundEffects.h"
#include "framework/ui/UIInstanceManager.h"

#include "engine/tween/Tweens.h"

#include <typeindex>

namespace {

using Varnock::PlayEffect;

}

void UIStoryMenuPopup::Initialization()
{
    UIStoryBaseObject::Initialization();
    // Starts from the hidden look, so the first opening has somewhere to slide in from.
    PlaceAtBegin();
}

void UIStoryMenuPopup::DisposeObject()
{
    // The callbacks of the sequences capture this object, so they are stopped before it is
    // disposed of.
    KillDirections();
    UIStoryBaseObject::DisposeObject();
}

void UIStoryMenuPopup::Reset()
{
    // Also drops a pending close together with its callback, after which IsClosing is false again.
    KillDirections();
    CloseSetting();
    PlaceAtBegin();
    UIStoryBaseObject::Reset();
}

void UIStoryMenuPopup::Show()
{
    // The menu is made at start-up, before the server texts are read, and lives through language changes.
    UpdateTexts();
    UIStoryBaseObject::Show();
    // The choice's countdown stands still while the game is paused.
    if (auto* select = StoryManager::Instance().GetStoryObject<UIStorySelect>())
        select->SetTimerTimeScale(0);
}

void UIStoryMenuPopup::Hide()
{
    CloseSetting();
    UIStoryBaseObject::Hide();
    // Unlike Show, hiding doesn't count on the story manager still existing.
    if (StoryManager::HasInstance())
        if (auto* select = StoryManager::Instance().GetStoryObject<UIStorySelect>())
            select->SetTimerTimeScale(1);
}

void UIStoryMenuPopup::UpdateTexts()
{
    for (auto* text : GetSceneObject().GetComponentsInChildren<Varnock::TextCodeInitializer>(true))
        text->UpdateText();
}

bool UIStoryMenuPopup::IsSettingOpen() const
{
    Varnock::SUI const* screen = m_SettingScreen.Get();
    // A screen waiting for destruction can still be reached through the reference, but counts as
    // closed.
    return screen && !screen->GetSceneObject().IsDestroyPending() && screen->GetSceneObject().ActiveSelf();
}

void UIStoryMenuPopup::CloseSetting()
{
    Varnock::SUI* screen = m_SettingScreen.Get();
    // Forgotten before the destruction starts, so IsSettingOpen is already false while it runs.
    m_SettingScreen = {};
    // typeid of the object gives the concrete screen class, not SUI, and that is the type Destroy
    // is asked for.
    if (screen && !screen->GetSceneObject().IsDestroyPending() && UIInstanceManager::HasInstance())
        UIInstanceManager::Instance().Destroy(std::type_index(typeid(*screen)));
}

void UIStoryMenuPopup::EscapeHotKeyAction()
{
    if (IsClosing())
        return;
    VideoPlayerManager& video = VideoPlayerManager::Instance();
    // With the menu up, the key closes the topmost thing: the settings if they are open, otherwise
    // the menu.
    if (GetSceneObject().ActiveSelf()) {
        if (IsSettingOpen())
            m_SettingScreen->OnEscapeEvent();
        else
            CloseAndResume();
        return;
    }
    // Saved before the pause; afterwards the state would read as paused and CloseAndResume would
    // never play the clip again.
    video.SavePlayState();
    video.Pause();
    ShowDirection();
    Show();
}

void UIStoryMenuPopup::CloseAndResume()
{
    HideDirection([this] {
        VideoPlayerManager& video = VideoPlayerManager::Instance();
        // A clip that was already paused when the menu opened stays paused. The state is saved
        // again afterwards to match what the clip does now, and Hide comes last, which lets the
        // choice's countdown run on.
        if (video.IsPrevPlay())
            video.Play();
        video.SavePlayState();
        Hide();
    });
}

void UIStoryMenuPopup::OnTouchContinue()
{
    // A second request would kill the running close and put its own callback in place of the
    // first, so a tap on continue could cancel a tap on lobby.
    if (IsClosing())
        return;
    PlayEffect(kSFX::GENERAL_BT);
    CloseAndResume();
}

void UIStoryMenuPopup::OnTouchStage()
{
    if (IsClosing())
        return;
    PlayEffect(kSFX::GENERAL_BT);
    // The clip isn't resumed on this way out; the episode is left as soon as the slide has ended.
    HideDirection([] {
        StoryManager& director = StoryManager::Instance();
        UIInstanceManager& screens = UIInstanceManager::Instance();
        // A story started from the lobby has no map to go back to; its chapter's map opens instead (an album
        // replay goes back to the album).
        if (screens.IsCreated<UILobby>() && !screens.IsCreated<UIChapterMap>() && !screens.IsCreated<UIAlbum>()) {
            // Held by value and copied into the action, which may run after this callback has
            // returned.
            ChapterSeqData const chapter = TableManager::Instance().GetChapterSeqData(StoryDataManager::Instance().ChapterIndex());
            // Registered before ExitEpisode, so it is in place when the episode ends. An INDEX of
            // 0 is taken as no chapter and registers nothing.
            if (chapter.INDEX != 0)
                director.SetFinishAction([chapter] { ChapterEntryFlow::ReturnToChapterMap(chapter); });
        }
        director.ExitEpisode();
    });
}

void UIStoryMenuPopup::OnTouchLobby()
{
    if (IsClosing())
        return;
    PlayEffect(kSFX::GENERAL_BT);
    HideDirection([] {
        // The episode is left first, then whichever of the map, chapter selection and album exist
        // are sent back one after another.
        StoryManager::Instance().ExitEpisode();
        // The screens the story was started from close down to the lobby.
        UIInstanceManager& screens = UIInstanceManager::Instance();
        if (UIChapterMap* map = screens.GetObject<UIChapterMap>())
            map->OnEscapeEvent();
        if (UIChapterSelect* select = screens.GetObject<UIChapterSelect>())
            select->OnEscapeEvent();
        if (UIAlbum* album = UIInstanceManager::Instance().GetObject<UIAlbum>())
            album->OnEscapeEvent();
    });
}

void UIStoryMenuPopup::OnTouchSetting()
{
    if (IsClosing())
        return;
    PlayEffect(kSFX::GENERAL_BT);
    // The menu stays open underneath; a further tap while the settings are up does nothing.
    OpenSetting<UISetting>(Constants::kPREFAB_SETTING_UI_SETTING);
}

void UIStoryMenuPopup::OnBack()
{
    // Unlike EscapeHotKeyAction, this never opens the menu: when it isn't visible the call is
    // ignored.
    if (!GetSceneObject().ActiveInHierarchy())
        return;
    if (IsSettingOpen())
        m_SettingScreen->OnEscapeEvent();
    else
        OnTouchContinue();
}

void UIStoryMenuPopup::OnButtonMouseHover(bool isHover)
{
    if (isHover)
        PlayEffect(kSFX::MOUSEOVER);
}

// ---- directions ----

void UIStoryMenuPopup::ShowDirection()
{
    PlayEffect(kSFX::CANCEL);
    // Both directions animate the same targets, so a slide still running either way is stopped
    // first.
    KillDirections();
    auto sequence = engine::Tweens::NewSequence();
    sequence->SetTarget(*this);
    // All together, each with its own duration and ease.
    for (Slide const& slide : m_TweenAnimations)
        if (auto tween = slide.DOAnchorPos(true))
            sequence->Insert(0, tween);
    for (Fade const& fade : m_TweenAlphas)
        if (auto tween = fade.DOFade(true))
            sequence->Insert(0, tween);
    // Held weakly, because a sequence owning itself through its own callback would never be freed.
    // The comparison keeps an old sequence from clearing the member when a newer one is stored
    // there.
    std::weak_ptr<engine::Sequence> const weak = sequence;
    sequence->OnComplete([this, weak] {
        if (m_ShowSequence == weak.lock())
            m_ShowSequence.reset();
    });
    m_ShowSequence = std::move(sequence);
    // The options bar and the script stay frozen until the closing slide completes and sends the
    // matching resume.
    UIInstanceManager::Instance().Notify<UIStoryOption>(UIStoryOption::kNOTIFY::TweenPause);
    UIInstanceManager::Instance().Notify<UIStoryScript>(UIStoryScript::kNOTIFY::TweenPause);
}

void UIStoryMenuPopup::HideDirection(Callback callback)
{
    KillDirections();
    auto sequence = engine::Tweens::NewSequence();
    sequence->SetTarget(*this);
    for (Slide const& slide : m_TweenAnimations)
        if (auto tween = slide.DOAnchorPos(false))
            sequence->Insert(0, tween);
    for (Fade const& fade : m_TweenAlphas)
        if (auto tween = fade.DOFade(false))
            sequence->Insert(0, tween);
    std::weak_ptr<engine::Sequence> const weak = sequence;
    sequence->OnComplete([this, weak, callback = std::move(callback)] {
        // Only the close that is still current may finish; one that was killed or replaced has no
        // effect.
        if (m_HideSequence != weak.lock())
            return;
        // Cleared before the callback runs, so the menu no longer counts as closing while the
        // callback hides it or leaves the episode.
        m_HideSequence.reset();
        UIInstanceManager::Instance().Notify<UIStoryOption>(UIStoryOption::kNOTIFY::TweenResume);
        UIInstanceManager::Instance().Notify<UIStoryScript>(UIStoryScript::kNOTIFY::TweenResume);
        if (callback)
            callback();
    });
    m_HideSequence = std::move(sequence);
}

void UIStoryMenuPopup::KillDirections()
{
    if (auto sequence = std::exchange(m_ShowSequence, nullptr))
        sequence->Kill();
    if (auto sequence = std::exchange(m_HideSequence, nullptr))
        sequence->Kill();
}

// Jumps straight to the look that HideDirection slides to, without a tween.
void UIStoryMenuPopup::PlaceAtBegin()
{
    for (Slide const& slide : m_TweenAnimations)
        if (engine::RectTransform* rect = slide.Target())
            rect->SetAnchoredPosition(slide.GetPosition(false));
    for (Fade const& fade : m_TweenAlphas)
        if (engine::CanvasGroup* group = fade.Target())
            group->SetAlpha(fade.GetAlpha(false));
}

void UIStoryMenuPopup::SetLayerRecursively(engine::SceneObject& object, int layer)
{
    // The whole subtree gets the layer, since setting it on the root alone would leave the
    // children of the settings on their own.
    object.SetLayer(layer);
    for (auto const& child : object.Children())
        SetLayerRecursively(*child, layer);
}
