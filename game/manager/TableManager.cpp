/*
 * Reads the story's tables from the scripts bundle and answers queries on them with two scans:
 * First points at the first matching row, Where copies the matching ones. The load methods have to
 * run before the queries, which find nothing in empty tables. Rules that depend on how far the
 * player has come ask m_Progress, which the constructor and SetProgress keep non-null. Chapter
 * nodes, search positions and chat lines are kept across loads, while the plain lists are assigned
 * anew.
 */
#include "game/manager/TableManager.h"

#include "game/constants/Constants.h"
#include "game/constants/SharedEnums.h"

#include "framework/util/UtilManager.h"

#include <algorithm>
#include <set>

namespace {

// "{0:00}": at least two digits.
std::string TwoDigits(int number)
{
    // Widened before the sign is dropped, because the lowest int has no positive counterpart in
    // int. The padding counts digits without the sign: 7 gives "07", -5 gives "-05" and 123 stays
    // "123".
    std::string digits = std::to_string(number < 0 ? -static_cast<long long>(number) : number);
    if (digits.size() < 2)
        digits.insert(0, 2 - digits.size(), '0');
    return number < 0 ? "-" + digits : digits;
}

// The row type T decides how the text is parsed; the bundle is the scripts bundle for each table.
template<typename T>
std::vector<T> ReadTable(std::string_view path)
{
    return Varnock::UtilManager::ParseToBundleJson<T>(kBUNDLE::Scripts, path);
}

template<typename T, typename Match>
std::vector<T> Where(std::vector<T> const& rows, Match match)
{
    std::vector<T> found;
    std::copy_if(rows.begin(), rows.end(), std::back_inserter(found), match);
    return found;
}

// The pointer leads into rows itself and is null on a miss. It holds until that vector is assigned
// again or changed, so the public methods copy the row before they return it.
template<typename T, typename Match>
T const* First(std::vector<T> const& rows, Match match)
{
    auto it = std::find_if(rows.begin(), rows.end(), match);
    return it == rows.end() ? nullptr : &*it;
}

}

// Starting with NoTableProgress lets the queries use m_Progress without a null check, even before
// the game has installed its own progress.
TableManager::TableManager()
    : m_Progress(std::make_unique<NoTableProgress>())
{
}

// Passing null goes back to NoTableProgress instead of leaving the pointer empty. The former
// progress is destroyed here, so a reference taken from GetProgress earlier must not be used
// afterwards.
void TableManager::SetProgress(std::unique_ptr<ITableProgress> progress)
{
    m_Progress = progress ? std::move(progress) : std::make_unique<NoTableProgress>();
}

int TableManager::GetChapterFirstEpisodeIndex(int chapterIndex)
{
    static constexpr int kFIRST_INDICES[] { Constants::CHPATER1_FIRST_INDEX, Constants::CHPATER2_FIRST_INDEX,
        Constants::CHPATER3_FIRST_INDEX, Constants::CHPATER4_FIRST_INDEX, Constants::CHPATER5_FIRST_INDEX,
        Constants::CHPATER6_FIRST_INDEX, Constants::CHPATER7_FIRST_INDEX, Constants::CHPATER8_FIRST_INDEX,
        Constants::CHPATER9_FIRST_INDEX, Constants::CHPATER10_FIRST_INDEX, Constants::CHPATER11_FIRST_INDEX };
    // Chapters count from 1 and the array from 0, so chapter 1 reads element 0 and chapter 11
    // element 10. The limit has to grow together with the array; outside it the answer is 0, which
    // stands for no episode.
    if (chapterIndex < 1 || chapterIndex > 11)
        return 0;
    return kFIRST_INDICES[chapterIndex - 1];
}

std::string TableManager::GetChapterSeqPath(int chapterIndex)
{
    // Chapter 3 gives "Scripts/Chapter/CHAPTER03_SEQ". The map path below has an underscore before
    // the number instead, "Scripts/Map/CHAPTER_03", so the two patterns are not interchangeable.
    return "Scripts/Chapter/CHAPTER" + TwoDigits(chapterIndex) + "_SEQ";
}

std::string TableManager::GetChapterMapPath(int chapterIndex)
{
    return "Scripts/Map/CHAPTER_" + TwoDigits(chapterIndex);
}

