/*
 * Answers questions about the player's progress and applies changes to it, all on the one record
 * that holds episodes, route, chapters, items and chat lines. Before the save is loaded the
 * lookups simply find nothing. A change finds or creates its entry, edits it in place and queues a
 * write of the save; found objects are the exception and wait for the next write. An episode is
 * first entered, which may alter the route, and then cleared, which stamps it, refreshes the
 * CURRENT_EPISODE copy and grants its rewards. Static data comes from the tables, which read this
 * record back through the progress object installed here.
 */
#include "game/manager/DataManager.h"

#include "game/data/RecordLookup.h"
#include "game/data/RouteRules.h"

#include "game/constants/Constants.h"
#include "game/constants/SharedEnums.h"
#include "game/manager/DataManagerTableProgress.h"
#include "game/manager/TableManager.h"
#include "game/services/AttributionManager.h"

#include <algorithm>
#include <set>
#include <utility>

namespace {

using kNODE_TYPE = ChapterIndividualSeqData::kTYPE;

using RecordLookup::Contains;

// Gives the favor queries something to refer to before the save is loaded; being static, it
// outlives the reference.
std::vector<int> const& EmptyList()
{
    static std::vector<int> const empty;
    return empty;
}

// The chapter is derived from the episode index, so callers need only the episode. An INDEX of 0
// in the result is treated as no such row.
ChapterIndividualSeqData EpisodeRow(int episodeIndex)
{
    return TableManager::Instance().GetChapterIndividualSeqData(TableManager::GetChapterIndexByEpisodeIndex(episodeIndex), episodeIndex);
}

// Cleared nodes of a chapter that pass the filter.
template<typename Filter>
int CountCleared(DataManager const& data, int chapterIndex, Filter filter)
{
    int count = 0;
    for (auto const& row : TableManager::Instance().GetChapterIndividualSeqDataList(chapterIndex))
        if (filter(row.TYPE) && data.IsClearEpisodeData(row.INDEX))
            ++count;
    return count;
}

// Covers the chapters in the detail list and stops at the first matching node that is not cleared.
// When no node matches the filter, the answer is true.
template<typename Filter>
bool AllLoadedCleared(DataManager const& data, Filter filter)
{
    for (auto const& chapter : TableManager::Instance().GetChapterDetailSeqList())
        for (auto const& row : chapter->SEQ_DATA)
            if (filter(row.TYPE) && !data.IsClearEpisodeData(row.INDEX))
                return false;
    return true;
}

// The cleared episodes the row of episodeIndex still needs beside the chain.
std::vector<int> MissingClearsInTables(int episodeIndex, std::vector<int> const& chain)
{
    ChapterIndividualSeqData const row = EpisodeRow(episodeIndex);
    // Nothing is missing when the row is unknown, has no conditions, or can already be entered
    // with the episodes of the chain.
    if (row.INDEX == 0 || row.IF.empty() || row.IsPossibleEnter(&chain))
        return {};
    int count = 0;
    std::vector<int> needed;
    // GetInadequate needs a count to fill, which is not used here. Conditions of other kinds are
    // passed over, because only an episode can be put on a route.
    for (auto const& condition : row.GetInadequate(count, &chain))
        if (condition.NEED_TYPE == IfData::kNEED_TYPE::ClearEpisode)
            needed.push_back(condition.NEED_INDEX);
    return needed;
}

// Choices and epilogues do not count as episodes, while endings do. The cleared count and the
// all-clear check share this filter so that they agree.
bool IsCountedEpisode(kNODE_TYPE type) { return type != kNODE_TYPE::Select && type != kNODE_TYPE::Epilogue; }

}

// ---- lookups ----

UserStoryEpisodeData* DataManager::FindEpisodeRecord(int index)
{
    // as_const picks the const overload; without it the method would call itself forever. Casting
    // const away is allowed because the record itself is not const.
    return const_cast<UserStoryEpisodeData*>(std::as_const(*this).FindEpisodeRecord(index));
}

// Null means either no save or no record of that index. The pointer leads into the episode vector
// and is stale once a record is added or removed.
UserStoryEpisodeData const* DataManager::FindEpisodeRecord(int index) const
{
    return m_UserData ? RecordLookup::FindEpisode(m_UserData->STORY_DATA.EPISODE_DATA, index) : nullptr;
}

