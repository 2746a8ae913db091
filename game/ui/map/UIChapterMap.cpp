/*
 * Turns one chapter's table rows into pooled node objects, joins them with lines and steers the
 * scroll view over them. UpdateMapUI is the hub: it releases the previous nodes, copies the new
 * rows into members, runs the build steps held in OnUpdateEpisodeUI, then refreshes the progress
 * bar and the epilogue counts. Initialization has to come first, because it makes the pools and
 * sets that handler. The later build steps read what the earlier ones left behind: the slot list,
 * the node positions and the content size. Automatic scrolling goes through ScrollTo, which keeps
 * a single running sequence in m_RectPositionSeq.
 */
#include "game/ui/map/UIChapterMap.h"

#include "game/constants/Constants.h"
#include "game/constants/SharedEnums.h"
#include "game/manager/DataManager.h"
#include "game/manager/TableManager.h"
#include "game/ui/map/UIChapterEndingObject.h"
#include "game/ui/map/UIChapterFinishObject.h"
#include "game/ui/map/UIChapterLine.h"
#include "game/ui/map/UIChapterLockObject.h"
#include "game/ui/map/UIChapterNomalSlot.h"
#include "game/ui/map/UIChapterVideoSlot.h"

#include "framework/manager/GameManager.h"
#include "framework/objectpool/PoolManager.h"
#include "framework/sound/SoundManager.h"
#include "framework/text/TextManager.h"
#include "framework/ui/UIInstanceManager.h"

#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TweenShortcuts.h"
#include "engine/tween/Tweener.h"
#include "engine/tween/Tweens.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

namespace {

using kTYPE = ChapterIndividualSeqData::kTYPE;

// The clamped normalised position along one axis, or current where the content does not outgrow the screen.
float AxisPosition(float distance, float screen, float content, float current, bool isFromTop)
{
    // The distance the content can travel. A screen of 1000 over content of 3000 leaves 2000.
    float const range = content - screen;
    // This also keeps a range of zero out of the division below.
    if (range <= 0)
        return current;
    // Taking off half a screen puts the node in the middle of the view: at distance 1500 with
    // screen 1000 and range 2000, (1500 - 500) / 2000 gives 0.5. The absolute value lets offsets
    // of either sign count as distance from the edge.
    float const along = (std::abs(distance) - screen / 2) / range;
    // A node within half a screen of an edge cannot be centred. Distance 200 in the same example
    // gives -0.15, which clamps to 0, or 1.15 clamped to 1 when counted from the top.
    return std::clamp(isFromTop ? 1 - along : along, 0.0f, 1.0f);
}

}

void UIChapterMap::Initialization()
{
    SUI::Initialization();
    // The pools have to exist before the first build, since MakeChapterSlot and UpdateSlot pop
    // from them.
    Varnock::PoolManager::Instance().CreateIfMissing<UIChapterStartSlot>(Constants::kPREFAB_CHAPTER_UI_CHAPTER_START_SLOT, 1);
    Varnock::PoolManager::Instance().CreateIfMissing<UIChapterNomalSlot>(Constants::kPREFAB_CHAPTER_UI_CHAPTER_NOMAL_SLOT, 1);
    Varnock::PoolManager::Instance().CreateIfMissing<UIChapterVideoSlot>(Constants::kPREFAB_CHAPTER_UI_CHAPTER_VIDEO_SLOT, 1);
    Varnock::PoolManager::Instance().CreateIfMissing<UIChapterLockObject>(Constants::kPREFAB_CHAPTER_UI_CHAPTER_LOCK_OBJECT, 1);
    Varnock::PoolManager::Instance().CreateIfMissing<UIChapterFinishObject>(Constants::kPREFAB_CHAPTER_UI_CHAPTER_FINISH_OBJECT, 1);
    Varnock::PoolManager::Instance().CreateIfMissing<UIChapterEndingObject>(Constants::kPREFAB_CHAPTER_UI_CHAPTER_ENDING_OBJECT, 1);
    // Normally made by the chapter selection beneath the map; without it the map's lines would never draw.
    Varnock::PoolManager::Instance().CreateIfMissing<UIChapterLine>(Constants::kPREFAB_CHAPTER_UI_CHAPTER_LINE, kLINE_POOL_COUNT);
    // The order matters: lines are drawn once all nodes are placed, the content is sized around
    // the finished graph, and both position steps come last because GetNormalizedPosition reads
    // that size. The jump to the start marker precedes the animated scroll, so a first opening
    // travels from the start to the current node.
    OnUpdateEpisodeUI = [this] {
        UpdateSlot();
        UpdateSlotLine();
        UpdateContentSize();
        UpdateInitPosition();
        UpdateScrollRectPosition();
    };
}

