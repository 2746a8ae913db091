/*
 * Runs the ranking screen: it waits for the ranking if need be, builds one pooled slot for each
 * character, and scrolls the list towards the slot under the pointer. Opening the screen and an
 * UpdateRank notice both rebuild the slots from RankingManager, so no slot keeps state across a
 * refresh. Slots report the pointer through ReceiveObject, which starts the scroll sequence. The
 * wait routine, that sequence and the popped slots belong to the screen and are given up in
 * DisposeObject.
 */
#include "game/ui/ranking/UIRanking.h"

#include "game/constants/Constants.h"
#include "game/manager/DataManager.h"
#include "game/services/RankingManager.h"

#include "framework/extension/ScrollRectExtension.h"
#include "framework/object/ActiveFlags.h"
#include "framework/objectpool/PoolManager.h"
#include "framework/sound/SoundEffects.h"
#include "framework/ui/UIInstanceManager.h"

#include "engine/core/Input.h"
#include "engine/tween/TweenShortcuts.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/LayoutRebuilder.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <utility>

void UIRanking::Initialization()
{
    SUI::Initialization();
    auto& pools = Varnock::PoolManager::Instance();
    pools.CreateIfMissing<UIRankingCharBigSlot>(Constants::kPREFAB_RANKING_UI_RANKING_CHAR_BIG_SLOT, kBIG_SLOT_POOL_COUNT);
    pools.CreateIfMissing<UIRankingCharSmallSlot>(Constants::kPREFAB_RANKING_UI_RANKING_CHAR_SMALL_SLOT, kSMALL_SLOT_POOL_COUNT);
    RankingManager& ranking = RankingManager::Instance();
    if (ranking.IsInit()) {
        ShowRanking();
        return;
    }
    Varnock::SetActive(m_ObjectOfCharacterContent, false);
    // The start-up's request may have failed: ask again, and show the list once it is there.
    ranking.Initialization();
    // Ends an earlier wait before starting another, so the list is not shown twice.
    StopRoutine(m_WaitRoutine);
    m_WaitRoutine = StartRoutine(WaitForRanking());
}

engine::Routine UIRanking::WaitForRanking()
{
    engine::WaitUntil const arrived { [] { return RankingManager::Instance().IsInit(); } };
    co_await arrived;
    // The routine drops its own handle once the wait is over, so DisposeObject does not later try
    // to stop a wait that has ended.
    m_WaitRoutine = {};
    ShowRanking();
}

void UIRanking::ShowRanking()
{
    UpdateCharacterContentUI();
    UpdateContentActive();
    UpdateVoteItemUI();
}

void UIRanking::Notify(engine::EnumValue notice)
{
    // A refresh replaces the slots and the ticket count but leaves out UpdateContentActive, so the
    // scroll position is not reset and the opening tween does not replay.
    if (notice.As<kNOTIFY>() != kNOTIFY::UpdateRank)
        return;
    UpdateCharacterContentUI();
    UpdateVoteItemUI();
}

void UIRanking::ReceiveObject(engine::EnumValue message, Varnock::SBehaviour* slot)
{
    if (message.As<kNOTIFY>() != kNOTIFY::ENTER_SLOT)
        return;
    auto* rankingSlot = dynamic_cast<UIRankingCharBaseSlot*>(slot);
    if (!rankingSlot)
        return;
    // A slot that the moving list carries under a pointer standing still moves nothing: else a resting
    // mouse would send the list from slot to slot down to its end.
    engine::Vec2 const pointer = engine::Input::PointerPosition();
    if (m_LastEnterPointer && *m_LastEnterPointer == pointer)
        return;
    // Stored only when a slot is accepted, so the next comparison is with the pointer position
    // that last moved the list.
    m_LastEnterPointer = pointer;
    UpdateScrollRectPosition(*rankingSlot);
}

void UIRanking::UpdateCharacterContentUI()
{
    DisposeSlots();
    auto& pools = Varnock::PoolManager::Instance();
    engine::Transform* top = m_RectTransOfTopCharacter.Get();
    engine::Transform* bottom = m_RectTransOfBottomCharacter.Get();
    int place = 0;
    for (CharacterRankingData const& data : RankingManager::Instance().GetCharacterRankingDatas()) {
        UIRankingCharBaseSlot* slot = nullptr;
        // The place advances even when a pop fails, so a missing slot leaves a gap and does not
        // promote the fourth character to a big slot.
        if (place++ < kTOP_COUNT)
            slot = pools.Pop<UIRankingCharBigSlot>(top ? top : &CacheTransform());
        else
            slot = pools.Pop<UIRankingCharSmallSlot>(bottom ? bottom : &CacheTransform());
        if (!slot)
            continue;
        // A popped slot goes last under its container, so the containers keep the list's order.
        slot->CacheTransform().SetAsLastSibling();
        slot->UpdateUI(data);
        m_ListOfRankingCharBaseSlot.emplace_back(slot);
    }
    // The layout is rebuilt at once because ScrollTarget works from slot positions and the content
    // height, which would otherwise be out of date until the next layout pass.
    if (engine::VerticalLayoutGroup* layout = m_VerticalLayoutGroupOfCharacter.Get())
        if (engine::RectTransform* rect = layout->GetRectTransform())
            engine::LayoutRebuilder::ForceRebuildLayoutImmediate(*rect);
}