std::vector<UserStoryEpisodeData> const& DataManager::Episodes() const
{
    static std::vector<UserStoryEpisodeData> const none;
    return m_UserData ? m_UserData->STORY_DATA.EPISODE_DATA : none;
}

UserChapterData* DataManager::FindChapter(int chapterIndex)
{
    return const_cast<UserChapterData*>(std::as_const(*this).FindChapter(chapterIndex));
}

// Null for a chapter that has no record yet as well as before the load. Adding a chapter makes
// earlier pointers stale.
UserChapterData const* DataManager::FindChapter(int chapterIndex) const
{
    if (!m_UserData)
        return nullptr;
    auto const& chapters = m_UserData->CHAPTER_DATA;
    auto it = std::find_if(chapters.begin(), chapters.end(), [chapterIndex](auto const& c) { return c.CHAPTER_INDEX == chapterIndex; });
    return it == chapters.end() ? nullptr : &*it;
}

UserItemData* DataManager::FindItem(int itemCode)
{
    return const_cast<UserItemData*>(std::as_const(*this).FindItem(itemCode));
}

// A found record does not mean that the item is owned: its quantity may have gone down to 0 while
// the record stays for the spent total.
UserItemData const* DataManager::FindItem(int itemCode) const
{
    if (!m_UserData)
        return nullptr;
    auto const& items = m_UserData->ITEM_DATA;
    auto it = std::find_if(items.begin(), items.end(), [itemCode](auto const& i) { return i.ITEM_CODE == itemCode; });
    return it == items.end() ? nullptr : &*it;
}

// Requires a loaded save, which the callers have checked. It copies the current episode's record
// whichever episode was changed, and keeps the old copy if that record no longer exists.
void DataManager::SyncCurrentEpisode()
{
    auto& story = m_UserData->STORY_DATA;
    if (auto const* record = FindEpisodeRecord(story.CURRENT_EPISODE.INDEX))
        story.CURRENT_EPISODE = *record;
}

void DataManager::InstallTableProgress()
{
    // Initialization calls this before the save is loaded, so the table rules may ask for progress
    // while there is none yet.
    TableManager::Instance().SetProgress(std::make_unique<DataManagerTableProgress>(*this));
}

// ---- episodes, route and chapters: queries ----

UserStoryEpisodeData DataManager::GetStoryEpisodeData(int index) const
{
    // The caller gets a copy, so editing it does not reach the save; an unknown index gives a
    // default record.
    auto const* record = FindEpisodeRecord(index);
    return record ? *record : UserStoryEpisodeData {};
}

std::vector<UserStoryEpisodeData> const& DataManager::GetStoryEpisodeDataList() const
{
    static std::vector<UserStoryEpisodeData> const none;
    return m_UserData ? m_UserData->STORY_DATA.EPISODE_DATA : none;
}

// Refers to the live copy inside the save, so its content changes when another episode is entered.
UserStoryEpisodeData const& DataManager::GetCurrentEpisodeData() const
{
    static UserStoryEpisodeData const none;
    return m_UserData ? m_UserData->STORY_DATA.CURRENT_EPISODE : none;
}

// A record alone is not enough: one that was created but never entered, or was reset by the route
// repair, has a time of 0.
bool DataManager::IsEnterEpisodeData(int index) const
{
    auto const* record = FindEpisodeRecord(index);
    return record && record->ENTER_DT != 0;
}

bool DataManager::IsClearEpisodeData(int index) const
{
    auto const* record = FindEpisodeRecord(index);
    return record && record->CLEAR_DT != 0;
}

// Looks at the followers stored when the episode was cleared, over all its playthroughs, and not
// at the current route.
bool DataManager::IsPlayNextEpisodeInCurrentEpisode(int currentIndex, int nextIndex) const
{
    auto const* record = FindEpisodeRecord(currentIndex);
    return record && Contains(record->NEXT_INDEX, nextIndex);
}

bool DataManager::IsIncludeCurrentRoute(int index) const
{
    return m_UserData && Contains(m_UserData->STORY_DATA.CURRENT_ROUTE, index);
}

