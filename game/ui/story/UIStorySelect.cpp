/*
 * Runs a choice from opening to pick. PlaySelect fills the grid with pooled buttons, starts the
 * countdown and sizes the buttons at the end of the frame. A touch and an expired countdown both
 * go through the slot's OnTouch, which finishes the episode and calls back ActionSelect to return
 * the buttons and hide the screen. The gauge animation is itself the clock: its sequence
 * completing makes the pick, so scaling or killing it affects both.
 */
#include "game/ui/story/UIStorySelect.h"

#include "game/constants/Constants.h"
#include "game/manager/StoryManager.h"
#include "game/manager/TableManager.h"
#include "game/manager/VideoPlayerManager.h"
#include "game/ui/story/UIStoryMenuPopup.h"
#include "game/ui/setting/UISetting.h"

#include "framework/extension/ShuffleExtension.h"
#include "framework/objectpool/PoolManager.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TweenShortcuts.h"
#include "engine/tween/Tweener.h"
#include "engine/tween/Tweens.h"

#include <algorithm>
#include <string>

void UIStorySelect::Initialization()
{
    UIStoryBaseObject::Initialization();
    // The pool is made here, before PlaySelect pops from it.
    Varnock::PoolManager::Instance().Create<UIStorySelectSlot>(std::string(Constants::kPREFAB_STORY_UI_STORY_SELECT_SLOT), kSLOT_POOL_COUNT);
    UISetting::OnChangedLanguageEvent().AddUnique(this, &UIStorySelect::UpdateLanguage);
}

void UIStorySelect::DisposeObject()
{
    UISetting::OnChangedLanguageEvent().Remove(this, &UIStorySelect::UpdateLanguage);
    KillTimer();
    UIStoryBaseObject::DisposeObject();
}

void UIStorySelect::PlaySelect(int groupCode)
{
    Show();
    m_ListOfSelectData = TableManager::Instance().GetSelectDataListByGroupCode(groupCode);
    if (m_ListOfSelectData.empty()) {
        // Nothing to choose would keep the clip looping for ever behind an empty screen.
        engine::Log::Warning("Choice episode ", groupCode, " has no choices; leaving the story");
        StoryManager::Instance().ExitEpisode();
        return;
    }
    auto& pool = Varnock::PoolManager::Instance();
    for (SelectData const& row : m_ListOfSelectData) {
        UIStorySelectSlot* slot = pool.Pop<UIStorySelectSlot>(m_TransOfSelectGrid.Get() ? m_TransOfSelectGrid.Get() : &CacheTransform());
        if (!slot) {
            engine::Log::Warning("The choice button '", Constants::kPREFAB_STORY_UI_STORY_SELECT_SLOT, "' could not be made");
            // The row stays in m_ListOfSelectData, so it still counts towards the button width and
            // the countdown time.
            continue;
        }
        // The slot calls this after its highlight, once the finish strategy has run.
        slot->UpdateUI(row, [this] { ActionSelect(); });
        m_ListOfChapterSelectSlot.emplace_back(slot);
    }
    SetTimer(GetTime());
    // A layout still waiting from an earlier opening is stopped, so only one runs over the
    // buttons.
    m_Layout.Stop();
    m_Layout = StartRoutine(LayoutSlots());
}

float UIStorySelect::GetTime() const
{
    // Rows of 0, 8 and 5 seconds give 8; starting from 0 also means a negative time never counts.
    float time = 0;
    for (SelectData const& row : m_ListOfSelectData)
        time = std::max(time, row.TIMER);
    return time;
}

void UIStorySelect::SetTimer(float time)
{
    if (engine::SceneObject* timer = m_ObjectOfTimer.Get())
        timer->SetActive(time != 0);
    if (time == 0)
        return;
    KillTimer();
    engine::RectTransform* fill = m_RectTransformOfGuageFill.Get();
    engine::Image* fillImage = m_ImageOfGuageFill.Get();
    auto sequence = engine::Tweens::NewSequence();
    sequence->SetTarget(*this);
    sequence->OnStart([this] { ResetGauge(); });
    // Whichever gauge parts exist, the sequence lasts exactly the given time. Size and colour are
    // joined to run together, since one after the other would take 16 seconds for a time of 8.
    // With the default sizes the bar is 600 wide after 4 of those 8 seconds.
    if (fill) {
        auto size = engine::DOSizeDelta(*fill, m_GaugeEndSize, time);
        size->SetEase(engine::Ease::Linear);
        sequence->Append(size);
        if (fillImage)
            sequence->Join(engine::DOColor(*fillImage, m_GaugeEndColor, time));
    } else if (fillImage) {
        sequence->Append(engine::DOColor(*fillImage, m_GaugeEndColor, time));
    } else {
        // Without any gauge part an empty interval keeps the countdown running.
        sequence->AppendInterval(time);
    }
    sequence->SetEase(engine::Ease::Linear);
    sequence->OnComplete([this] {
        // Cleared before the pick, because a hidden time-out button finishes at once and reaches
        // KillTimer through ActionSelect while this callback is still running.
        m_SequenceTimeOut = nullptr;
        if (UIStorySelectSlot* slot = GetRandomSelect())
            slot->OnTouch();
    });
    // The tweens take their start values on the first step, after the start has put the gauge back.
    ResetGauge();
    m_SequenceTimeOut = std::move(sequence);
}