std::string TableManager::GetObjectPositionKey(int objectIndex)
{
    // Serves both as the key in m_DicOfObjectPositionData and as the file name under
    // Scripts/ObjectPos, so a change here affects loading and lookup alike.
    return "OBJECT_" + std::to_string(objectIndex);
}

// A second call assigns the plain lists again, which ends the life of rows that First or the
// reference getters gave out before. References into the chapter details are not affected.
void TableManager::LoadDefaultBundles()
{
    LoadDefaultStoryTableData();
    LoadObjectData();
    LoadChatData();
    m_ListOfProfileData = ReadTable<ProfileData>("Scripts/PROFILE");
    m_ListOfAlbumData = ReadTable<AlbumData>("Scripts/ALBUM");
    m_ListOfAchieveData = ReadTable<AchieveData>("Scripts/ACHIEVEMENT");
    m_ListOfRankingData = ReadTable<RankingData>("Scripts/RANKING");
    m_ListOfChapterRewardData = ReadTable<ChapterRewardData>("Scripts/CHAPTER_REWARD");
    m_ListOfEndingData = ReadTable<EndingData>("Scripts/ENDING");
}

void TableManager::LoadDefaultStoryTableData()
{
    // The chapter list comes first because the loop below takes from it which node and map tables
    // to read.
    m_ListOfChapterSeqData = ReadTable<ChapterSeqData>("Scripts/Chapter/CHAPTER_SEQ");
    m_ListOfSelectData = ReadTable<SelectData>("Scripts/SELECT_EPISODE");
    for (auto const& chapter : m_ListOfChapterSeqData) {
        // A chapter that is already held is skipped, whether from an earlier load or from a
        // repeated row. Replacing it would destroy rows that StoryNode handles still point at
        // without owning them.
        if (FindChapterDetail(chapter.INDEX))
            continue;
        auto nodes = ReadTable<ChapterIndividualSeqData>(GetChapterSeqPath(chapter.INDEX));
        auto positions = ReadTable<ChapterPositionData>(GetChapterMapPath(chapter.INDEX));
        m_ListOfChapterDetailSeqData.push_back(std::make_unique<ChapterDetailSeqData>(chapter.INDEX, std::move(nodes), std::move(positions)));
    }
}

void TableManager::LoadObjectData()
{
    m_ListOfObjectData = ReadTable<ObjectData>("Scripts/OBJECT");
    for (auto const& object : m_ListOfObjectData) {
        std::string key = GetObjectPositionKey(object.INDEX);
        // Object rows that share an INDEX, and objects known from an earlier load, do not read
        // their position table a second time.
        if (m_DicOfObjectPositionData.contains(key))
            continue;
        // The path is built from key before key is moved into the map; the other way round the
        // path would lose its file name.
        auto positions = ReadTable<ObjectPositionData>("Scripts/ObjectPos/" + key);
        m_DicOfObjectPositionData.emplace(std::move(key), std::move(positions));
    }
}

void TableManager::LoadChatData()
{
    m_ListOfChatListData = ReadTable<ChatListData>("Scripts/CHAT_LIST");
    m_ListOfChatSelectData = ReadTable<ChatSelectData>("Scripts/SELECT_CHAT");
    // One character can appear in several chat rows. The set handles each character once in this
    // load, while the map check below covers what earlier loads have read.
    std::set<int> seen;
    for (auto const& row : m_ListOfChatListData) {
        for (auto const& character : row.CHARACTER) {
            if (!seen.insert(character.INDEX).second)
                continue;
            // A character read by an earlier load keeps its lines; one that a newer bundle added is read now.
            if (m_DicOfChatScriptData.contains(character.INDEX))
                continue;
            m_DicOfChatScriptData.emplace(character.INDEX,
                ReadTable<ChatScriptData>("Scripts/Chat/CHAT_SCRIPT_" + std::to_string(character.INDEX)));
        }
    }
}

// Null means that the chapter has not been loaded; the callers turn that into an empty list or a
// default position.
ChapterDetailSeqData const* TableManager::FindChapterDetail(int chapterIndex) const
{
    for (auto const& detail : m_ListOfChapterDetailSeqData)
        if (detail->CHAPTER == chapterIndex)
            return detail.get();
    return nullptr;
}

ChapterSeqData TableManager::GetChapterSeqData(int chapterIndex) const
{
    auto const* row = First(m_ListOfChapterSeqData, [&](ChapterSeqData const& r) { return r.INDEX == chapterIndex; });
    return row ? *row : ChapterSeqData {};
}

