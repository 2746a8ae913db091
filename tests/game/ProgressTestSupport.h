#pragma once

#include "tests/game/SaveTestSupport.h"
#include "tests/game/ServiceTestSupport.h"
#include "tests/game/TableTestSupport.h"

#include "game/manager/DataManager.h"
#include "game/manager/TableManager.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <vector>

namespace progress_testing {

using namespace save_testing;
using Enter = DataManager::kSTORY_ENTER_TYPE;

// One explored episode of a hand-made save.
struct Episode {
    Episode(int index_, int pre_ = 0, std::vector<int> next_ = {}, bool cleared_ = true)
        : index(index_)
        , pre(pre_)
        , next(std::move(next_))
        , cleared(cleared_)
    {
    }

    int index;
    int pre;
    std::vector<int> next;
    bool cleared;
};

// A save holding exactly these episodes (entered, cleared unless said), the route and the current episode.
inline UserData SaveOf(std::initializer_list<Episode> episodes, std::vector<int> route = {}, int current = 0)
{
    UserData data;
    data.CHAPTER_DATA.emplace_back(1, true);
    for (auto const& e : episodes) {
        UserStoryEpisodeData record;
        record.INDEX = e.index;
        record.PRE_INDEX = e.pre;
        record.NEXT_INDEX = e.next;
        record.ENTER_DT = 1700000000000;
        record.CLEAR_DT = e.cleared ? 1700000000500 : 0;
        data.STORY_DATA.EPISODE_DATA.push_back(record);
        if (e.index == current)
            data.STORY_DATA.CURRENT_EPISODE = record;
    }
    data.STORY_DATA.CURRENT_ROUTE = std::move(route);
    return data;
}

// A loaded save and the tables of a fixture folder (or of the demo story), with the recording stand-ins
// for the story player and the attribution service.
class ProgressTest : public ::testing::Test {
protected:
    testing_support::TestRuntime m_Runtime;
    DataManager& m_Data { DataManager::Instance() };
    TableManager& m_Tables { TableManager::Instance() };
    RecordingProgressStory* m_Story { nullptr };
    std::shared_ptr<std::vector<std::string>> m_SentAttribution;

    // The attribution events the rules sent or queued, by name.
    std::vector<std::string> AttributionEvents() const { return service_testing::AttributionEvents(*m_SentAttribution); }

    void SetUp() override
    {
        auto files = table_test::InstallScriptFiles();
        files->AddFolder(std::filesystem::path(CINESTORY_TEST_RESOURCE_DIR) / "Fixtures" / "Progress");
        m_Tables.LoadDefaultBundles();
        Start();
    }

    // Plays an episode to its end from the current one, as the story player does: entered by continuing,
    // cleared with the episode it leads to (none at a chapter's end).
    void Play(int index, int next)
    {
        if (m_Data.GetCurrentEpisodeData().INDEX != index)
            m_Data.SetEnterStory(index, Enter::Auto);
        if (next != 0)
            m_Data.SetClearStory(index, next);
        else
            m_Data.SetClearStory(index);
    }

    void Start()
    {
        auto story = std::make_unique<RecordingProgressStory>();
        m_Story = story.get();
        m_Data.SetProgressStory(std::move(story));
        m_SentAttribution = service_testing::RecordAttribution();
        AttributionManager::Instance().Initialization();
        m_Data.InstallTableProgress();
        ASSERT_TRUE(Load(m_Data).completed);
        ASSERT_TRUE(m_Data.HasUserData());
    }

    void Use(UserData save)
    {
        m_Data.SetUserSave(std::move(save));
        Written();
    }

    UserData& Save() { return *m_Data.GetUserData(); }

    // The save file once every save handed in so far is on the disk.
    UserData Written()
    {
        EXPECT_TRUE(m_Data.WaitForSaves(testing_support::kTHREAD_WAIT));
        m_Runtime.Step();
        return ReadSave(MainPath()).value_or(UserData {});
    }

    // Marks the memory copy with a found object, which no save of its own writes; a file that then holds it
    // was written by the operation under test.
    void MarkUnsaved(int objectIndex) { ASSERT_TRUE(m_Data.SetObjectFind(objectIndex)); }
    bool SavedSinceMark(int objectIndex)
    {
        auto const file = Written().OBJECT_DATA;
        return std::find(file.begin(), file.end(), objectIndex) != file.end();
    }
};

}
