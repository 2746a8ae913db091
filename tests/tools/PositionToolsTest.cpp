/*
 * Tests the position tools, which turn the nodes under a content transform into records and a JSON
 * table, and back again. Reading the scene fills the record list and sorts the nodes, saving
 * writes that list, and loading or applying goes from records to nodes, so a moved node reaches
 * the file only after another read. The fixture's tests drive the tools directly or through a
 * session with text commands and dragging. The last test runs the tool and the pack builder as
 * programs and looks for the moved node in the game's map.
 */
#include "ChapterStagePosition.h"
#include "ObjectPosition.h"
#include "PositionHost.h"

#include "tests/tools/ToolCommand.h"
#include "tests/support/TestRuntime.h"

#include "game/constants/Constants.h"

#include "game/manager/LocalContentBundleSource.h"
#include "game/manager/TableManager.h"
#include "game/ui/map/UIChapterBaseSlot.h"
#include "game/ui/map/UIChapterMap.h"
#include "game/ui/story/UIStoryObjectSlot.h"
#include "game/ui/title/UITitle.h"

#include "framework/resource/ResourceManager.h"
#include "framework/ui/UIInstanceManager.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/PointerEventData.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using kTYPE = ChapterIndividualSeqData::kTYPE;
namespace fs = std::filesystem;

// A file that cannot be opened gives an empty string, so a missing table shows up as a failed
// comparison or search in the caller.
std::string ReadText(fs::path const& file)
{
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The game booted headless with the position tool on an empty node container of its own.
class PositionTool : public ::testing::Test {
protected:
    // The harness comes first because folder and content are initialised from it. Members are
    // destroyed in reverse order, so it also outlives the tool.
    testing_support::GameHarness game;
    fs::path folder { game.DataFolder() / "content" };
    engine::SceneObject& content { game.Scene().CreateObject("Content", &game.Find("UICanvas")->GetTransform(), true) };
    ChapterStagePosition tool;

    void SetUp() override
    {
        tool.m_TransOfContent = engine::Ref<engine::Transform>(&content.GetTransform());
        tool.m_ListOfSlotObject = positions::MapSlotObjects();
        tool.kTABLE_NAME = "CHAPTER_01";
        tool.m_ContentRoot = folder;
    }

    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (int i = 0; i < content.GetTransform().ChildCount(); ++i)
            names.push_back(content.GetTransform().GetChild(i)->GetSceneObject().Name());
        return names;
    }

    // Uses EXPECT_NE because the fatal ASSERT macros return without a value and so cannot stand in
    // a function that returns a pointer. The node is named after its index, which is what Names()
    // shows.
    UIChapterBaseSlot* Make(int index, float x, float y, kTYPE type = kTYPE::Nomal)
    {
        UIChapterBaseSlot* slot = tool.MakeChapterSlot(ChapterPositionData(index, x, y, type));
        EXPECT_NE(slot, nullptr) << index;
        return slot;
    }

    void WriteTable(std::string const& text)
    {
        fs::create_directories(tool.TablePath().parent_path());
        std::ofstream(tool.TablePath()) << text;
    }
};

TEST_F(PositionTool, ReadSortsNodesByTheirNumberAndSaveWritesThemInThatOrder)
{
    Make(10003, 30, -3);
    Make(10001, 10, -1);
    Make(10002, 20, -2, kTYPE::Thumbnail);
    // A child named by no number is never matched and stays in front.
    game.Scene().CreateObject("Marker", &content.GetTransform(), true);

    // Reading fills the records and reorders the nodes in one go: 10003, 10001, 10002 become
    // 10001, 10002, 10003. The marker, created last, ends up first and gives no row in the saved
    // table.
    tool.UpdatePositionData();
    EXPECT_EQ(Names(), (std::vector<std::string> { "Marker", "10001", "10002", "10003" }));
    ASSERT_TRUE(tool.SavePositionJSON());
    EXPECT_EQ(ReadText(tool.TablePath()),
        "[\n"
        "  { \"X\": 10.0, \"Y\": -1.0, \"INDEX\": 10001, \"TYPE\": 1 },\n"
        "  { \"X\": 20.0, \"Y\": -2.0, \"INDEX\": 10002, \"TYPE\": 2 },\n"
        "  { \"X\": 30.0, \"Y\": -3.0, \"INDEX\": 10003, \"TYPE\": 1 }\n"
        "]\n");
}