bool DataManager::IsIncludeCurrentRoute(int index, int nextIndex, bool isSelect) const
{
    if (!m_UserData)
        return false;
    auto const& route = m_UserData->STORY_DATA.CURRENT_ROUTE;
    auto it = std::find(route.begin(), route.end(), index);
    if (it == route.end())
        return false;
    // For the route 10, 11, 12 and index 10, a plain check compares nextIndex with 11 and one
    // across a choice compares it with 12. The bound below turns an index at the end of the route
    // into false.
    std::size_t const next = static_cast<std::size_t>(it - route.begin()) + (isSelect ? 2 : 1);
    return next < route.size() && route[next] == nextIndex;
}

std::string DataManager::GetBeforeVideoFile(ChapterIndividualSeqData const& data) const
{
    if (!m_UserData)
        return {};
    auto const& route = m_UserData->STORY_DATA.CURRENT_ROUTE;
    auto it = std::find(route.begin(), route.end(), data.INDEX);
    if (it == route.end())
        return {};
    // Stepping back before reading leaves out the episode itself, and the loop ends after the
    // first route entry was looked at. Entries without a video are passed over.
    while (it != route.begin()) {
        --it;
        ChapterIndividualSeqData const row = EpisodeRow(*it);
        if (!row.VIDEO_FILE.empty())
            return row.VIDEO_FILE;
    }
    return {};
}

bool DataManager::IsPossibleChapter(int chapterIndex) const
{
    auto const* chapter = FindChapter(chapterIndex);
    return chapter && chapter->IS_POSSIBLE_ENTER;
}

bool DataManager::IsClearChapter(int chapterIndex) const
{
    auto const* chapter = FindChapter(chapterIndex);
    return chapter && chapter->IS_CLEAR;
}

bool DataManager::IsPossibleEndingChapter() const
{
    // One open ending chapter is enough; whether it was cleared plays no part.
    auto const endings = TableManager::Instance().GetChapterSeqDataList(ChapterSeqData::kTYPE::ENDING);
    return std::any_of(endings.begin(), endings.end(), [this](auto const& row) { return IsPossibleChapter(row.INDEX); });
}

int DataManager::GetClearEpilougeNumber(int chapterIndex) const
{
    return CountCleared(*this, chapterIndex, [](kNODE_TYPE type) { return type == kNODE_TYPE::Epilogue; });
}

int DataManager::GetClearEpisodeCount(int chapterIndex) const { return CountCleared(*this, chapterIndex, IsCountedEpisode); }

bool DataManager::IsCheckEndingAllClear() const
{
    return AllLoadedCleared(*this, [](kNODE_TYPE type) { return type == kNODE_TYPE::Ending; });
}

bool DataManager::IsCheckStoryAllClear() const { return AllLoadedCleared(*this, IsCountedEpisode); }

// ---- route rebuilding ----

std::vector<int> DataManager::GetRoute(int episodeIndex, std::vector<int> temRoute) const
{
    // Episodes() is an empty list before the load, so the route rules need no check for a missing
    // save.
    return RouteRules::GetRoute(Episodes(), episodeIndex, std::move(temRoute));
}

std::vector<int> DataManager::GetFowardRoute(int startIndex, std::vector<int> const& temRoute) const
{
    return RouteRules::GetFowardRoute(Episodes(), startIndex, temRoute);
}

std::vector<int> DataManager::GetBackRoute(int startIndex, std::vector<int> mainList, std::vector<int> disList) const
{
    return RouteRules::GetBackRoute(Episodes(), startIndex, std::move(mainList), std::move(disList));
}

std::vector<int> DataManager::GetTargetRoute(int startIndex) const
{
    // The route rules are given only the save's records; entry conditions live in the tables and
    // reach them through this callback.
    return RouteRules::GetTargetRoute(Episodes(), startIndex, MissingClearsInTables);
}

// ---- episodes, route and chapters: changes ----