void UIChapterMap::DisposeObject()
{
    // The running scroll, the waiting routine and the scroll listener all lead back to this map,
    // so they are ended before the base class disposes of it.
    if (m_RectPositionSeq)
        m_RectPositionSeq->Kill();
    m_RectPositionSeq = nullptr;
    m_FirstScrollListen.Stop();
    if (engine::ScrollRect* scroll = m_ScrollRectOfEpisode.Get())
        scroll->OnValueChanged().Remove(this, &UIChapterMap::OnScrollTweenFade);
    SUI::DisposeObject();
}

// ---- building ----

void UIChapterMap::ReleaseSlots()
{
    // UpdateSlot appends to this list, so the nodes of the last build have to be gone before the
    // next one.
    Varnock::GameManager::DisposeObjectList(&m_ListOfChapterBaseSlot);
    // The start marker stays, but its line is drawn anew on every build.
    if (UIChapterStartSlot* start = m_StartSlot.Get())
        start->ClearLines();
}

void UIChapterMap::UpdateMapUI(ChapterSeqData const& data)
{
    // Slots were given the addresses of rows in m_ChapterIndividualSeqData, so they are released
    // before that vector is replaced below.
    ReleaseSlots();
    TableManager const& tables = TableManager::Instance();
    m_ChapterSeqData = data;
    m_ChapterIndividualSeqData = tables.GetChapterIndividualSeqDataList(data.INDEX);
    m_ChapterPositionData = tables.GetChapterPositionDataList(data.INDEX);
    UpdateChapterInfo();
    if (OnUpdateEpisodeUI)
        OnUpdateEpisodeUI();
    UpdateProgressUI();
    UpdateEpilougeUI();
}

void UIChapterMap::UpdateChapterInfo()
{
    Varnock::TextManager const& texts = Varnock::TextManager::Instance();
    // Anything that is not a CHAPTER row gets the ending label and an empty number.
    bool const isChapter = m_ChapterSeqData.TYPE == ChapterSeqData::kTYPE::CHAPTER;
    if (engine::Label* number = m_TextOfChapterNumber.Get())
        number->SetText(isChapter ? std::to_string(m_ChapterSeqData.INDEX) : std::string());
    if (engine::Label* label = m_TextOfChapterText.Get())
        label->SetText(texts.GetBundleText(isChapter ? kINDEX_CHATPER : kINDEX_ENDING));
    if (engine::Label* title = m_TextOfChatperTitle.Get())
        title->SetText(texts.GetBundleText(m_ChapterSeqData.TITLE_STRING));
}

bool UIChapterMap::CheckException(ChapterIndividualSeqData const& data)
{
    // All three conditions must hold: a chat with either a text or a thumbnail still gets the
    // video slot.
    return data.TYPE == kTYPE::Chat && data.STRING_INDEX == 0 && data.THUMBNAIL.empty();
}

