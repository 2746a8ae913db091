/*
 * Keeps the subtitle in step with the playing video. A cursor, made of an index and the line it
 * points at, starts on the first line; time reports move it forward only, and a finished seek
 * places it anew by searching the whole list. Text shows only while the cursor's line is due, and
 * each new text recalculates the raised height. Notices from the options bar drive the slide
 * through m_TweenScript, which every position change goes through.
 */
#include "game/ui/story/UIStoryScript.h"
#include "game/ui/setting/UISetting.h"

#include "game/manager/DataManager.h"
#include "game/manager/VideoPlayerManager.h"

#include "engine/core/Time.h"
#include "engine/tween/Tweens.h"

#include <cmath>

namespace {

using kSTATE = ScriptTimeData::kSTATE;

}

void UIStoryScript::PlayScript()
{
    m_ListOfStoryScriptData = StoryDataManager::Instance().GetStoryScriptData();
    if (m_ListOfStoryScriptData.empty())
        return;
    m_CurrentCount = 0;
    m_CurrentScriptData = m_ListOfStoryScriptData.front();
    Show();
    if (engine::Label* text = m_Text.Get())
        text->SetText({});
}

void UIStoryScript::SubscribeToVideoEvent()
{
    // AddUnique keeps a repeated subscription from calling a handler twice; each entry here has
    // its matching Remove below.
    VideoPlayerManager::OnSeekCompletedHandler().AddUnique(this, &UIStoryScript::OnSeekCompletedHandler);
    VideoPlayerManager::OnFinishHandler().AddUnique(this, &UIStoryScript::OnFinishHandler);
    VideoPlayerManager::OnTimeHandler().AddUnique(this, &UIStoryScript::OnTimeHandler);
    UISetting::OnChangedLanguageEvent().AddUnique(this, &UIStoryScript::UpdateText);
}

void UIStoryScript::UnsubscribeToVideoEvent()
{
    VideoPlayerManager::OnSeekCompletedHandler().Remove(this, &UIStoryScript::OnSeekCompletedHandler);
    VideoPlayerManager::OnFinishHandler().Remove(this, &UIStoryScript::OnFinishHandler);
    VideoPlayerManager::OnTimeHandler().Remove(this, &UIStoryScript::OnTimeHandler);
    UISetting::OnChangedLanguageEvent().Remove(this, &UIStoryScript::UpdateText);
}

void UIStoryScript::OnTimeHandler(engine::VideoPlayer&, float time)
{
    UpdateText(time);
}

void UIStoryScript::OnFinishHandler(engine::VideoPlayer&)
{
    ClearScript();
}

void UIStoryScript::OnSeekCompletedHandler(engine::VideoPlayer&)
{
    if (m_ListOfStoryScriptData.empty())
        return;
    // A further seek during the delay replaces the pending search, so only the latest one runs.
    CancelSeek();
    // The player reports the new time only a frame or two after the seek is done.
    m_SeekCall = engine::Tweens::DelayedCall(engine::Time::DeltaTime() * 2, [this] {
        // Dropped first, so a later CancelSeek holds no handle to a call that has already fired.
        m_SeekCall.reset();
        FindScriptCount();
    });
    m_SeekCall->SetTarget(*this);
}

void UIStoryScript::Notify(engine::EnumValue notice)
{
    // Matched by name, not by number: TweenPause is 0 in UIStoryOption's enum but 2 here. A name
    // unknown to this enum is ignored.
    auto const parsed = engine::EnumParse<kNOTIFY>(notice.Name());
    if (!parsed)
        return;
    engine::RectTransform* subtitle = m_TweenScript.Target();
    switch (*parsed) {
    case kNOTIFY::ShowStoryOption:
        // The end position must fit the present text before the slide towards it starts; the old
        // slide is killed so that two do not move the same rectangle.
        SetRaise();
        if (subtitle)
            engine::Tweens::Kill(*subtitle);
        m_TweenScript.DOAnchorPos(true);
        break;
    case kNOTIFY::HideStoryOption:
        if (subtitle)
            engine::Tweens::Kill(*subtitle);
        m_TweenScript.DOAnchorPos(false);
        break;
    case kNOTIFY::TweenPause:
        if (subtitle)
            engine::Tweens::Pause(*subtitle);
        break;
    case kNOTIFY::TweenResume:
        if (subtitle)
            engine::Tweens::Play(*subtitle);
        break;
    }
}