void DataManager::SetEnterStory(int index, kSTORY_ENTER_TYPE enterType)
{
    if (!m_UserData)
        return;
    auto& story = m_UserData->STORY_DATA;
    // The record is created before the switch, so the lookups in its cases cannot return null. It
    // starts without times and links, which the cases fill in.
    if (!FindEpisodeRecord(index)) {
        UserStoryEpisodeData record;
        record.INDEX = index;
        story.EPISODE_DATA.push_back(record);
    }
    if (index == Constants::CHPATER1_FIRST_INDEX)
        AttributionManager::Instance().Event(AttributionManager::kEVENT_NAME::PROLOGUE_START, std::nullopt, false);

    // The types differ in what they do to the route: Epilogue leaves it and the current episode
    // alone, Target replaces it with a rebuilt one, and Auto appends to it and links back to the
    // episode being left.
    switch (enterType) {
    case kSTORY_ENTER_TYPE::Epilogue:
        FindEpisodeRecord(index)->ENTER_DT = GetCurrentUtcDT();
        break;
    case kSTORY_ENTER_TYPE::Target: {
        story.CURRENT_ROUTE = GetTargetRoute(index);
        auto* record = FindEpisodeRecord(index);
        record->ENTER_DT = GetCurrentUtcDT();
        story.CURRENT_EPISODE = *record;
        break;
    }
    case kSTORY_ENTER_TYPE::Auto: {
        auto* record = FindEpisodeRecord(index);
        // Has to be read before CURRENT_EPISODE is overwritten, or the episode would name itself
        // as its predecessor. Going from 10000 to 10100 stores 10000 here, makes the route end in
        // 10000, 10100 and leaves 10100 as the current episode. The copy is taken last so that it
        // includes the link and the time.
        record->PRE_INDEX = story.CURRENT_EPISODE.INDEX;
        story.CURRENT_ROUTE.push_back(index);
        record->ENTER_DT = GetCurrentUtcDT();
        story.CURRENT_EPISODE = *record;
        break;
    }
    }
    SaveUserDataAsync();
}

// Clears an episode without noting what follows it, as the epilogues need. An index that was never
// entered has no record and is ignored; clearing again moves the time forward.
void DataManager::SetClearStory(int index)
{
    auto* record = FindEpisodeRecord(index);
    if (!record)
        return;
    record->CLEAR_DT = GetCurrentUtcDT();
    // Refreshed before the rewards, because granting an item already queues a save, which should
    // hold the new clear time in the copy as well.
    SyncCurrentEpisode();
    SetClearStoryReward(index);
    SaveUserDataAsync();
}

void DataManager::SetClearStory(int index, int nextIndex)
{
    auto* record = FindEpisodeRecord(index);
    if (!record)
        return;
    if (index == Constants::CHPATER1_FIRST_INDEX)
        AttributionManager::Instance().Event(AttributionManager::kEVENT_NAME::PROLOGUE_CLEAR, std::nullopt, false);
    record->CLEAR_DT = GetCurrentUtcDT();
    // Taking the same way again adds nothing, while another choice adds a second follower. The
    // list thus gathers the ways the player has gone from here.
    if (!Contains(record->NEXT_INDEX, nextIndex))
        record->NEXT_INDEX.push_back(nextIndex);
    SyncCurrentEpisode();
    SetClearStoryReward(index);
    SaveUserDataAsync();
}

// The owned quantity is the guard, so replaying an episode gives nothing twice as long as the item
// is still held. Each reward counts as one piece, and its INDEX serves as the item code.
void DataManager::SetClearStoryReward(int index)
{
    for (auto const& reward : EpisodeRow(index).REWARD)
        if (GetItemQty(reward.INDEX) <= 0)
            AddItemQty(reward.INDEX, 1);
}

void DataManager::SetChapterPossibleEnter(int chapterIndex)
{
    if (!m_UserData)
        return;
    auto* chapter = FindChapter(chapterIndex);
    // A chapter that has no record gets one here, opened by the line below and not cleared.
    if (!chapter)
        chapter = &m_UserData->CHAPTER_DATA.emplace_back(chapterIndex, false);
    chapter->IS_POSSIBLE_ENTER = true;
    SaveUserDataAsync();
}

void DataManager::SetChapterClear(int chapterIndex)
{
    // Unlike opening a chapter, clearing creates no record: a chapter without one is ignored. One
    // already cleared returns early, which saves a needless write.
    auto* chapter = FindChapter(chapterIndex);
    if (!chapter || chapter->IS_CLEAR)
        return;
    chapter->IS_CLEAR = true;
    SaveUserDataAsync();
}