ChapterSeqData TableManager::GetChapterDataByCurrentEpisodeIndex() const
{
    // With a current episode of 20015 this asks for chapter 2, since the chapter is the episode
    // index divided by 10000.
    return GetChapterSeqData(GetChapterIndexByEpisodeIndex(m_Progress->GetCurrentEpisodeIndex()));
}

std::vector<ChapterSeqData> TableManager::GetChapterSeqDataList(ChapterSeqData::kTYPE type) const
{
    // NONE works as "no filter" and gives the whole table, not the rows whose type is NONE.
    if (type == ChapterSeqData::kTYPE::NONE)
        return m_ListOfChapterSeqData;
    return Where(m_ListOfChapterSeqData, [&](ChapterSeqData const& r) { return r.TYPE == type; });
}

std::vector<ChapterIndividualSeqData> const& TableManager::GetChapterIndividualSeqDataList(int chapterIndex) const
{
    // The method returns a reference, so a miss needs an empty list that outlives the call; a
    // local vector would leave the caller with a dangling reference.
    static std::vector<ChapterIndividualSeqData> const kNONE;
    auto const* detail = FindChapterDetail(chapterIndex);
    return detail ? detail->SEQ_DATA : kNONE;
}

std::vector<ChapterIndividualSeqData> TableManager::GetChapterIndividualSeqDataList(int chapterIndex, std::vector<IndexData> const& indices) const
{
    auto const& nodes = GetChapterIndividualSeqDataList(chapterIndex);
    std::vector<ChapterIndividualSeqData> found;
    // The result follows the order of indices and not that of the table, and an index named twice
    // yields two copies. As copies, these rows have other addresses than the stored ones, so code
    // that compares nodes by identity has to use StoryNodes::GetList.
    for (auto const& index : indices)
        if (auto const* node = First(nodes, [&](ChapterIndividualSeqData const& n) { return n.INDEX == index.INDEX; }))
            found.push_back(*node);
    return found;
}

ChapterIndividualSeqData TableManager::GetChapterIndividualSeqData(int chapterIndex, int index) const
{
    auto const* node = First(GetChapterIndividualSeqDataList(chapterIndex), [&](ChapterIndividualSeqData const& n) { return n.INDEX == index; });
    return node ? *node : ChapterIndividualSeqData {};
}

ChapterIndividualSeqData TableManager::GetChapterIndividualSeqDataByCurrentEpisodeIndex() const
{
    int const current = m_Progress->GetCurrentEpisodeIndex();
    // The episode index is at the same time the node's INDEX within its chapter: episode 20015 is
    // node 20015 of chapter 2.
    return GetChapterIndividualSeqData(GetChapterIndexByEpisodeIndex(current), current);
}

std::vector<ChapterIndividualSeqData> TableManager::GetChapterEpilougeSeqData(int chapterIndex) const
{
    return Where(GetChapterIndividualSeqDataList(chapterIndex),
        [](ChapterIndividualSeqData const& n) { return n.TYPE == ChapterIndividualSeqData::kTYPE::Epilogue; });
}

int TableManager::GetChapterEpilougeNumber(int chapterIndex) const
{
    auto const& nodes = GetChapterIndividualSeqDataList(chapterIndex);
    // Counts in place by the same test as GetChapterEpilougeSeqData, so the number equals the size
    // of that list without copying the nodes.
    return static_cast<int>(std::count_if(nodes.begin(), nodes.end(),
        [](ChapterIndividualSeqData const& n) { return n.TYPE == ChapterIndividualSeqData::kTYPE::Epilogue; }));
}

std::vector<ChapterPositionData> TableManager::GetChapterPositionDataList(int chapterIndex) const
{
    auto const* detail = FindChapterDetail(chapterIndex);
    return detail ? detail->POSITION_DATA : std::vector<ChapterPositionData> {};
}

ChapterPositionData TableManager::GetChapterPositionData(int chapterIndex, int episodeIndex) const
{
    if (auto const* detail = FindChapterDetail(chapterIndex))
        if (auto const* position = First(detail->POSITION_DATA, [&](ChapterPositionData const& p) { return p.INDEX == episodeIndex; }))
            return *position;
    // An unknown chapter and a chapter without this episode end alike, in a position of zeros with
    // the type Nomal.
    return ChapterPositionData(0, 0, 0, ChapterIndividualSeqData::kTYPE::Nomal);
}

