#pragma once

#include "game/data/table/AchieveData.h"
#include "game/data/table/AlbumData.h"
#include "game/data/table/ChapterDetailSeqData.h"
#include "game/data/table/ChapterIndividualSeqData.h"
#include "game/data/table/ChapterPositionData.h"
#include "game/data/table/ChapterRewardData.h"
#include "game/data/table/ChapterSeqData.h"
#include "game/data/table/ChatListData.h"
#include "game/data/table/ChatScriptData.h"
#include "game/data/table/ChatSelectData.h"
#include "game/data/table/EndingData.h"
#include "game/data/table/ITableProgress.h"
#include "game/data/table/IndexData.h"
#include "game/data/table/ObjectData.h"
#include "game/data/table/ObjectPositionData.h"
#include "game/data/table/ProfileData.h"
#include "game/data/table/RankingData.h"
#include "game/data/table/SelectData.h"

#include "framework/object/SingletonGameObject.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The story's content tables from the scripts bundle, held for the whole run and answered by linear lookups
// in table order. A single row that is not there comes back as a fresh empty row (or nothing, where a
// caller must tell the difference), a list as an empty list; lookups never fail.
class TableManager : public Varnock::SingletonGameObject<TableManager> {
public:
    TableManager();

    // Reads every table in its fixed order. Chapter nodes and maps, search positions and chat lines are read
    // once per chapter, object and character; a later load replaces only the plain lists.
    void LoadDefaultBundles();
    void LoadDefaultStoryTableData();
    void LoadObjectData();
    void LoadChatData();

    // The progress the table rules read; NoTableProgress until the game installs its own.
    ITableProgress const& GetProgress() const { return *m_Progress; }
    void SetProgress(std::unique_ptr<ITableProgress> progress);

    static int GetChapterIndexByEpisodeIndex(int episodeIndex) { return episodeIndex / 10000; }
    static int GetChapterFirstEpisodeIndex(int chapterIndex);
    static std::string GetChapterSeqPath(int chapterIndex);
    static std::string GetChapterMapPath(int chapterIndex);
    static std::string GetObjectPositionKey(int objectIndex);

    ChapterSeqData GetChapterSeqData(int chapterIndex) const;
    ChapterSeqData GetChapterDataByCurrentEpisodeIndex() const;
    std::vector<ChapterSeqData> GetChapterSeqDataList(ChapterSeqData::kTYPE type) const;
    std::vector<std::unique_ptr<ChapterDetailSeqData>> const& GetChapterDetailSeqList() const { return m_ListOfChapterDetailSeqData; }
    // The stored node list; it stays valid for the run, since a chapter once read is never replaced.
    std::vector<ChapterIndividualSeqData> const& GetChapterIndividualSeqDataList(int chapterIndex) const;
    std::vector<ChapterIndividualSeqData> GetChapterIndividualSeqDataList(int chapterIndex, std::vector<IndexData> const& indices) const;
    ChapterIndividualSeqData GetChapterIndividualSeqData(int chapterIndex, int index) const;
    ChapterIndividualSeqData GetChapterIndividualSeqDataByCurrentEpisodeIndex() const;
    std::vector<ChapterIndividualSeqData> GetChapterEpilougeSeqData(int chapterIndex) const;
    int GetChapterEpilougeNumber(int chapterIndex) const;
    std::vector<ChapterPositionData> GetChapterPositionDataList(int chapterIndex) const;
    ChapterPositionData GetChapterPositionData(int chapterIndex, int episodeIndex) const;

    std::vector<SelectData> GetSelectDataListByGroupCode(int groupCode) const;
    SelectData GetSelectDataByEpisodeIndex(int episodeIndex) const;
    std::vector<SelectData> GetSameGroupListByNextEpisode(int episodeIndex) const;
    std::vector<RewardData> GetFavorRewardData(int episodeIndex) const;

    std::vector<ObjectData> GetObjectDataList(int episodeIndex) const;
    std::vector<ObjectData> const& GetObjectDataList() const { return m_ListOfObjectData; }
    ObjectData GetObjectData(int index) const;
    std::vector<ObjectPositionData> GetObjectPositionData(int objectIndex) const;
    NextActionData GetNextActionData(int objectIndex, int nextIndex) const;

    ChatListData GetChatListData(int episodeIndex) const;
    // The character's lines of this episode, and the lines it already showed in earlier episodes on the
    // current route, without their system lines.
    std::vector<ChatScriptData> GetChatScriptDataList(int charIndex, int episodeIndex) const;
    std::vector<ChatSelectData> GetChatSelectDataList(int groupCode) const;

    ProfileData GetProfileData(int charIndex) const;
    bool IsNewAlbumCutSceneByCharacter(int charIndex) const;
    bool IsNewAlbume() const;
    std::vector<AlbumData> GetAlbumDatas(int charIndex) const;
    std::optional<AlbumData> GetAlbumData(int index) const;
    std::optional<AlbumData> GetAlbumData(int charIndex, int index) const;
    std::vector<AchieveData> const& GetAchieveDatas() const { return m_ListOfAchieveData; }
    std::optional<AchieveData> GetAchieveData(std::string_view achievementID) const;
    RankingData GetRankingData(int charIndex) const;
    std::optional<ChapterRewardData> GetChapterRewardData(int index) const;
    std::vector<ChapterRewardData> GetChapterRewardDatas(int chapterIndex) const;
    std::vector<ChapterRewardData> const& GetChapterRewardDatas() const { return m_ListOfChapterRewardData; }
    EndingData GetEndingData(int index) const;



private:
    ChapterDetailSeqData const* FindChapterDetail(int chapterIndex) const;
    SelectData const* FindSelectLeadingTo(int episodeIndex) const;

    std::unique_ptr<ITableProgress> m_Progress;

    std::vector<ChapterSeqData> m_ListOfChapterSeqData;
    // Owned one by one so that a chapter's node list keeps its address while later chapters are appended.
    std::vector<std::unique_ptr<ChapterDetailSeqData>> m_ListOfChapterDetailSeqData;
    std::vector<SelectData> m_ListOfSelectData;
    std::vector<ObjectData> m_ListOfObjectData;
    std::map<std::string, std::vector<ObjectPositionData>> m_DicOfObjectPositionData;
    std::vector<ChatListData> m_ListOfChatListData;
    std::map<int, std::vector<ChatScriptData>> m_DicOfChatScriptData;
    std::vector<ChatSelectData> m_ListOfChatSelectData;
    std::vector<ProfileData> m_ListOfProfileData;
    std::vector<AlbumData> m_ListOfAlbumData;
    std::vector<AchieveData> m_ListOfAchieveData;
    std::vector<RankingData> m_ListOfRankingData;
    std::vector<ChapterRewardData> m_ListOfChapterRewardData;
    std::vector<EndingData> m_ListOfEndingData;
};
