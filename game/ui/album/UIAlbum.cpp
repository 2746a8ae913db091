/*
 * Shows one character at a time: opening the album or changing the tab sets m_CharIndex and
 * refills the page, which switches the layout, updates the profile and rebuilds the slots from the
 * album table. Slots go back to their pool before each refill and on closing. A slot that sends
 * ENTER_SLOT is scrolled towards the middle of the view by a single tween sequence, which is
 * killed before another starts or the slots are replaced.
 */
#include "game/ui/album/UIAlbum.h"

#include "game/constants/Constants.h"
#include "game/constants/SharedEnums.h"
#include "game/manager/TableManager.h"

#include "framework/extension/ScrollRectExtension.h"
#include "framework/objectpool/PoolManager.h"
#include "framework/sound/SoundManager.h"
#include "framework/ui/UIInstanceManager.h"

#include "engine/tween/TweenShortcuts.h"
#include "engine/tween/Tweens.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

void UIAlbum::Initialization()
{
    SUI::Initialization();
    Varnock::PoolManager::Instance().Create<UIAlbumCutSceneSlot>(std::string(Constants::kPREFAB_ALBUM_UI_ALBUM_CUT_SCENE_SLOT), kSLOT_POOL_COUNT);
    InitTab();
}

void UIAlbum::InitTab()
{
    // Set before any tab is switched on, because OnValueChangedInTab compares against it.
    m_CharIndex = kFIRST_CHAR_INDEX;
    for (std::size_t i = 0; i < m_ListOfTab.size(); ++i) {
        UIAlbumTabSlot* tab = m_ListOfTab[i].Get();
        // A missing tab is skipped but keeps its number, so position 2 is character 3 whether or
        // not position 1 is filled.
        if (!tab)
            continue;
        int const character = static_cast<int>(i) + 1;
        tab->UpdateUI(character);
        if (character == kFIRST_CHAR_INDEX) {
            // Already the selected character, so the tab's own notice changes nothing; the page is filled here.
            tab->isOn(true);
            UpdateUI();
        }
    }
}

void UIAlbum::OnValueChangedInTab(int charIndex)
{
    if (charIndex == m_CharIndex)
        return;
    m_CharIndex = charIndex;
    UpdateUI();
}

void UIAlbum::UpdateUI()
{
    bool const isPlayer = m_CharIndex == kPLAYER_INDEX;
    UpdateContent(isPlayer);
    UpdateProfileUI(isPlayer);
    UpdateCutSceneSlot(isPlayer);
}

void UIAlbum::UpdateContent(bool isPlayer)
{
    for (auto const& root : m_ContentOfPlayer.ListOfEnableRoot)
        if (engine::SceneObject* object = root.Get())
            object->SetActive(isPlayer);
    for (auto const& root : m_ContentOfCharacter.ListOfEnableRoot)
        if (engine::SceneObject* object = root.Get())
            object->SetActive(!isPlayer);
}

void UIAlbum::UpdateProfileUI(bool isPlayer)
{
    // The profile is not touched for the player and keeps the last character's data until another
    // character is selected.
    if (isPlayer)
        return;
    UIAlbumProfile* profile = m_AlbumProfile.Get();
    if (!profile)
        return;
    profile->Show();
    profile->UpdateUI(TableManager::Instance().GetProfileData(m_CharIndex));
}

void UIAlbum::UpdateCutSceneSlot(bool isPlayer)
{
    AlbumContent& content = isPlayer ? m_ContentOfPlayer : m_ContentOfCharacter;
    // The old slots go back first, so the pops below can reuse them.
    DisposeSlots();
    // A scroll still running would pull the refilled list away from its reset position.
    KillScroll();
    engine::ScrollRect* scroll = content.ScrollRect.Get();
    // Without a scroll view or its content the slots hang directly under the album.
    engine::Transform* parent = scroll && scroll->Content() ? scroll->Content() : &CacheTransform();
    auto& pool = Varnock::PoolManager::Instance();
    for (AlbumData const& row : TableManager::Instance().GetAlbumDatas(m_CharIndex)) {
        UIAlbumCutSceneSlot* slot = pool.Pop<UIAlbumCutSceneSlot>(parent);
        // Ends the list but not the method: the scroll reset, overlay and animation still apply to
        // the slots made so far.
        if (!slot)
            break;
        slot->UpdateUI(row);
        m_ListOfCutSceneSlot.emplace_back(slot);
    }
    if (scroll)
        Varnock::ScrollRectExtension::ResetScroll(*scroll);
    // Has to follow the loop, as later siblings are drawn on top of earlier ones.
    if (engine::Transform* sticker = content.TransformOfSticker.Get())
        sticker->SetAsLastSibling();
    if (Varnock::TweenAnimSeq* seq = content.AnimSeq.Get())
        seq->Show();
}

