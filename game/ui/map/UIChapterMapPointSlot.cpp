/*
 * Shows one reward row as locked, claimable or claimed, and carries out the claim. UpdateSlot
 * stores the row and derives every visual from two facts: whether the clear count reaches the
 * row's IF, and whether the save lists the reward as taken. The cover object then serves as state,
 * since OnTouch and the pointer handlers read it back through IsCoverShown. UpdateSlot therefore
 * has to run before any input is handled.
 */
#include "game/ui/map/UIChapterMapPointSlot.h"

#include "game/constants/Constants.h"
#include "game/constants/SharedEnums.h"
#include "game/manager/DataManager.h"
#include "game/manager/SpriteManager.h"

#include "framework/object/ActiveFlags.h"
#include "framework/sound/SoundManager.h"
#include "framework/text/TextManager.h"
#include "framework/toast/UIToastCanvas.h"

#include "engine/core/SceneObject.h"
#include "engine/text/TextFormat.h"

namespace {

using Varnock::IsActive;
using Varnock::SetActive;

}

void UIChapterMapPointSlot::UpdateSlot(ChapterRewardData const& rewardData, int currentClearCount)
{
    m_Data = rewardData;
    bool const isReached = currentClearCount >= rewardData.IF;
    bool const isRewarded = DataManager::Instance().IsChapterRewarded(rewardData.INDEX);
    UpdateSprite();
    UpdatePercentage();
    UpdateProgress(isReached);
    // The cover is lifted only while the two facts differ. A point not reached and not claimed is
    // covered, a reached unclaimed one is open, and a reached claimed one is covered again.
    UpdateIsOpen(isReached != isRewarded);
    UpdateRedDot(isReached && !isRewarded);
    UpdateReward(isRewarded);
}

void UIChapterMapPointSlot::UpdateSprite()
{
    if (engine::Image* image = m_RewardImage.Get())
        SpriteManager::Instance().UpdateChapterMapPointReward(*image, m_Data.REWARD);
}

void UIChapterMapPointSlot::UpdatePercentage()
{
    // The percentage comes from the point's own ratio, while unlocking compares the clear count
    // with the row's IF, so the two have to be authored to agree.
    if (engine::Label* text = m_PercentText.Get())
        text->SetText(engine::TextFormat::Format(kPRECENT_FORMAT, Percent()));
}

void UIChapterMapPointSlot::UpdateProgress(bool isProgressed)
{
    if (engine::Image* image = m_StateImage.Get())
        image->SetColor(isProgressed ? m_ImageColorActive : m_ImageColorDeactive);
    if (engine::Image* image = m_InnerStateImage.Get())
        image->SetColor(isProgressed ? m_InnerImageColorActive : m_InnerImageColorDeactive);
    if (engine::Label* text = m_PercentText.Get())
        text->SetColor(isProgressed ? m_TextColorActive : m_TextColorDeactive);
}

void UIChapterMapPointSlot::UpdateIsOpen(bool isProgressed)
{
    SetActive(m_DisabledCover, !isProgressed);
}

void UIChapterMapPointSlot::UpdateRedDot(bool isProgressed)
{
    SetActive(m_RedDot, isProgressed);
}

void UIChapterMapPointSlot::UpdateReward(bool isRewaded)
{
    SetActive(m_RootOfCheck, isRewaded);
}

bool UIChapterMapPointSlot::IsCoverShown() const
{
    return IsActive(m_DisabledCover);
}

void UIChapterMapPointSlot::OnTouch()
{
    DataManager& save = DataManager::Instance();
    bool const isRewarded = save.IsChapterRewarded(m_Data.INDEX);
    // A cover stands for both locked and claimed points, so the save decides which of the two was
    // touched.
    if (IsCoverShown()) {
        if (isRewarded) {
            CheckAndGetReward();
            return;
        }
        Varnock::SoundManager::Instance().PlayEffect(kSFX::LOCKED, 1);
        if (UIToastCanvas* toasts = UIToastCanvas::Instance())
            toasts->ShowToast(engine::TextFormat::Format(Varnock::TextManager::Instance().GetBundleText(kTEXT_LOCKED), Percent()));
        return;
    }
    if (isRewarded)
        return;
    // The claim is recorded before anything is granted, and the check below confirms it.
    save.UserGetChapterReward(m_Data.CHAPTER_INDEX, m_Data.INDEX);
    // Without a chapter record the claim is not kept, and granting would then repeat on every touch.
    if (!save.IsChapterRewarded(m_Data.INDEX))
        return;
    // These calls bring the point to the look UpdateSlot gives a claimed one, without waiting for
    // a rebuild of the map.
    UpdateRedDot(false);
    UpdateReward(true);
    UpdateIsOpen(false);
    OpenRewardPopup(0);
    // The cover is back by now, so OnPointerExit would no longer play this animation.
    Play(m_TweenProgressedHide);
}

void UIChapterMapPointSlot::CheckAndGetReward()
{
    DataManager& save = DataManager::Instance();
    // Only items the save holds none of are given again, in the row's full quantity. The vote item
    // is left out.
    for (ItemQtyData const& item : m_Data.REWARD)
        if (item.ITEM_CODE != Constants::kITEM_VOTE && !save.HasItemQty(item.ITEM_CODE, 1))
            save.AddItemQty(item.ITEM_CODE, item.QTY);
}

void UIChapterMapPointSlot::OpenRewardPopup(int cnt)
{
    DataManager& save = DataManager::Instance();
    // A negative cnt counts as 0, and one past the end grants nothing. With three items, cnt 1
    // grants the second and third.
    for (std::size_t i = cnt < 0 ? 0 : static_cast<std::size_t>(cnt); i < m_Data.REWARD.size(); ++i)
        save.AddItemQty(m_Data.REWARD[i].ITEM_CODE, m_Data.REWARD[i].QTY);
}

void UIChapterMapPointSlot::Play(engine::Ref<Varnock::TweenAnimSeq> const& animation)
{
    if (Varnock::TweenAnimSeq* seq = animation.Get())
        seq->Show();
}

void UIChapterMapPointSlot::OnPointer(bool isPointer)
{
    if (isPointer)
        OnPointerEnter();
    else
        OnPointerExit();
}

void UIChapterMapPointSlot::OnPointerEnter()
{
    // A claimed point is covered too, so it answers with the same animation as a locked one.
    if (IsCoverShown())
        Play(m_TweenLock);
    else if (!DataManager::Instance().IsChapterRewarded(m_Data.INDEX))
        Play(m_TweenProgressedShow);
}

void UIChapterMapPointSlot::OnPointerExit()
{
    if (!IsCoverShown())
        Play(m_TweenProgressedHide);
}

void UIChapterMapPointSlot::OnGamepadSelect(bool isSelect)
{
    if (isSelect) {
        Play(m_TweenOnPointer);
        return;
    }
    if (Varnock::TweenAnimSeq* seq = m_TweenOnPointer.Get())
        seq->Rewind();
}