UIChapterBaseSlot* UIChapterMap::MakeChapterSlot(ChapterIndividualSeqData const& data)
{
    // Without an assigned content the nodes hang under the map's own transform.
    engine::Transform* content = m_RectTransformOfContent.Get() ? m_RectTransformOfContent.Get() : &CacheTransform();
    auto& pool = Varnock::PoolManager::Instance();
    // This test precedes the switch, where the same row would be taken for an ordinary Chat and
    // get a video slot.
    if (CheckException(data))
        return pool.Pop<UIChapterNomalSlot>(content);
    switch (data.TYPE) {
    case kTYPE::Thumbnail:
    case kTYPE::Object:
    case kTYPE::Chat:
    case kTYPE::MainStoryFinish:
        return pool.Pop<UIChapterVideoSlot>(content);
    case kTYPE::Nomal:
    case kTYPE::ChapterFinish:
    case kTYPE::Ending:
        return pool.Pop<UIChapterNomalSlot>(content);
    // These two kinds have no node. UpdateProgressUI leaves the same two out of its total, so a
    // change here belongs there as well.
    case kTYPE::Select:
    case kTYPE::Epilogue:
        break;
    }
    return nullptr;
}

void UIChapterMap::UpdateSlot()
{
    int const chapter = m_ChapterSeqData.INDEX;
    for (ChapterIndividualSeqData const& data : m_ChapterIndividualSeqData) {
        // Positions are matched by story index, not by order, so the two tables may be sorted
        // differently. A row without a position is placed at the origin below.
        auto const position = std::ranges::find(m_ChapterPositionData, data.INDEX, &ChapterPositionData::INDEX);
        UIChapterBaseSlot* slot = MakeChapterSlot(data);
        if (!slot)
            continue;
        // The slot receives the address of the element inside the member vector, not of a copy, so
        // the vector must not be changed while slots are in use.
        slot->InitData(&data, chapter);
        slot->UpdateUI();
        if (position != m_ChapterPositionData.end())
            slot->UpdateRectPosition(position->X, position->Y);
        else
            slot->UpdateRectPosition(0, 0);
        slot->GetSceneObject().SetName(std::to_string(data.INDEX));
        m_ListOfChapterBaseSlot.emplace_back(slot);
    }
    // The marker is popped on the first build and reused by later ones. Only its data and its
    // first episode are set again each time.
    if (!m_StartSlot) {
        engine::Transform* content = m_RectTransformOfContent.Get() ? m_RectTransformOfContent.Get() : &CacheTransform();
        m_StartSlot = engine::Ref<UIChapterStartSlot>(Varnock::PoolManager::Instance().Pop<UIChapterStartSlot>(content));
    }
    if (UIChapterStartSlot* start = m_StartSlot.Get()) {
        start->InitData(nullptr, chapter);
        // The first episode is the first row in table order that got a node, or null when none
        // did.
        start->SetFirstEpisode(m_ListOfChapterBaseSlot.empty() ? nullptr : m_ListOfChapterBaseSlot.front().Get());
    }
}

void UIChapterMap::UpdateSlotLine()
{
    // This is a separate pass because a line needs the positions of both its ends, and the target
    // may come later in the list than its source.
    for (auto const& slot : m_ListOfChapterBaseSlot)
        if (slot)
            slot->UpdateLine();
    if (UIChapterStartSlot* start = m_StartSlot.Get())
        start->UpdateLine();
}

void UIChapterMap::UpdateContentSize()
{
    ResizeContentToFitChildren* resize = m_ResizeContent.Get();
    if (!resize)
        return;
    // Sizing puts the content back at its origin; a rebuild keeps the view where the player left it, and
    // the scroll to the current node starts from there.
    engine::ScrollRect* scroll = m_ScrollRectOfEpisode.Get();
    // On the first build there is no view worth keeping, as UpdateInitPosition is about to set
    // one.
    std::optional<engine::Vec2> const kept = m_IsInitPosition && scroll ? std::optional(scroll->NormalizedPosition()) : std::nullopt;
    resize->ResizeContent(scroll);
    if (kept)
        scroll->SetNormalizedPosition(*kept);
}

// ---- scrolling ----

