/*
 * Fills a pooled album slot from one album row and replays that row's scene on touch. UpdateUI
 * keeps a copy of the row and the open flag, and later touches and mark updates read both, so it
 * has to run before them. A touch on an open slot goes through the video bundle screen, whose
 * continuation ends in PlayStory. That step starts the story, takes off the item's new state and
 * refreshes the marks.
 */
#include "game/ui/album/UIAlbumCutSceneSlot.h"

#include "game/constants/SharedEnums.h"
#include "game/manager/DataManager.h"
#include "game/manager/SpriteManager.h"
#include "game/manager/StoryManager.h"
#include "game/manager/VideoPlayerManager.h"
#include "game/ui/album/UIAlbum.h"
#include "game/ui/bundle/UIBundle.h"

#include "framework/extension/ShuffleExtension.h"
#include "framework/objectpool/PoolManager.h"
#include "framework/sound/SoundManager.h"
#include "framework/text/TextManager.h"
#include "framework/toast/UIToastCanvas.h"
#include "framework/ui/UIInstanceManager.h"

#include "engine/text/TextFormat.h"

#include <random>

std::string UIAlbumCutSceneSlot::UnlockText(AlbumData const& albumData)
{
    auto const& texts = Varnock::TextManager::Instance();
    std::string const name = albumData.TAP.empty() ? std::string() : texts.GetBundleText(albumData.TAP.front().CHAR_CODE);
    // The hint is downloaded text: a broken placeholder shows as written.
    return engine::TextFormat::Format(texts.GetBundleText(albumData.UNLOCK_INDEX), name);
}

void UIAlbumCutSceneSlot::UpdateUI(AlbumData const& albumData)
{
    // The copy comes first because UpdateRedDot and the later touch read the row from the member,
    // not from the argument.
    m_AlbumData = albumData;
    m_IsOpen = DataManager::Instance().HasItemQty(m_AlbumData.INDEX, 1);
    if (engine::Image* image = m_Image.Get())
        SpriteManager::Instance().UpdateAlbumCutSceneSlot(*image, m_AlbumData.CUTSCENE_IMAGE, true);
    if (engine::Label* title = m_TextOfTitle.Get())
        title->SetText(Varnock::TextManager::Instance().GetBundleText(m_AlbumData.CUTSCENE_NAME));
    if (engine::SceneObject* lock = m_ObjectOfLock.Get())
        lock->SetActive(!m_IsOpen);
    if (engine::Label* hint = m_TextOfLock.Get())
        hint->SetText(UnlockText(m_AlbumData));
    UpdateRedDot();
    UpdateRotation();
    Show();
}

void UIAlbumCutSceneSlot::UpdateRedDot()
{
    if (engine::SceneObject* dot = m_ObjectOfRedDot.Get())
        dot->SetActive(DataManager::Instance().IsNewItem(m_AlbumData.INDEX));
}

void UIAlbumCutSceneSlot::UpdateRotation()
{
    std::uniform_real_distribution<float> angle(-kMAX_ROTATION, kMAX_ROTATION);
    // Each frame gets its own draw, so the frames lean differently, and a reused slot gets new
    // angles with each UpdateUI.
    for (auto const& ref : m_ArrayOfRoationBG)
        if (engine::Transform* frame = ref.Get())
            frame->SetLocalRotation(angle(Varnock::ShuffleExtension::Generator()));
}

void UIAlbumCutSceneSlot::OnTouch()
{
    auto& sound = Varnock::SoundManager::Instance();
    // The flag dates from the last UpdateUI, so an item gained since then opens the slot only
    // after the next one.
    if (!m_IsOpen) {
        sound.PlayEffect(kSFX::LOCKED, 1);
        if (UIToastCanvas* toasts = UIToastCanvas::Instance())
            toasts->ShowToast(UnlockText(m_AlbumData));
        return;
    }
    sound.PlayEffect(kSFX::GENERAL_BT, 1);
    // One replay at a time: a second touch before the scene covers the album starts nothing.
    if (StoryManager::Instance().IsPlay())
        return;
    if (UIInstanceManager::Instance().IsCreated<UIBundle>())
        return;
    // The scene plays once its clips' video group is ready; a failed or declined download plays nothing.
    std::string const group(engine::EnumName(VideoPlayerManager::GetVideoType(m_AlbumData.VIDEO_FILE)));
    // The row is captured by value and the slot through a Ref, because the slot may be refilled or
    // gone by the time the continuation runs.
    UIBundle::OpenVideoBundle(group, [slot = engine::Ref<UIAlbumCutSceneSlot>(this), albumData = m_AlbumData] { PlayStory(slot, albumData); });
}

void UIAlbumCutSceneSlot::PlayStory(engine::Ref<UIAlbumCutSceneSlot> slot, AlbumData const& albumData)
{
    StoryManager::Instance().PlayAlbumStory(albumData);
    // This has to come before the mark updates below: UpdateRedDot asks whether the item is still
    // new.
    DataManager::Instance().ShowItem(albumData.INDEX);
    // A pooled slot may show another scene by now.
    if (UIAlbumCutSceneSlot* shown = slot.Get(); shown && shown->m_AlbumData.INDEX == albumData.INDEX)
        shown->UpdateRedDot();
    UIInstanceManager::Instance().Notify<UIAlbum>(UIAlbum::kNOTIFY::UpdateRedDot);
}

void UIAlbumCutSceneSlot::DisposeObject()
{
    Varnock::PoolManager::Instance().Push<UIAlbumCutSceneSlot>(this);
}
