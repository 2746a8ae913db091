/*
 * Fills the counts and the progress bar, then leaves the rows to a routine that pops them from a
 * pool and pauses between batches. Opening the screen and an UpdateState notice take the same
 * path, which returns the old rows before making new ones. Rebuilding and closing both have to
 * stop the routine as well as empty the row list.
 */
#include "game/ui/achievement/UIReward.h"

#include "game/constants/Constants.h"
#include "game/manager/DataManager.h"
#include "game/manager/TableManager.h"

#include "framework/extension/ScrollRectExtension.h"
#include "framework/object/YieldManager.h"
#include "framework/objectpool/PoolManager.h"
#include "framework/ui/UIInstanceManager.h"

#include "engine/ui/LayoutRebuilder.h"

#include <algorithm>
#include <string>
#include <utility>

void UIReward::Initialization()
{
    SUI::Initialization();
    Varnock::PoolManager::Instance().Create<UIRewardSlot>(std::string(Constants::kPREFAB_REWARD_UI_REWARD_SLOT), kSLOT_POOL_COUNT);
    // Both numbers also drive the bar: 5 cleared of 20 fill a quarter, 22 of 20 stop at full, and
    // an empty table leaves it at zero.
    int const current = DataManager::Instance().GetClearAchievementCount();
    int const all = static_cast<int>(TableManager::Instance().GetAchieveDatas().size());
    if (engine::Label* label = m_TextOfCurrentCount.Get())
        label->SetText(std::to_string(current));
    if (engine::Label* label = m_TextOfMaxCount.Get())
        label->SetText(std::to_string(all));
    // A save may hold achievements a newer table dropped; the bar never runs past full.
    if (engine::Image* fill = m_ImageOfProgress.Get())
        fill->SetFillAmount(all > 0 ? std::min(1.0f, static_cast<float>(current) / static_cast<float>(all)) : 0.0f);
    UpdateSlot();
}

void UIReward::Notify(engine::EnumValue notice)
{
    if (notice.As<kNOTIFY>() == kNOTIFY::UpdateState)
        Initialization();
}

void UIReward::UpdateSlot()
{
    DisposeSlots();
    // A rebuild while rows are still coming in would otherwise make every row twice.
    StopRoutine(m_Coroutine);
    m_Coroutine = StartRoutine(CreateSlots());
    if (engine::RectTransform* rows = m_RectTransOfSlot.Get())
        engine::LayoutRebuilder::ForceRebuildLayoutImmediate(*rows);
    if (engine::ScrollRect* scroll = m_ScrollRect.Get())
        Varnock::ScrollRectExtension::ResetScroll(*scroll);
}

engine::Routine UIReward::CreateSlots()
{
    // Our own copy: a table reload while the rows come in cannot pull the list from under the routine.
    std::vector<AchieveData> const rows = TableManager::Instance().GetAchieveDatas();
    auto& pool = Varnock::PoolManager::Instance();
    // Counts down from 11: rows 1 to 11 come together, then the wait, then 12 to 22. A table of
    // exactly 11 rows still waits once before the routine ends.
    int count = kSLOTS_PER_STEP;
    for (AchieveData const& row : rows) {
        UIRewardSlot* slot = pool.Pop<UIRewardSlot>(m_RectTransOfSlot.Get() ? m_RectTransOfSlot.Get() : &CacheTransform());
        // A pool that gives no slot ends the list early; the rows already made stay.
        if (!slot)
            co_return;
        slot->UpdateUI(&row);
        m_ListOfRewardSlot.emplace_back(slot);
        if (--count == 0) {
            co_await Varnock::YieldManager::Instance().GetYield(kSTEP_WAIT);
            count = kSLOTS_PER_STEP;
        }
    }
}

void UIReward::DisposeSlots()
{
    // The member is emptied first, so the loop runs over a list nothing else can change.
    auto slots = std::exchange(m_ListOfRewardSlot, {});
    for (auto const& ref : slots)
        if (UIRewardSlot* slot = ref.Get())
            slot->DisposeObject();
}

void UIReward::OnEscapeEvent()
{
    SUI::OnEscapeEvent();
    UIInstanceManager::Instance().Destroy<UIReward>();
}

void UIReward::DisposeObject()
{
    SUI::DisposeObject();
    // Otherwise the routine could wake after its wait and pop more rows for a closed screen.
    StopRoutine(m_Coroutine);
    m_Coroutine = {};
    DisposeSlots();
}
