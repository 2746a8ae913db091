/*
 * Writes the state of the running episode into developer labels. Subscribing hooks two video
 * events: a prepared clip rebuilds the favor, info and choice texts, and each time event rewrites
 * only the clock. The texts are read from the story, table and data managers at that moment, so
 * StoryDataManager must have a current node when a clip is prepared. A label that is not bound is
 * skipped, and the rest still work.
 */
#include "game/ui/story/UIStoryDebug.h"

#include "game/constants/DeveloperMode.h"
#include "game/manager/DataManager.h"
#include "game/manager/StoryDataManager.h"
#include "game/manager/TableManager.h"
#include "game/manager/VideoPlayerManager.h"

#include "framework/object/ActiveFlags.h"
#include "framework/text/TextManager.h"

#include "engine/core/SceneObject.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// The first entry for the character counts. A character the chapter does not list gives 0, so a
// favor of 3 would read "3 / 0".
int ChapterMaximum(ChapterSeqData const& chapter, int character)
{
    auto const entry = std::find_if(chapter.AFFECTION.begin(), chapter.AFFECTION.end(),
        [character](AffectionData const& affection) { return affection.CHAR == character; });
    return entry == chapter.AFFECTION.end() ? 0 : entry->QTY;
}

}

void UIStoryDebug::Initialization()
{
    UIStoryBaseObject::Initialization();
    if (engine::Label* favor = m_TextOfFavor.Get())
        favor->SetText("");
    if (engine::Label* info = m_TextOfStoryInfo.Get())
        info->SetText("");
    // Hiding from index 0 covers every choice line, so none shows before the first choice episode.
    HideSelectLines(0);
}

bool UIStoryDebug::IsStoryDebugOn()
{
    // Without a DeveloperMode instance the overlay counts as switched off.
    DeveloperMode const* developerMode = DeveloperMode::Instance();
    return developerMode && developerMode->IsDevelopMode(DeveloperModeFlags::ShowStoryDebug);
}

void UIStoryDebug::SubscribeToVideoEvent()
{
    // The switch is read only here, so turning it on during an episode shows nothing until the
    // next subscription.
    if (!IsStoryDebugOn())
        return;
    VideoPlayerManager::OnPrepareHandler().AddUnique(this, &UIStoryDebug::OnPrepareHandler);
    VideoPlayerManager::OnTimeHandler().AddUnique(this, &UIStoryDebug::OnTimeHandler);
    Show();
}

void UIStoryDebug::UnsubscribeToVideoEvent()
{
    // Removed whatever the switch says now: a switch turned off during the episode must not leave the
    // handlers behind.
    VideoPlayerManager::OnPrepareHandler().Remove(this, &UIStoryDebug::OnPrepareHandler);
    VideoPlayerManager::OnTimeHandler().Remove(this, &UIStoryDebug::OnTimeHandler);
    Hide();
}

void UIStoryDebug::OnPrepareHandler(engine::VideoPlayer&)
{
    // Favor that changes while the clip plays does not appear until another clip is prepared,
    // because time events leave these texts alone.
    ShowDebug();
}

void UIStoryDebug::OnTimeHandler(engine::VideoPlayer&, float time)
{
    if (engine::Label* label = m_TextOfTime.Get())
        label->SetText(FormatTime(time));
}

void UIStoryDebug::ShowDebug()
{
    DebugFavor();
    DebugInfo();
    DebugSelect();
}

void UIStoryDebug::DebugFavor()
{
    engine::Label* label = m_TextOfFavor.Get();
    if (!label)
        return;
    int const episode = StoryDataManager::Instance().CurrentData()->INDEX;
    TableManager const& tables = TableManager::Instance();
    ChapterSeqData const chapter = tables.GetChapterSeqData(TableManager::GetChapterIndexByEpisodeIndex(episode));
    Varnock::TextManager const& texts = Varnock::TextManager::Instance();
    std::string text;
    // One line per character on the route, in the order the favor list has them. The character
    // code doubles as the text index of the name.
    for (RewardData const& favor : DataManager::Instance().GetRouteFavor())
        text += texts.GetBundleText(favor.CHAR_CODE) + " : " + std::to_string(favor.QTY) + " / "
            + std::to_string(ChapterMaximum(chapter, favor.CHAR_CODE)) + "\n";
    label->SetText(text);
}