void DataManager::CheckEpilougePopup()
{
    auto const epilogues = TableManager::Instance().GetChapterEpilougeSeqData(m_ProgressStory->GetRunningChapterIndex());
    for (auto const& row : epilogues) {
        // Epilogues already cleared are passed over, so repeated calls neither change their times
        // nor run their rewards again.
        if (!row.IsPossibleEnter() || IsClearEpisodeData(row.INDEX))
            continue;
        // The order matters: entering creates the record, and clearing does nothing without one.
        // The Epilogue type keeps the player's route and current episode as they are.
        SetEnterStory(row.INDEX, kSTORY_ENTER_TYPE::Epilogue);
        SetClearStory(row.INDEX);
    }
}

// The same two steps as in CheckEpilougePopup, but without asking whether the conditions are met
// or the epilogue was cleared before.
void DataManager::SetEpilogueData(int index)
{
    SetEnterStory(index, kSTORY_ENTER_TYPE::Epilogue);
    SetClearStory(index);
}

bool DataManager::CheatResetStory(int chapterIndex)
{
    if (!m_UserData)
        return true;
    int const first = TableManager::GetChapterFirstEpisodeIndex(chapterIndex);
    auto& story = m_UserData->STORY_DATA;
    for (auto const& row : TableManager::Instance().GetChapterIndividualSeqDataList(chapterIndex)) {
        if (!FindEpisodeRecord(row.INDEX))
            continue;
        story.CURRENT_EPISODE = GetStoryEpisodeData(first);
        // The chapter's first episode keeps its record and its times, because the line above makes
        // it the current episode.
        if (row.INDEX != first)
            std::erase_if(story.EPISODE_DATA, [&row](auto const& e) { return e.INDEX == row.INDEX; });
    }
    SaveUserDataAsync();
    return true;
}

bool DataManager::CheatAllClearStory(int chapterIndex)
{
    if (!m_UserData)
        return true;
    std::int64_t const now = GetCurrentUtcDT();
    for (auto const& row : TableManager::Instance().GetChapterIndividualSeqDataList(chapterIndex)) {
        // Looked up anew in each round, since adding a record can move the others in memory.
        auto* record = FindEpisodeRecord(row.INDEX);
        if (!record) {
            record = &m_UserData->STORY_DATA.EPISODE_DATA.emplace_back();
            record->INDEX = row.INDEX;
        }
        record->ENTER_DT = now;
        record->CLEAR_DT = now;
    }
    SyncCurrentEpisode();
    SaveUserDataAsync();
    return true;
}

// ---- favor ----

bool DataManager::IsMainCharacter(int charIndex)
{
    // Relies on the main characters having consecutive values in kCHARACTER, with both ends
    // included.
    return charIndex >= static_cast<int>(kCHARACTER::Char_Go) && charIndex <= static_cast<int>(kCHARACTER::Char_Cho);
}

// Runs through the episodes in order and keeps one total per main character. With the floor at 0,
// changes of +2, -5 and +3 give 2, 0 and 3, where a plain sum would give 0, so the order of the
// list matters. An episode listed twice counts twice, and a character whose first change is a
// decrease still gets an entry with 0.
std::vector<RewardData> DataManager::GetFavorRewardData(std::vector<int> const& routeList) const
{
    TableManager const& tables = TableManager::Instance();
    std::vector<RewardData> result;
    for (int episode : routeList) {
        for (auto const& change : tables.GetFavorRewardData(episode)) {
            if (!IsMainCharacter(change.CHAR_CODE))
                continue;
            auto it = std::find_if(result.begin(), result.end(), [&](auto const& r) { return r.CHAR_CODE == change.CHAR_CODE; });
            if (it == result.end()) {
                RewardData entry;
                entry.CHAR_CODE = change.CHAR_CODE;
                // insert returns the position of the new entry; the old iterator is invalid once
                // the vector has grown.
                it = result.insert(result.end(), entry);
            }
            // The floor applies after each change, so a decrease below 0 is partly lost.
            it->QTY = std::max(0, it->QTY + change.QTY);
        }
    }
    return result;
}