void UIStoryScript::SetTween(int y)
{
    // Only the height changes; the preset keeps its own x.
    engine::Vec2 end = m_TweenScript.End();
    end.y = static_cast<float>(y);
    m_TweenScript.SetEnd(end);
}

void UIStoryScript::SetRaise()
{
    // A text 81 high gives 40.5, cut to 40, so the end stands at 150 + 40 = 190. Without a label
    // it is 150.
    float const height = m_Text ? m_Text->PreferredHeight() : 0;
    SetTween(kRATE + static_cast<int>(std::trunc(height / 2)));
}

void UIStoryScript::Hide()
{
    // The notice starts the lowering slide and Complete then jumps it to its end, so this order
    // matters.
    Notify(kNOTIFY::HideStoryOption);
    if (engine::RectTransform* subtitle = m_TweenScript.Target())
        engine::Tweens::Complete(*subtitle);
    CancelSeek();
    UIStoryBaseObject::Hide();
}

void UIStoryScript::CancelSeek()
{
    if (auto call = std::exchange(m_SeekCall, nullptr))
        call->Kill();
}

// Leaves the lines and the cursor in place; Reset is what drops them.
void UIStoryScript::ClearScript()
{
    Hide();
    if (engine::Label* text = m_Text.Get())
        text->SetText({});
}

void UIStoryScript::Reset()
{
    ClearScript();
    m_ListOfStoryScriptData.clear();
    m_CurrentScriptData.reset();
    m_CurrentCount = 0;
    UIStoryBaseObject::Reset();
}

bool UIStoryScript::IsSubtitleOn()
{
    return DataManager::Instance().GetSettingData().IS_SUB;
}

void UIStoryScript::NextScriptData()
{
    // Stepping past the last line empties the cursor, which ends the loop in UpdateText.
    ++m_CurrentCount;
    if (m_CurrentCount < static_cast<int>(m_ListOfStoryScriptData.size()))
        m_CurrentScriptData = m_ListOfStoryScriptData[static_cast<std::size_t>(m_CurrentCount)];
    else
        m_CurrentScriptData.reset();
}

void UIStoryScript::UpdateText(float currentTime)
{
    engine::Label* text = m_Text.Get();
    if (!text)
        return;
    // With lines at 1 to 3 and 4 to 6 seconds, time 3.5 skips the first, finds the second still to
    // come and clears the label. With subtitles off the cursor rests, and it catches up here once
    // they are on again.
    while (m_CurrentScriptData && IsSubtitleOn()) {
        kSTATE const state = m_CurrentScriptData->TIME.GetState(currentTime);
        if (state == kSTATE::After) {
            NextScriptData();
            continue;
        }
        if (state == kSTATE::Before)
            break;
        std::string script = m_CurrentScriptData->SCRIPT.GetScript();
        // The comparison spares the label and the raise a new calculation on every time step of
        // the same line.
        if (text->Text() != script) {
            text->SetText(std::move(script));
            SetRaise();
        }
        return;
    }
    text->SetText({});
}

void UIStoryScript::UpdateText()
{
    engine::Label* text = m_Text.Get();
    if (!text || !m_CurrentScriptData)
        return;
    text->SetText(m_CurrentScriptData->SCRIPT.GetScript());
    SetRaise();
}

void UIStoryScript::FindScriptCount()
{
    if (m_ListOfStoryScriptData.empty())
        return;
    auto const time = static_cast<float>(VideoPlayerManager::Instance().GetVideoTime());
    // Returns the first match in list order, so the Before search gives the next line only if the
    // list is sorted by time.
    auto find = [&](kSTATE wanted) -> int {
        for (std::size_t i = 0; i < m_ListOfStoryScriptData.size(); ++i)
            if (m_ListOfStoryScriptData[i]->TIME.GetState(time) == wanted)
                return static_cast<int>(i);
        return -1;
    };
    int found = find(kSTATE::Between);
    if (found < 0)
        found = find(kSTATE::Before);
    // Past every line the cursor rests on the last one; the next time step finds it over and
    // empties the cursor.
    if (found < 0)
        found = static_cast<int>(m_ListOfStoryScriptData.size()) - 1;
    m_CurrentCount = found;
    m_CurrentScriptData = m_ListOfStoryScriptData[static_cast<std::size_t>(found)];
}