TEST_F(PositionTool, SaveWritesTheLastRecordsReadUntilTheSceneIsReadAgain)
{
    UIChapterBaseSlot* node = Make(10100, 5, 5);
    tool.UpdatePositionData();
    // The move changes the node but not the record taken at (5, 5), so the first save still writes
    // 5.0, and only the save after a second read writes -300.5 and 250.25.
    node->UpdateRectPosition(-300.5f, 250.25f);

    ASSERT_TRUE(tool.SavePositionJSON());
    EXPECT_NE(ReadText(tool.TablePath()).find("\"X\": 5.0, \"Y\": 5.0"), std::string::npos);
    tool.UpdatePositionData();
    ASSERT_TRUE(tool.SavePositionJSON());
    EXPECT_NE(ReadText(tool.TablePath()).find("\"X\": -300.5, \"Y\": 250.25"), std::string::npos);
}

TEST_F(PositionTool, ApplyKeepsANodeWhoseNewTypeHasNoTemplateAndPutsAReplacementInItsPlace)
{
    Make(10001, 0, 0);
    Make(10002, 0, 0);
    Make(10003, 0, 0);
    tool.m_ListOfChapterPositionData = {
        { 10001, 11, 1, kTYPE::Nomal },
        // A choice has no node template: the node stays as it is, and the later records still find theirs.
        { 10077, 22, 2, kTYPE::Select },
        // A picture node replaces the normal one, at its place among the siblings.
        { 10003, 33, 3, kTYPE::Thumbnail },
    };
    tool.UpdatePositionInfo();

    // The slots are fetched after the apply because the node for 10003 has been replaced, and a
    // pointer kept from Make could be stale. Record 10077 adds no node of its own, so three
    // remain.
    std::vector<UIChapterBaseSlot*> const slots = tool.ActiveSlots();
    ASSERT_EQ(slots.size(), 3u);
    EXPECT_EQ(Names(), (std::vector<std::string> { "10001", "10002", "10003" }));
    EXPECT_EQ(slots[0]->AnchoredPosition(), (engine::Vec2 { 11, 1 }));
    EXPECT_EQ(slots[1]->AnchoredPosition(), (engine::Vec2 { 0, 0 }));
    EXPECT_EQ(slots[1]->data()->TYPE, kTYPE::Nomal);
    EXPECT_EQ(slots[2]->AnchoredPosition(), (engine::Vec2 { 33, 3 }));
    EXPECT_EQ(slots[2]->data()->TYPE, kTYPE::Thumbnail);
    EXPECT_EQ(slots[2]->data()->INDEX, 10003);
}

TEST_F(PositionTool, LoadMakesNodesOnlyForTypesWithATemplateAndKeepsEveryRecord)
{
    // The rows name their keys in different orders and come unsorted. Type 3 is the choice without
    // a node template, so two records result but only one node, 10100 at (3, 4).
    WriteTable(R"([{"INDEX": 10200, "X": 1, "Y": 2, "TYPE": 3}, {"TYPE": 2, "INDEX": 10100, "Y": 4, "X": 3}])");
    Make(99999, 0, 0);
    tool.LoadPositionJSON();
    ASSERT_EQ(tool.m_ListOfChapterPositionData.size(), 2u);
    EXPECT_EQ(Names(), (std::vector<std::string> { "10100" })) << "the old node is cleared, the choice row makes none";
    EXPECT_EQ(tool.ActiveSlots()[0]->AnchoredPosition(), (engine::Vec2 { 3, 4 }));

    // Without a table name, or with no templates, a load leaves everything as it is.
    struct Case {
        char const* name;
        std::string table;
        bool templates;
    };
    for (Case const& c : { Case { "no table name", "", true }, Case { "no templates", "CHAPTER_01", false }, Case { "no file", "CHAPTER_09", true } }) {
        // The copy takes over the two loaded records and works on the same content transform, so a
        // load that gives up must leave both the copy's record count and the node seen by Names()
        // unchanged. Clearing the templates touches the copy alone.
        ChapterStagePosition other = tool;
        other.kTABLE_NAME = c.table;
        if (!c.templates)
            other.m_ListOfSlotObject.clear();
        other.LoadPositionJSON();
        EXPECT_EQ(Names(), (std::vector<std::string> { "10100" })) << c.name;
        EXPECT_EQ(other.m_ListOfChapterPositionData.size(), 2u) << c.name;
    }
}

TEST_F(PositionTool, DeleteRemovesTheNodeAtAPlaceInIndexOrderAndAddStartsAtZero)
{
    Make(10003, 0, 0);
    Make(10001, 0, 0);
    Make(10002, 0, 0);
    tool.UpdatePositionData();
    // Places count from zero in the sorted order, so place 1 is 10002 although it was made last.
    // Place 7 below is out of range and removes nothing.
    tool.DeletePositionSlot(1);
    EXPECT_EQ(Names(), (std::vector<std::string> { "10001", "10003" }));
    EXPECT_EQ(tool.m_ListOfChapterPositionData.size(), 3u) << "the record stays until the next read";
    tool.DeletePositionSlot(7);
    EXPECT_EQ(Names().size(), 2u);

    tool.AddPositionData();
    // The reference points into the record list, so it must not be used after ClearPositionSlot
    // empties that list.
    ChapterPositionData const& added = tool.m_ListOfChapterPositionData.back();
    EXPECT_EQ(added.INDEX, 0);
    EXPECT_EQ(added.TYPE, kTYPE::Nomal);
    EXPECT_EQ(Names().back(), "0");
    EXPECT_EQ(tool.ActiveSlots().back()->AnchoredPosition(), (engine::Vec2 { 0, 0 }));

    tool.ClearPositionSlot();
    EXPECT_TRUE(Names().empty());
    EXPECT_TRUE(tool.m_ListOfChapterPositionData.empty());
}