std::vector<RewardData> DataManager::GetRouteFavor() const
{
    return GetFavorRewardData(m_UserData ? m_UserData->STORY_DATA.CURRENT_ROUTE : EmptyList());
}

// The totals start from 0 at the chapter's first episode. Because of the floor, they can differ
// from the whole route's favor minus what was earned before the chapter.
std::vector<RewardData> DataManager::GetRouteFavor(int chapterInedx) const
{
    auto const& route = m_UserData ? m_UserData->STORY_DATA.CURRENT_ROUTE : EmptyList();
    auto start = std::find(route.begin(), route.end(), TableManager::GetChapterFirstEpisodeIndex(chapterInedx));
    if (start == route.end())
        return GetFavorRewardData(route);
    return GetFavorRewardData(std::vector<int>(start, route.end()));
}

// ---- items ----

void DataManager::AddItemQty(int itemCode, int qty)
{
    if (!m_UserData)
        return;
    auto* item = FindItem(itemCode);
    // Only the first copy of an item creates a record and marks it new; adding to a known item
    // leaves the mark as ShowItem set it.
    if (!item) {
        item = &m_UserData->ITEM_DATA.emplace_back();
        item->ITEM_CODE = itemCode;
        item->IS_NEW = true;
    }
    item->QTY += qty;
    SaveUserDataAsync();

    // The item is counted and its save queued before anything is shown. An album item waits in the
    // cutscene queue while a story plays and is shown directly otherwise; votes have their own
    // notice, and other items show none.
    if (TableManager::Instance().GetAlbumData(itemCode)) {
        if (m_ProgressStory->IsPlay())
            m_ProgressStory->EnqueueCutsceneQueue(itemCode);
        else
            m_ProgressStory->ShowAlbumReward(itemCode);
    } else if (itemCode == Constants::kITEM_VOTE) {
        m_ProgressStory->ShowVoteReward(qty);
    }
}

// Moves the amount from QTY to SPEND_QTY: with 5 owned and 0 spent, removing 3 leaves 2 and 3. The
// record stays even at 0, since the spent total is still needed; an item without a record is
// ignored.
void DataManager::RemoveItemQty(int itemCode, int qty)
{
    auto* item = FindItem(itemCode);
    if (!item)
        return;
    item->QTY -= qty;
    item->SPEND_QTY += qty;
    SaveUserDataAsync();
}

int DataManager::GetItemQty(int itemCode) const
{
    auto const* item = FindItem(itemCode);
    return item ? item->QTY : 0;
}

bool DataManager::HasItemQty(int itemCode, int qty) const { return GetItemQty(itemCode) >= qty; }

// Compares the total spent over time, so buying the item again does not change the answer.
bool DataManager::IsSpendItemQty(int itemCode, int qty) const
{
    auto const* item = FindItem(itemCode);
    return (item ? item->SPEND_QTY : 0) >= qty;
}

bool DataManager::IsNewItem(int itemCode) const
{
    auto const* item = FindItem(itemCode);
    return item && item->IS_NEW;
}

void DataManager::ShowItem(int itemCode)
{
    auto* item = FindItem(itemCode);
    if (!item)
        return;
    item->IS_NEW = false;
    SaveUserDataAsync();
}

// ---- chapter-map rewards ----

void DataManager::UserGetChapterReward(int chapterIndex, int index)
{
    auto* chapter = FindChapter(chapterIndex);
    // Each reward is noted once per chapter, and a chapter without a record takes none. This only
    // marks the reward as taken; no item is added here.
    if (!chapter || Contains(chapter->CHAPTER_REWARD, index))
        return;
    chapter->CHAPTER_REWARD.push_back(index);
    SaveUserDataAsync();
}

bool DataManager::IsChapterRewarded(int index) const
{
    // The reward's table row tells which chapter's record to search, so the caller needs only the
    // reward index. A reward without a row counts as not taken.
    auto const row = TableManager::Instance().GetChapterRewardData(index);
    if (!row)
        return false;
    auto const* chapter = FindChapter(row->CHAPTER_INDEX);
    return chapter && Contains(chapter->CHAPTER_REWARD, index);
}

// ---- achievements ----