void UIStoryDebug::DebugInfo()
{
    engine::Label* label = m_TextOfStoryInfo.Get();
    if (!label)
        return;
    ChapterIndividualSeqData const& node = *StoryDataManager::Instance().CurrentData();
    // A choice node's INDEX is also the group code DebugSelect looks its rows up by, so it is
    // captioned as a group instead of an episode.
    bool const isSelect = node.TYPE == ChapterIndividualSeqData::kTYPE::Select;
    std::string text = "에피소드 타입 : " + GetTypeName(node.TYPE) + "\n";
    text += std::string(isSelect ? "선택지 그룹" : "에피소드 인덱스") + " : " + std::to_string(node.INDEX) + "\n";
    text += "비디오 파일명 : " + VideoPlayerManager::Instance().GetClipName();
    label->SetText(text);
}

void UIStoryDebug::DebugSelect()
{
    ChapterIndividualSeqData const& node = *StoryDataManager::Instance().CurrentData();
    if (node.TYPE != ChapterIndividualSeqData::kTYPE::Select) {
        // Clears away the lines an earlier choice episode may have left showing.
        HideSelectLines(0);
        return;
    }
    std::vector<SelectData> const rows = TableManager::Instance().GetSelectDataListByGroupCode(node.INDEX);
    // Bounded by both lists: 5 choices on 3 labels show the first 3, and 2 choices on 3 labels
    // leave the last one for HideSelectLines.
    std::size_t const shown = std::min(rows.size(), m_ListOfSelectText.size());
    for (std::size_t k = 0; k < shown; ++k) {
        engine::Label* line = m_ListOfSelectText[k].Get();
        // An unbound label loses its row; the following rows keep their own labels and do not move
        // up.
        if (!line)
            continue;
        line->SetText(std::to_string(rows[k].INDEX) + " (" + std::to_string(rows[k].NEXT_EPISODE_INDEX) + ")");
        Varnock::SetActive(line, true);
    }
    HideSelectLines(shown);
}

void UIStoryDebug::HideSelectLines(std::size_t from)
{
    for (std::size_t k = from; k < m_ListOfSelectText.size(); ++k)
        Varnock::SetActive(m_ListOfSelectText[k].Get(), false);
}

// Takes a plain int, so a value that matches no case is still named, by the default.
std::string UIStoryDebug::GetTypeName(int type)
{
    using kTYPE = ChapterIndividualSeqData::kTYPE;
    switch (static_cast<kTYPE>(type)) {
    case kTYPE::Select:
        return "선택지";
    case kTYPE::Object:
        return "탐색";
    case kTYPE::Chat:
        return "채팅";
    case kTYPE::Ending:
        return "엔딩 영상";
    default:
        return "기본 영상";
    }
}

// Zero, negative, infinite and NaN times all read "00:00:0".
std::string UIStoryDebug::FormatTime(float seconds)
{
    // Whole milliseconds first, so that 83.45 (stored as 83.4499...) still reads as 83.4, not 83.3.
    long long const milliseconds = std::isfinite(seconds) && seconds > 0 ? std::llround(double(seconds) * 1000.0) : 0;
    // For 3725.6 seconds there are 3725600 ms: 62 minutes wrap to 2, 3725 seconds leave 5 and 600
    // ms give 6, so the text is "02:05:6".
    long long const minutes = milliseconds / 60000 % 60;
    long long const wholeSeconds = milliseconds / 1000 % 60;
    // Cut and not rounded: 999 ms stays 9, since rounding up would need a second digit and a carry
    // into the seconds.
    long long const tenths = milliseconds % 1000 / 100;
    char text[16];
    std::snprintf(text, sizeof text, "%02lld:%02lld:%lld", minutes, wholeSeconds, tenths);
    return text;
}