std::vector<SelectData> TableManager::GetSelectDataListByGroupCode(int groupCode) const
{
    return Where(m_ListOfSelectData, [&](SelectData const& r) { return r.GROUP_CODE == groupCode; });
}

SelectData const* TableManager::FindSelectLeadingTo(int episodeIndex) const
{
    // Favor-exception rows have NEXT_EPISODE_INDEX 0; episode 0 is "no episode", and no choice leads there.
    if (episodeIndex == 0)
        return nullptr;
    // Looks backwards, from an episode to the choice that leads there. When several choices lead
    // to the same episode, the first in table order decides, and with it the group that
    // GetSameGroupListByNextEpisode returns.
    return First(m_ListOfSelectData, [&](SelectData const& r) { return r.NEXT_EPISODE_INDEX == episodeIndex; });
}

SelectData TableManager::GetSelectDataByEpisodeIndex(int episodeIndex) const
{
    auto const* row = FindSelectLeadingTo(episodeIndex);
    return row ? *row : SelectData {};
}

std::vector<SelectData> TableManager::GetSameGroupListByNextEpisode(int episodeIndex) const
{
    auto const* row = FindSelectLeadingTo(episodeIndex);
    // The group includes the row that was found, so the result is the full set of choices offered
    // together and not just the alternatives.
    return row ? GetSelectDataListByGroupCode(row->GROUP_CODE) : std::vector<SelectData> {};
}

std::vector<RewardData> TableManager::GetFavorRewardData(int episodeIndex) const
{
    // A choice leading to the episode takes precedence: its rewards are returned even when that
    // list is empty, and the exception rows are then not looked at.
    if (auto const* row = FindSelectLeadingTo(episodeIndex))
        return row->REWARD;
    // Without this stop, episode 0 would go on to match exception rows whose GROUP_CODE is 0.
    if (episodeIndex == 0)
        return {};
    // In an exception row GROUP_CODE holds the episode index itself, so for episode 20015 the row
    // sought has GROUP_CODE 20015 and passes IsExceptionFavorReward.
    auto const* exception = First(m_ListOfSelectData,
        [&](SelectData const& r) { return r.GROUP_CODE == episodeIndex && r.IsExceptionFavorReward(); });
    return exception ? exception->REWARD : std::vector<RewardData> {};
}

std::vector<ObjectData> TableManager::GetObjectDataList(int episodeIndex) const
{
    return Where(m_ListOfObjectData, [&](ObjectData const& r) { return r.EPISODE_INDEX == episodeIndex; });
}

ObjectData TableManager::GetObjectData(int index) const
{
    auto const* row = First(m_ListOfObjectData, [&](ObjectData const& r) { return r.INDEX == index; });
    return row ? *row : ObjectData {};
}

std::vector<ObjectPositionData> TableManager::GetObjectPositionData(int objectIndex) const
{
    // Uses find because operator[] would add an empty entry for an unknown object, and is not
    // available on a const map anyway.
    auto it = m_DicOfObjectPositionData.find(GetObjectPositionKey(objectIndex));
    return it == m_DicOfObjectPositionData.end() ? std::vector<ObjectPositionData> {} : it->second;
}

NextActionData TableManager::GetNextActionData(int objectIndex, int nextIndex) const
{
    auto const* row = First(m_ListOfObjectData, [&](ObjectData const& r) { return r.INDEX == objectIndex; });
    // Only an unknown object is handled here; an unknown nextIndex is left to the object's own
    // method.
    return row ? row->GetNextActionData(nextIndex) : NextActionData {};
}

ChatListData TableManager::GetChatListData(int episodeIndex) const
{
    auto const* row = First(m_ListOfChatListData, [&](ChatListData const& r) { return r.EPISODE_INDEX == episodeIndex; });
    return row ? *row : ChatListData {};
}

std::vector<ChatScriptData> TableManager::GetChatScriptDataList(int charIndex, int episodeIndex) const
{
    auto it = m_DicOfChatScriptData.find(charIndex);
    if (it == m_DicOfChatScriptData.end())
        return {};
    // For episode 20015, a line of 20015 is kept whatever its type. A line of 20010 must not be a
    // System line, must lie on the current route and must be recorded for this character. Episode
    // numbers are not compared to find out what came earlier; m_Progress decides that. The kept
    // lines stay in table order.
    return Where(it->second, [&](ChatScriptData const& line) {
        if (line.EPISODE_INDEX == episodeIndex)
            return true;
        return line.TYPE != ChatScriptData::kTYPE::System && m_Progress->IsOnCurrentRoute(line.EPISODE_INDEX)
            && m_Progress->IsIncludeChatData(charIndex, line.EPISODE_INDEX, line.INDEX);
    });
}