bool DataManager::IsAchievement(std::string_view id) const
{
    return m_UserData && std::any_of(m_UserData->ACHIEVE_DATA.begin(), m_UserData->ACHIEVE_DATA.end(), [id](auto const& a) { return a.INDEX == id; });
}

// The first time stands: a repeated call returns before it could change the clear time or queue a
// save.
void DataManager::SetAchievement(std::string_view id)
{
    if (!m_UserData || IsAchievement(id))
        return;
    m_UserData->ACHIEVE_DATA.emplace_back(std::string(id), GetCurrentUtcDT());
    SaveUserDataAsync();
}

std::int64_t DataManager::GetCurrentUtcDT() { return RecordLookup::NowUtcMilliseconds(); }

int DataManager::GetClearAchievementCount() const { return m_UserData ? static_cast<int>(m_UserData->ACHIEVE_DATA.size()) : 0; }

// Returns 0 for an achievement that was not earned as well as before the load.
std::int64_t DataManager::GetAchievementClearDT(std::string_view id) const
{
    if (!m_UserData)
        return 0;
    for (auto const& record : m_UserData->ACHIEVE_DATA)
        if (record.INDEX == id)
            return record.CLEAR_DT;
    return 0;
}

void DataManager::CheatResetAchievement()
{
    if (!m_UserData)
        return;
    m_UserData->ACHIEVE_DATA.clear();
    SaveUserDataAsync();
}

// ---- found objects ----

bool DataManager::SetObjectFind(int index)
{
    if (!m_UserData || IsFindObject(index))
        return false;
    m_UserData->OBJECT_DATA.push_back(index);
    return true;
}

bool DataManager::IsFindObject(int index) const { return m_UserData && Contains(m_UserData->OBJECT_DATA, index); }

// What counts as found is each action's NEXT_INDEX, the same number that SetObjectFind stores. An
// object with two actions needs both, and one without actions never holds the answer back.
bool DataManager::IsCheckObjectAllFind() const
{
    for (auto const& object : TableManager::Instance().GetObjectDataList())
        for (auto const& action : object.NEXT)
            if (!IsFindObject(action.NEXT_INDEX))
                return false;
    return true;
}

// ---- chat ----

UserChatData DataManager::GetChatData(int charIndex, int episodeIndex) const
{
    // The caller gets a copy; a conversation that was never stored gives a default record.
    if (m_UserData)
        for (auto const& record : m_UserData->CHAT_DATA)
            if (record.CHAR_CODE == charIndex && record.EPISODE_INDEX == episodeIndex)
                return record;
    return {};
}

// Searches in place, which avoids copying the list as GetChatData would. SetChatData keeps one
// record per character and episode, so the first match decides.
bool DataManager::IsIncludeChatData(int charIndex, int episodeIndex, int chatIndex) const
{
    if (m_UserData)
        for (auto const& record : m_UserData->CHAT_DATA)
            if (record.CHAR_CODE == charIndex && record.EPISODE_INDEX == episodeIndex)
                return Contains(record.CHAT_LIST, chatIndex);
    return false;
}

// The list replaces the stored one and is not merged: storing 1, 2 and later 3 leaves only 3.
// Callers therefore pass all the lines that are to be kept.
void DataManager::SetChatData(int charIndex, int episodeIndex, std::vector<int> chatList)
{
    if (!m_UserData)
        return;
    auto& records = m_UserData->CHAT_DATA;
    auto it = std::find_if(records.begin(), records.end(),
        [&](auto const& r) { return r.CHAR_CODE == charIndex && r.EPISODE_INDEX == episodeIndex; });
    // The new record starts with an empty list, and insert returns its position, so both cases go
    // on with a valid iterator.
    if (it == records.end())
        it = records.insert(records.end(), UserChatData { charIndex, episodeIndex, {} });
    it->CHAT_LIST = std::move(chatList);
    SaveUserDataAsync();
}

// ---- e-mail registration ----

bool DataManager::GetIsPromotionEmailRegistered() const { return m_UserData && m_UserData->IS_PROMOTION_EMAIL_REGISTERED; }

void DataManager::SetIsPromotionEmailRegistered(bool registered)
{
    if (!m_UserData)
        return;
    m_UserData->IS_PROMOTION_EMAIL_REGISTERED = registered;
    SaveUserDataAsync();
}