UIStorySelectSlot* UIStorySelect::GetRandomSelect() const
{
    // A row without a button text is hidden yet still in this list, so it can serve as the silent
    // time-out answer.
    for (auto const& slot : m_ListOfChapterSelectSlot)
        if (slot && slot->IsTimeOut())
            return slot.Get();
    std::vector<UIStorySelectSlot*> shown;
    for (auto const& slot : m_ListOfChapterSelectSlot)
        if (slot && slot->GetSceneObject().ActiveSelf())
            shown.push_back(slot.Get());
    Varnock::ShuffleExtension::Shuffle(shown);
    // Null when no button is shown; the countdown then picks nothing.
    return shown.empty() ? nullptr : shown.front();
}

engine::Routine UIStorySelect::LayoutSlots()
{
    // The labels have their texts and rectangles only once this frame's layout has run.
    co_await engine::EndOfFrame {};
    // Counts the rows, not the buttons made, as the slot chooses its width from the size of the
    // group.
    int const count = static_cast<int>(m_ListOfSelectData.size());
    bool isDoubleLine = false;
    for (auto const& slot : m_ListOfChapterSelectSlot) {
        if (!slot)
            continue;
        slot->SetWidth(count);
        // Measured at this group's width: a pooled button may still have the width of a larger group.
        slot->SetDoubleLineScale(false);
    }
    // Measured in a pass of its own, after every width is set. A single wrapped label makes all
    // the buttons tall, so the row keeps one height.
    for (auto const& slot : m_ListOfChapterSelectSlot)
        if (slot && slot->IsDoubleLine())
            isDoubleLine = true;
    for (auto const& slot : m_ListOfChapterSelectSlot)
        if (slot)
            slot->SetDoubleLineScale(isDoubleLine);
}

void UIStorySelect::SetTimerTimeScale(float timeScale)
{
    // Ignored while the screen is hidden or no countdown runs. A scale of 0 holds the gauge and
    // the pick, 1 is normal speed.
    if (GetSceneObject().ActiveInHierarchy() && m_SequenceTimeOut)
        m_SequenceTimeOut->SetTimeScale(timeScale);
}

void UIStorySelect::UpdateLanguage()
{
    for (auto const& slot : m_ListOfChapterSelectSlot)
        if (slot)
            slot->UpdateTextLanguage();
}

void UIStorySelect::KillTimer()
{
    // The member is emptied before the kill, so a second call finds nothing to do.
    if (auto sequence = std::exchange(m_SequenceTimeOut, nullptr))
        sequence->Kill();
}

void UIStorySelect::ResetGauge()
{
    if (engine::RectTransform* fill = m_RectTransformOfGuageFill.Get())
        fill->SetSizeDelta(m_GaugeBeginSize);
    if (engine::Image* fillImage = m_ImageOfGuageFill.Get())
        fillImage->SetColor(m_GaugeBeginColor);
}

void UIStorySelect::OnPreStartHandler(engine::VideoPlayer&)
{
    // A countdown left from the choice must not pick once another clip is about to start.
    KillTimer();
    ResetGauge();
}

void UIStorySelect::Hide()
{
    // Stops the clock but keeps the buttons; ClearSelect is what returns them.
    KillTimer();
    UIStoryBaseObject::Hide();
}

void UIStorySelect::ClearSelect()
{
    // A layout waiting for the end of the frame must not run on once the buttons are back in the
    // pool.
    m_Layout.Stop();
    // Each button's dispose hands it back to the pool and ends any pick in progress.
    auto const slots = std::exchange(m_ListOfChapterSelectSlot, {});
    // Walks a local copy: the member is already empty, so a nested clear cannot push a button to
    // the pool twice.
    for (auto const& slot : slots)
        if (slot)
            slot->DisposeObject();
    m_ListOfSelectData.clear();
}

void UIStorySelect::Reset()
{
    ClearSelect();
    UIStoryBaseObject::Reset();
}

void UIStorySelect::ActionSelect()
{
    // Disposing the picked slot empties its stored callback, the one running now. That works
    // because FinishSelect calls a copy of it.
    ClearSelect();
    Hide();
}

void UIStorySelect::OnEscapeEvent()
{
    StoryManager::Instance().ExitEpisode();
    UIStoryBaseObject::OnEscapeEvent();
}

void UIStorySelect::OnTouchHomeButton()
{
    // Takes the same path as the menu's escape key; without a menu object the touch does nothing.
    if (auto* menu = StoryManager::Instance().GetStoryObject<UIStoryMenuPopup>())
        menu->EscapeHotKeyAction();
}

void UIStorySelect::SubscribeToVideoEvent()
{
    VideoPlayerManager::OnPreStartHandler().AddUnique(this, &UIStorySelect::OnPreStartHandler);
}

void UIStorySelect::UnsubscribeToVideoEvent()
{
    VideoPlayerManager::OnPreStartHandler().Remove(this, &UIStorySelect::OnPreStartHandler);
}