TEST_F(PositionTool, TheObjectToolWritesItsKeysInOrderAndReadsThemBack)
{
    ObjectPosition spots;
    // Both tools share the fixture's container, so Names() also sees the nodes made here. This
    // tool takes a single template path instead of a list.
    spots.m_TransOfContent = tool.m_TransOfContent;
    spots.m_Object = std::string(Constants::kPREFAB_STORY_UI_STORY_OBJECT_SLOT);
    spots.kTABLE_NAME = "OBJECT_200";
    spots.m_ContentRoot = folder;
    ASSERT_NE(spots.MakeChapterSlot(ObjectPositionData(2, 100, -50, 10, 20, 3)), nullptr);
    // The arguments are INDEX, X, Y, DX, DY and DD. The float 0.1f has to be saved as 0.1, not as
    // the longer digits it gets when widened to double.
    ASSERT_NE(spots.MakeChapterSlot(ObjectPositionData(1, 0.1f, 7, -4, 0, 1)), nullptr);
    spots.UpdatePositionData();
    EXPECT_EQ(Names(), (std::vector<std::string> { "1", "2" }));
    ASSERT_TRUE(spots.SavePositionJSON());
    EXPECT_EQ(ReadText(spots.TablePath()),
        "[\n"
        "  { \"INDEX\": 1, \"X\": 0.1, \"Y\": 7.0, \"DX\": -4.0, \"DY\": 0.0, \"DD\": 1 },\n"
        "  { \"INDEX\": 2, \"X\": 100.0, \"Y\": -50.0, \"DX\": 10.0, \"DY\": 20.0, \"DD\": 3 }\n"
        "]\n");

    spots.ClearPositionSlot();
    spots.LoadPositionJSON();
    std::vector<UIStoryObjectSlot*> const loaded = spots.ActiveSlots();
    ASSERT_EQ(loaded.size(), 2u);
    EXPECT_EQ(loaded[1]->RectPos(), (engine::Vec2 { 100, -50 }));
    EXPECT_EQ(loaded[1]->RectDotPos(), (engine::Vec2 { 10, 20 }));
    EXPECT_EQ(loaded[1]->DotDirection(), 3);
}

TEST_F(PositionTool, ASessionOpensTheChapterMapAndTakesTheAuthorsCommandsAndDrags)
{
    // The session works on copies of the two tables, so its save does not change the shared
    // content folder.
    for (char const* table : { "Map/CHAPTER_01.json", "Chapter/CHAPTER01_SEQ.json" }) {
        fs::path const to = folder / "packs/scripts/Scripts" / table;
        fs::create_directories(to.parent_path());
        fs::copy_file(fs::path(CINESTORY_CONTENT_DIR) / "packs/scripts/Scripts" / table, to);
    }
    auto session = positions::PositionSession::OpenChapter(folder, 1);
    ASSERT_NE(session, nullptr);
    ChapterStagePosition& chapter = *session->Chapter();
    ASSERT_EQ(chapter.ActiveSlots().size(), 8u) << "one node per row of the table";

    struct Command {
        char const* text;
        bool ok;
    };
    // A move needs a known index and two numbers, and a delete needs a number. Unknown words are
    // refused, while an empty line counts as success. The one accepted move is what the saved
    // table shows for 10100 at the end.
    for (Command const c : { Command { "move 10100 5 6", true }, Command { "move 10100 5", false }, Command { "move 77 1 1", false },
             Command { "delete x", false }, Command { "paint", false }, Command { "", true } }) {
        std::string out;
        EXPECT_EQ(session->Run(c.text, out), c.ok) << c.text << ": " << out;
    }

    // Dragging moves a node by the pointer's way in design units; a touch never plays its episode.
    session->MakeDraggable();
    UIChapterBaseSlot* node = chapter.ActiveSlots()[2];
    auto* drag = node->GetSceneObject().GetComponent<positions::PositionDrag>();
    ASSERT_NE(drag, nullptr);
    for (engine::Component* component : node->GetSceneObject().GetComponentsInChildren<engine::Component>(true))
        if (dynamic_cast<engine::IPointerClickHandler*>(component)) {
            EXPECT_FALSE(component->Enabled());
        }
    engine::Vec2 const before = node->AnchoredPosition();
    float const scale = node->GetSceneObject().GetComponentInParent<engine::Canvas>()->ScaleFactor();
    engine::PointerEventData pointer;
    // The pointer reports screen units, so the design distance is multiplied by the canvas scale
    // here and the drag has to divide it out: at a scale of 2, a delta of (60, -24) moves the node
    // by (30, -12).
    pointer.delta = engine::Vec2 { 30, -12 } * scale;
    drag->OnDrag(pointer);
    EXPECT_EQ(node->AnchoredPosition(), (before + engine::Vec2 { 30, -12 }));

    std::string out;
    // Saving writes records, so a read must come first to pick up the move and the drag. Node
    // 10300 started at (-180, 0), so the drag leaves it at (-150, -12).
    ASSERT_TRUE(session->Run("read", out));
    ASSERT_TRUE(session->Run("save", out)) << out;
    std::string const saved = ReadText(chapter.TablePath());
    EXPECT_NE(saved.find("{ \"X\": 5.0, \"Y\": 6.0, \"INDEX\": 10100, \"TYPE\": 2 }"), std::string::npos) << saved;
    EXPECT_NE(saved.find("{ \"X\": -150.0, \"Y\": -12.0, \"INDEX\": 10300, \"TYPE\": 5 }"), std::string::npos) << saved;
}