std::vector<ChatSelectData> TableManager::GetChatSelectDataList(int groupCode) const
{
    return Where(m_ListOfChatSelectData, [&](ChatSelectData const& r) { return r.GROUP_CODE == groupCode; });
}

ProfileData TableManager::GetProfileData(int charIndex) const
{
    auto const* row = First(m_ListOfProfileData, [&](ProfileData const& r) { return r.CHAR_CODE == charIndex; });
    return row ? *row : ProfileData {};
}

bool TableManager::IsNewAlbumCutSceneByCharacter(int charIndex) const
{
    // The tag is tested first, so m_Progress is asked only about pictures of this character, and
    // the search stops at the first new one.
    return std::any_of(m_ListOfAlbumData.begin(), m_ListOfAlbumData.end(),
        [&](AlbumData const& r) { return r.IsTagged(charIndex) && m_Progress->IsNewItem(r.INDEX); });
}

bool TableManager::IsNewAlbume() const
{
    return std::any_of(m_ListOfAlbumData.begin(), m_ListOfAlbumData.end(), [&](AlbumData const& r) { return m_Progress->IsNewItem(r.INDEX); });
}

std::vector<AlbumData> TableManager::GetAlbumDatas(int charIndex) const
{
    auto rows = Where(m_ListOfAlbumData, [&](AlbumData const& r) { return r.IsTagged(charIndex); });
    // Sorts by type and then by unlock index: (type 2, unlock 5), (1, 9), (1, 3) becomes (1, 3),
    // (1, 9), (2, 5). Rows equal in both keep their table order because the sort is stable.
    std::stable_sort(rows.begin(), rows.end(), [](AlbumData const& a, AlbumData const& b) {
        return a.TYPE != b.TYPE ? a.TYPE < b.TYPE : a.UNLOCK_INDEX < b.UNLOCK_INDEX;
    });
    return rows;
}

std::optional<AlbumData> TableManager::GetAlbumData(int index) const
{
    auto const* row = First(m_ListOfAlbumData, [&](AlbumData const& r) { return r.INDEX == index; });
    return row ? std::optional<AlbumData>(*row) : std::nullopt;
}

std::optional<AlbumData> TableManager::GetAlbumData(int charIndex, int index) const
{
    // Both conditions must hold, so the index of a picture that is not tagged with this character
    // gives nothing, although the lookup by index alone would find it.
    auto const* row = First(m_ListOfAlbumData, [&](AlbumData const& r) { return r.IsTagged(charIndex) && r.INDEX == index; });
    return row ? std::optional<AlbumData>(*row) : std::nullopt;
}

std::optional<AchieveData> TableManager::GetAchieveData(std::string_view achievementID) const
{
    // Achievements are keyed by text, so this INDEX is compared as a string, unlike the numeric
    // one of the other tables.
    auto const* row = First(m_ListOfAchieveData, [&](AchieveData const& r) { return r.INDEX == achievementID; });
    return row ? std::optional<AchieveData>(*row) : std::nullopt;
}

RankingData TableManager::GetRankingData(int charIndex) const
{
    auto const* row = First(m_ListOfRankingData, [&](RankingData const& r) { return r.CHAR_CODE == charIndex; });
    // Unlike the optional getters around it, this one does not report a miss separately: the
    // caller gets a default row.
    return row ? *row : RankingData {};
}

std::optional<ChapterRewardData> TableManager::GetChapterRewardData(int index) const
{
    auto const* row = First(m_ListOfChapterRewardData, [&](ChapterRewardData const& r) { return r.INDEX == index; });
    return row ? std::optional<ChapterRewardData>(*row) : std::nullopt;
}

std::vector<ChapterRewardData> TableManager::GetChapterRewardDatas(int chapterIndex) const
{
    return Where(m_ListOfChapterRewardData, [&](ChapterRewardData const& r) { return r.CHAPTER_INDEX == chapterIndex; });
}

EndingData TableManager::GetEndingData(int index) const
{
    auto const* row = First(m_ListOfEndingData, [&](EndingData const& r) { return r.INDEX == index; });
    return row ? *row : EndingData {};
}