void UIRanking::UpdateVoteItemUI()
{
    if (engine::Label* label = m_TextOfCurrent.Get())
        label->SetText(std::to_string(DataManager::Instance().GetItemQty(Constants::kITEM_VOTE)));
}

void UIRanking::UpdateContentActive()
{
    Varnock::SetActive(m_ObjectOfCharacterContent, true);
    if (engine::ScrollRect* scroll = m_ScrollRectOfCharacterContent.Get())
        Varnock::ScrollRectExtension::ResetScroll(*scroll);
    if (Varnock::TweenAnimSeq* tween = m_CharRankTween.Get())
        tween->Show();
}

float UIRanking::ScrollTarget(float slotY, float viewHeight, float contentHeight, bool isSmallSlot)
{
    float const range = contentHeight - viewHeight;
    // Content no taller than the view cannot scroll; stay at the top rather than divide by nothing.
    if (!(range > 0))
        return 1;
    // With a view of 600, content of 1600 and a slot at -800, r is (800 - 300) / 1000 = 0.5, so a
    // big slot gives 0.5 and a row 0.2. A slot within the top half view gives a negative r and
    // stays at 1.
    float const r = (std::abs(slotY) - viewHeight / 2) / range;
    float const target = r < 0 ? 1 : 1 - std::min(r, 1.0f);
    if (!isSmallSlot)
        return target;
    // A lower value scrolls further down, which lifts the row in the view. The clamp keeps rows
    // near the end from asking for less than 0.
    return std::clamp(target - kSMALL_SLOT_OFFSET, 0.0f, 1.0f);
}

void UIRanking::UpdateScrollRectPosition(UIRankingCharBaseSlot& slot)
{
    engine::ScrollRect* scroll = m_ScrollRectOfCharacterContent.Get();
    engine::RectTransform* view = scroll ? scroll->Viewport() : nullptr;
    engine::RectTransform* content = scroll ? scroll->Content() : nullptr;
    engine::RectTransform* rect = slot.CacheRectTransform();
    if (!view || !content || !rect)
        return;
    bool const isSmall = dynamic_cast<UIRankingCharSmallSlot*>(&slot) != nullptr;
    float const target = ScrollTarget(rect->AnchoredPosition().y, view->GetRect().height, content->GetRect().height, isSmall);
    // Entering another slot during a move replaces that move; two sequences would otherwise pull
    // the same scroll position towards different targets.
    KillScroll();
    m_ScrollSequence = engine::Tweens::NewSequence();
    m_ScrollSequence->SetTarget(*this);
    auto tween = engine::DOVerticalNormalizedPos(*scroll, target, kSLOT_MOVE_DURATION);
    tween->SetEase(engine::Ease::OutQuart);
    m_ScrollSequence->Append(tween);
    m_ScrollSequence->Play();
}

void UIRanking::KillScroll()
{
    // The member is emptied before Kill, so anything that runs during the kill already finds no
    // sequence.
    if (auto sequence = std::exchange(m_ScrollSequence, nullptr))
        sequence->Kill();
}

void UIRanking::DisposeSlots()
{
    // The list is taken out first, so it is already empty while the slots go back to their pools.
    auto slots = std::exchange(m_ListOfRankingCharBaseSlot, {});
    for (auto const& ref : slots)
        if (UIRankingCharBaseSlot* slot = ref.Get())
            slot->DisposeObject();
}

void UIRanking::OnEscapeEvent()
{
    Varnock::PlayEffect(kSFX::CANCEL);
    UIInstanceManager::Instance().Destroy<UIRanking>();
}

void UIRanking::DisposeObject()
{
    // The wait is stopped first; if it resumed after the slots were released, it would pop new
    // ones for a closed screen.
    StopRoutine(m_WaitRoutine);
    m_WaitRoutine = {};
    KillScroll();
    DisposeSlots();
    SUI::DisposeObject();
}