void UIAlbum::Notify(engine::EnumValue notice)
{
    if (notice.As<kNOTIFY>() != kNOTIFY::UpdateRedDot)
        return;
    for (auto const& ref : m_ListOfTab)
        if (UIAlbumTabSlot* tab = ref.Get())
            tab->UpdateRedDot();
}

void UIAlbum::ReceiveObject(engine::EnumValue message, Varnock::SBehaviour* obj)
{
    if (message.As<kNOTIFY>() != kNOTIFY::ENTER_SLOT)
        return;
    // The message carries a general behaviour; null or another type fails the cast and is ignored.
    if (auto* slot = dynamic_cast<UIAlbumCutSceneSlot*>(obj))
        UpdateScrollRectPosition(*slot);
}

float UIAlbum::ScrollTarget(float slotY, float viewHeight, float contentHeight)
{
    float const range = contentHeight - viewHeight;
    // Content no taller than the view cannot scroll; stay at the top rather than divide by nothing.
    if (!(range > 0))
        return 1;
    // The share of the scroll range that lies above the view once the slot is centred. A slot at
    // -900 in a view of 600 and content of 1600 gives (900 - 300) / 1000 = 0.6, so the result is
    // 0.4, counted from the bottom.
    float const b = (std::abs(slotY) - viewHeight / 2) / range;
    // Slots near either end cannot be centred: with the same sizes, -100 gives -0.2 and stays at
    // the top (1), while -1550 gives 1.25 and is cut to the bottom (0).
    if (b < 0)
        return 1;
    return 1 - std::min(b, 1.0f);
}

void UIAlbum::UpdateScrollRectPosition(UIAlbumCutSceneSlot& slot)
{
    engine::ScrollRect* scroll = SelectedContent().ScrollRect.Get();
    engine::RectTransform* view = scroll ? scroll->GetRectTransform() : nullptr;
    engine::RectTransform* content = scroll ? scroll->Content() : nullptr;
    if (!view || !content)
        return;
    // The local y works as an offset within the content because UpdateCutSceneSlot made the slot a
    // child of it.
    float const target = ScrollTarget(slot.CacheTransform().LocalPosition().y, view->GetRect().height, content->GetRect().height);
    // Two sequences at once would both write the scroll position.
    KillScroll();
    m_RectPositionSeq = engine::Tweens::NewSequence();
    m_RectPositionSeq->SetTarget(*this);
    auto tween = engine::DOVerticalNormalizedPos(*scroll, target, kSLOT_MOVE_DURATION);
    tween->SetEase(engine::Ease::OutQuart);
    m_RectPositionSeq->Append(tween);
    m_RectPositionSeq->Play();
}

void UIAlbum::KillScroll()
{
    // The member is cleared before Kill, so a repeated call finds nothing to do.
    if (auto sequence = std::exchange(m_RectPositionSeq, nullptr))
        sequence->Kill();
}

void UIAlbum::DisposeSlots()
{
    auto slots = std::exchange(m_ListOfCutSceneSlot, {});
    for (auto const& ref : slots)
        if (UIAlbumCutSceneSlot* slot = ref.Get())
            slot->DisposeObject();
}

void UIAlbum::OnEscapeEvent()
{
    Varnock::SoundManager::Instance().PlayEffect(kSFX::CANCEL, 1);
    // Both steps come before Destroy, so the pooled slots are handed back while the album still
    // exists.
    KillScroll();
    DisposeSlots();
    UIInstanceManager::Instance().Destroy<UIAlbum>();
}