engine::Vec2 UIChapterMap::GetNormalizedPosition(engine::Vec2 anchoredPosition, engine::Vec2 current) const
{
    engine::RectTransform* content = m_RectTransformOfContent.Get();
    if (!content)
        return current;
    // The view is measured by the game's screen size, not by the scroll rect's own size.
    engine::Vec2 const screen = Varnock::GameManager::Instance().GameScreenSize;
    engine::Vec2 const size = content->SizeDelta();
    // Horizontal positions count from 0 upwards, while the vertical axis is flipped so that a
    // small distance from the top gives a value near 1.
    return { AxisPosition(anchoredPosition.x, screen.x, size.x, current.x, false),
        AxisPosition(anchoredPosition.y, screen.y, size.y, current.y, true) };
}

void UIChapterMap::UpdateInitPosition()
{
    if (m_IsInitPosition)
        return;
    // The flag is raised before the checks, so the jump is tried once per map object. From then on
    // UpdateContentSize preserves the view instead.
    m_IsInitPosition = true;
    engine::ScrollRect* scroll = m_ScrollRectOfEpisode.Get();
    UIChapterStartSlot* start = m_StartSlot.Get();
    if (!scroll || !start)
        return;
    scroll->SetNormalizedPosition(GetNormalizedPosition(start->AnchoredPosition(), scroll->NormalizedPosition()));
}

void UIChapterMap::UpdateScrollRectPosition()
{
    // The duration is in seconds per whole range, so a short way takes proportionally less time.
    if (UIChapterBaseSlot* slot = CurrentSlot())
        ScrollTo(*slot, m_ScrollRectDuration, true);
    else if (UIChapterStartSlot* start = m_StartSlot.Get())
        ScrollTo(*start, m_ScrollRectDuration, true);
}

UIChapterBaseSlot* UIChapterMap::CurrentSlot()
{
    ChapterIndividualSeqData const current = TableManager::Instance().GetChapterIndividualSeqDataByCurrentEpisodeIndex();
    // A choice has no node of its own: the view goes to the node the choice is made after.
    int const target = current.TYPE == kTYPE::Select ? DataManager::Instance().GetCurrentEpisodeData().PRE_INDEX : current.INDEX;
    // Only nodes of the current build are searched, which is why an episode of another chapter
    // gives null.
    return GetChapterSlot(target);
}

void UIChapterMap::GoToCurrent()
{
    // On a chapter the story has left there is nothing to play here: the view goes to the start.
    if (!CurrentSlot())
        Varnock::SoundManager::Instance().PlayEffect(kSFX::LOCKED, 1);
    UpdateScrollRectPosition();
}

void UIChapterMap::UpdateScrollRectPosition(UIChapterBaseSlot* slot)
{
    // This scroll follows a message about a particular node, so a touch does not stop it, unlike
    // the automatic one.
    if (slot)
        ScrollTo(*slot, kSLOT_MOVE_DURATION, false);
}

void UIChapterMap::ScrollTo(UIChapterBaseSlot const& slot, float durationPerRange, bool isStoppedByTouch)
{
    // An earlier scroll is killed first, otherwise two sequences would set the same position in
    // turn.
    if (m_RectPositionSeq)
        m_RectPositionSeq->Kill();
    m_RectPositionSeq = nullptr;
    engine::ScrollRect* scroll = m_ScrollRectOfEpisode.Get();
    if (!scroll)
        return;
    engine::Vec2 const current = scroll->NormalizedPosition();
    // Passing current as the fallback makes the target equal to it on an axis that cannot scroll,
    // so that axis gets a duration of 0 and does not move.
    engine::Vec2 const target = GetNormalizedPosition(slot.AnchoredPosition(), current);
    // Each axis has its own duration: at 4 seconds per range, a way of 0.25 takes 1 second. The
    // two axes can therefore finish at different times.
    auto vertical = engine::DOVerticalNormalizedPos(*scroll, target.y, durationPerRange * std::abs(current.y - target.y));
    vertical->SetEase(engine::Ease::OutExpo);
    auto horizontal = engine::DOHorizontalNormalizedPos(*scroll, target.x, durationPerRange * std::abs(current.x - target.x));
    horizontal->SetEase(engine::Ease::OutExpo);
    auto sequence = engine::Tweens::NewSequence();
    sequence->SetTarget(*this);
    // Joined tweens run side by side, so the view moves on both axes at once.
    sequence->Join(vertical);
    sequence->Join(horizontal);
    // The callbacks reach the map through this Ref and test it on each call, so they do nothing
    // once it yields null.
    engine::Ref<UIChapterMap> self(this);
    if (isStoppedByTouch) {
        // The player's own touch takes over from the automatic scroll where it stands.
        sequence->OnUpdate([self] {
            UIChapterMap* map = self.Get();
            if (!map || !engine::Input::GetPointerDown() || !map->m_RectPositionSeq)
                return;
            // The handle moves to a local first, so the sequence is still held while it is killed
            // from inside its own update.
            auto const running = std::move(map->m_RectPositionSeq);
            running->Kill();
        });
    }
    // Dropping the handle on completion keeps later calls from killing a sequence that has already
    // finished.
    sequence->OnComplete([self] {
        if (UIChapterMap* map = self.Get())
            map->m_RectPositionSeq = nullptr;
    });
    m_RectPositionSeq = std::move(sequence);
}