// ---- the tool, the packer and the game, end to end ----

using testing_support::Quote;
using testing_support::RunCommand;

TEST(PositionToolEndToEnd, AMovedNodeIsWhereTheRebuiltPacksPutItOnTheMap)
{
    fs::path const work = fs::temp_directory_path() / ("cinestory-positions-e2e-" + std::to_string(::getpid()));
    fs::remove_all(work);
    fs::create_directories(work);
    fs::copy(CINESTORY_CONTENT_DIR, work / "content", fs::copy_options::recursive);
    // Removes the folder even when a failed ASSERT returns early. It is declared before the
    // harness and so destroyed after it, leaving the packs in place while the game runs. The
    // error_code overload reports a failed removal without throwing from the destructor.
    struct Cleanup {
        fs::path folder;
        ~Cleanup()
        {
            std::error_code error;
            fs::remove_all(folder, error);
        }
    } const cleanup { work };

    // The second read comes between move and save because save writes the records of the last
    // read.
    ASSERT_EQ(RunCommand(Quote(CINESTORY_POSITIONS_TOOL) + " --chapter 1 --content " + Quote(work / "content")
                  + " --run read --run 'move 10100 -300 250' --run read --run save"),
        0);
    ASSERT_EQ(RunCommand(Quote(CINESTORY_PACKBUILDER) + " --content " + Quote(work / "content") + " --out " + Quote(work / "server")), 0);

    testing_support::GameHarness game;
    auto source = LocalContentBundleSource::FromHostFolder(work / "server");
    ASSERT_TRUE(source);
    Varnock::ResourceManager::Instance().SetBundleSource(std::move(source));
    ASSERT_TRUE(game.StepUntil([] { return UIInstanceManager::Instance().GetObject<UITitle>() != nullptr; }));
    game.Step(3);
    UIInstanceManager::Instance().Destroy<UITitle>();
    TableManager::Instance().LoadDefaultBundles();
    UIInstanceManager::Instance().Create<UIChapterMap>(
        Constants::kPREFAB_CHAPTER_UI_CHAPTER_MAP, [](UIChapterMap* map) { map->UpdateUI(TableManager::Instance().GetChapterSeqData(1)); }, {});
    UIChapterMap* map = UIInstanceManager::Instance().GetObject<UIChapterMap>();
    ASSERT_NE(map, nullptr);
    map->Show();
    game.Step();
    // The map fits its content around the nodes, so a node's place shows against its neighbours': the
    // first node stays at (-700, 0) in the table, and the moved one sits at (-300, 250).
    UIChapterBaseSlot* moved = map->GetChapterSlot(10100);
    UIChapterBaseSlot* first = map->GetChapterSlot(10000);
    UIChapterBaseSlot* third = map->GetChapterSlot(10300);
    ASSERT_TRUE(moved && first && third);
    // In table units, -300 - (-700) = 400 and 250 - 0 = 250. The untouched third node is at (-180,
    // 0), which gives 520.
    EXPECT_EQ(moved->AnchoredPosition() - first->AnchoredPosition(), (engine::Vec2 { 400, 250 }));
    EXPECT_EQ(third->AnchoredPosition() - first->AnchoredPosition(), (engine::Vec2 { 520, 0 })) << "the others stay";
}

}