// ---- progress ----

void UIChapterMap::UpdateProgressUI()
{
    int const chapter = m_ChapterSeqData.INDEX;
    // The total counts the kinds MakeChapterSlot draws, so choices and epilogues do not hold the
    // bar below full.
    auto const countable = std::ranges::count_if(
        m_ChapterIndividualSeqData, [](ChapterIndividualSeqData const& node) { return node.TYPE != kTYPE::Select && node.TYPE != kTYPE::Epilogue; });
    int const cleared = DataManager::Instance().GetClearEpisodeCount(chapter);
    // Both counts are cast because integer division would give 0 for 3 of 12 instead of 0.25. A
    // chapter without countable nodes shows an empty bar.
    float const progress = countable > 0 ? static_cast<float>(cleared) / static_cast<float>(countable) : 0.0f;
    // The fill grows by width: progress 0.25 with the default size of 1000 by 12 gives 250 by 12.
    if (engine::Image* fill = m_ImageOfProgressFill.Get())
        if (engine::RectTransform* rect = fill->GetRectTransform())
            rect->SetSizeDelta({ progress * m_ProgressFillSize.x, m_ProgressFillSize.y });

    std::vector<ChapterRewardData> const rows = TableManager::Instance().GetChapterRewardDatas(chapter);
    if (rows.size() > m_ProgressPointSlots.size())
        engine::Log::Warning("Chapter ", chapter, " has ", rows.size(), " reward rows for ", m_ProgressPointSlots.size(), " points; the rest are not shown");
    // Points and rows are paired by position, so the order of the reward rows decides which point
    // shows which reward.
    for (std::size_t i = 0; i < m_ProgressPointSlots.size(); ++i) {
        UIChapterMapPointSlot* point = m_ProgressPointSlots[i].Get();
        if (!point)
            continue;
        // A point without a row of this chapter would offer a reward that does not exist.
        if (i >= rows.size()) {
            point->Hide();
            continue;
        }
        // The same point may have been hidden by a build for a chapter with fewer rows.
        point->Show();
        point->UpdateSlot(rows[i], cleared);
    }
    if (UIChapterMapProgressBubble* bubble = m_ProgressBubble.Get()) {
        bubble->UpdateBubble(progress);
        // The bubble stands over the end of the fill, where the progress it names is.
        if (engine::RectTransform* rect = bubble->GetRectTransform())
            rect->SetAnchoredPosition({ progress * m_ProgressFillSize.x, rect->AnchoredPosition().y });
    }
}

void UIChapterMap::UpdateEpilougeUI()
{
    int const chapter = m_ChapterSeqData.INDEX;
    if (engine::Label* exist = m_TextOfExistEpilouge.Get())
        exist->SetText(std::to_string(TableManager::Instance().GetChapterEpilougeNumber(chapter)));
    if (engine::Label* clear = m_TextOfClearEpilouge.Get())
        clear->SetText(std::to_string(DataManager::Instance().GetClearEpilougeNumber(chapter)));
}

// ---- lookups ----

UIChapterBaseSlot* UIChapterMap::GetChapterSlot(int index) const
{
    for (auto const& ref : m_ListOfChapterBaseSlot) {
        UIChapterBaseSlot* slot = ref.Get();
        if (slot && slot->data() && slot->data()->INDEX == index)
            return slot;
    }
    return nullptr;
}

engine::Vec2 UIChapterMap::GetSlotPosition(int index) const
{
    UIChapterBaseSlot* slot = GetChapterSlot(index);
    // The origin is also where UpdateSlot puts nodes without a position row, so this result does
    // not tell a missing node from such a one.
    return slot ? slot->AnchoredPosition() : engine::Vec2 {};
}

// ---- screen ----

void UIChapterMap::Show()
{
    SUI::Show();
    // A repeated Show replaces the waiting routine instead of adding a second one.
    m_FirstScrollListen.Stop();
    m_FirstScrollListen = StartRoutine(ListenForFirstScroll());
}

engine::Routine UIChapterMap::ListenForFirstScroll()
{
    // The wait keeps position changes made in the frame of Show, such as the jump to the start
    // marker, from setting off the fade as a newly added listener would.
    co_await engine::NextFrame {};
    if (engine::ScrollRect* scroll = m_ScrollRectOfEpisode.Get())
        scroll->OnValueChanged().AddUnique(this, &UIChapterMap::OnScrollTweenFade);
}

void UIChapterMap::OnScrollTweenFade(engine::Vec2 position)
{
    (void)position;
    if (Varnock::TweenAnimSeq* fade = m_TweenChapterFade.Get())
        fade->Show();
    // The listener removes itself after the first change, so the fade plays once until Show arms
    // it again.
    if (engine::ScrollRect* scroll = m_ScrollRectOfEpisode.Get())
        scroll->OnValueChanged().Remove(this, &UIChapterMap::OnScrollTweenFade);
}

void UIChapterMap::OnPointerProgressBar(bool isEnter)
{
    UIChapterMapProgressBubble* bubble = m_ProgressBubble.Get();
    if (!bubble)
        return;
    if (isEnter)
        bubble->Show();
    else
        bubble->Hide();
}

void UIChapterMap::Notify(engine::EnumValue notice)
{
    // Notices are matched by name, so the entries of EnumNameTable must keep the names the senders
    // use.
    auto const parsed = engine::EnumParse<kNOTIFY>(notice.Name());
    if (parsed != kNOTIFY::UpdateMap)
        return;
    // The chapter is looked up anew from the current episode, so the map can change to another
    // chapter here.
    UpdateMapUI(TableManager::Instance().GetChapterDataByCurrentEpisodeIndex());
    Show();
}

void UIChapterMap::ReceiveObject(engine::EnumValue message, Varnock::SBehaviour* obj)
{
    if (engine::EnumParse<kNOTIFY>(message.Name()) != kNOTIFY::EnterSlot)
        return;
    // An object that is not a chapter slot, or a null one, casts to null and is ignored.
    if (auto* slot = dynamic_cast<UIChapterBaseSlot*>(obj))
        UpdateScrollRectPosition(slot);
}

void UIChapterMap::OnEscapeEvent()
{
    SUI::OnEscapeEvent();
    Varnock::SoundManager::Instance().PlayEffect(kSFX::CANCEL, 1);
    // The nodes and the start marker are pooled objects parented under the map, so they are
    // disposed of before the map is destroyed.
    Varnock::GameManager::DisposeObjectList(&m_ListOfChapterBaseSlot);
    if (UIChapterStartSlot* start = m_StartSlot.Get())
        start->DisposeObject();
    m_StartSlot = {};
    UIInstanceManager::Instance().Destroy<UIChapterMap>();
}
