/*
 * Runs the chat engine and its screen on small chat tables of its own and checks which lines
 * appear, when they appear, and what is saved or started afterwards. SetUp installs the tables,
 * loads them and puts the save at the chat episode. A conversation then goes through a fixed
 * order: PlayChat, choosing the character, preparing the lines already seen, and revealing the
 * rest frame by frame until a reply is needed or the end is reached. Engine, screen and save data
 * are shared singletons, so tests that read several conversations clear the engine in between.
 */
#include "tests/game/TableTestSupport.h"
#include "tests/support/ScreenProbe.h"
#include "tests/support/TestRuntime.h"

#include "game/manager/ChatManager.h"
#include "game/manager/DataManager.h"
#include "game/manager/StoryDataManager.h"
#include "game/manager/StoryManager.h"
#include "game/manager/TableManager.h"
#include "game/ui/story/UIStoryChat.h"
#include "game/ui/story/UIStoryChatBubbleMsgSlot.h"
#include "game/ui/story/UIStoryChatProfileSlot.h"
#include "game/ui/story/UIStoryChatSelectSlot.h"

#include "framework/localization/LocalizationSettings.h"

#include "engine/tween/Tweens.h"
#include "engine/ui/Label.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <string>
#include <vector>

namespace {

using kTYPE = ChatScriptData::kTYPE;
using Json = nlohmann::json;

// The episode that counts as "here" in these tables. Character lines filed under 10000 are
// history, which is shown at once when it was read before.
constexpr int kEPISODE = 10300;

// Short form of one script row. A nonzero group makes the line a question answered by the replies
// of that group; branch 0 is common to all paths, and another value shows the line only on that
// branch. A default line stands there from the start.
struct Line {
    int index;
    int episode;
    kTYPE type;
    std::string text;
    int group { 0 };
    int branch { 0 };
    bool isDefault { false };
};

// Builds a script table in the JSON form the loader reads. The English text is the Korean one with
// "EN " in front, so "Answer one" becomes "EN Answer one" and a language change can be seen in any
// line.
Json Rows(std::vector<Line> const& lines)
{
    Json rows = Json::array();
    for (Line const& line : lines)
        rows.push_back({ { "INDEX", line.index }, { "EPISODE_INDEX", line.episode }, { "TYPE", static_cast<int>(line.type) },
            { "DEFAULT", line.isDefault }, { "GROUP_CODE", line.group }, { "SELECT_NUMBER", line.branch },
            { "SCRIPT", { { "KOREAN", line.text }, { "ENGLISH", "EN " + line.text } } } });
    return rows;
}

// One reply to a question. The button is the INDEX of the script line whose text the reply shows:
// Reply(21, 203) offers "Answer one" for the question of group 21. The nodes in next are where the
// story goes after it; an empty list stays in the conversation.
Json Reply(int group, int button, std::vector<int> next = {})
{
    Json nodes = Json::array();
    for (int index : next)
        nodes.push_back({ { "INDEX", index } });
    return { { "GROUP_CODE", group }, { "BUTTON_INDEX", button }, { "NEXT", nodes } };
}

// The demo story's chapters with chat tables of our own: the chat episode 10300 and its writers.
//  2: a question whose replies lead into branch 1 or 2, after a line seen in an earlier episode.
//  3 and 99: one line each; 99 is kept under 3.
//  4: replies that lead to other nodes: a conditional one, a chat without clip, one that cannot be entered.
//  7: nothing in this episode, two lines seen earlier.
//  8: notices only, for the pauses.
class ChatEngine : public ::testing::Test {
protected:
    testing_support::GameHarness game;
    std::shared_ptr<table_test::ScriptFiles> files;

    // The order matters: wait for the story screen, install the scripts, load the tables, build
    // the save, and only then make the chat episode current.
    void SetUp() override
    {
        // Screen() dereferences the chat object without a check, so no test may start before it
        // exists.
        ASSERT_TRUE(game.StepUntil([] { return StoryManager::HasInstance() && StoryManager::Instance().GetStoryObject<UIStoryChat>(); }));
        game.Step(3);
        files = table_test::InstallScriptFiles();
        files->AddFolder(std::filesystem::path(CINESTORY_CONTENT_DIR) / "packs" / "scripts");
        Json chatList = Json::array();
        for (int episode : { kEPISODE, 61100 }) {
            Json characters = Json::array();
            // The order of the codes is the order of the conversation rows: the language test
            // touches the front row and expects character 2. Episode 61100 has only character 4,
            // for the exceptional conversation.
            for (int code : episode == kEPISODE ? std::vector<int> { 2, 3, 99, 4, 7, 8 } : std::vector<int> { 4 })
                characters.push_back({ { "INDEX", code } });
            chatList.push_back({ { "EPISODE_INDEX", episode }, { "CHARACTER", characters } });
        }
        files->Set("Scripts/CHAT_LIST", chatList.dump());
        files->Set("Scripts/Chat/CHAT_SCRIPT_2", Rows({ { 200, 10000, kTYPE::Reception, "Seen before" }, { 201, kEPISODE, kTYPE::System, "Header", 0, 0, true },
            { 202, kEPISODE, kTYPE::Reception, "Question?", 21 }, { 203, kEPISODE, kTYPE::Sent, "Answer one", 0, 1 },
            { 204, kEPISODE, kTYPE::Reception, "Reply one", 0, 1 }, { 205, kEPISODE, kTYPE::Sent, "Answer two", 0, 2 },
            { 206, kEPISODE, kTYPE::Reception, "Reply two", 0, 2 }, { 207, kEPISODE, kTYPE::System, "Common end" } }).dump());
        files->Set("Scripts/Chat/CHAT_SCRIPT_3", Rows({ { 301, kEPISODE, kTYPE::Reception, "Three" } }).dump());
        files->Set("Scripts/Chat/CHAT_SCRIPT_99", Rows({ { 9901, kEPISODE, kTYPE::Reception, "Unknown" } }).dump());
        files->Set("Scripts/Chat/CHAT_SCRIPT_4", Rows({ { 401, kEPISODE, kTYPE::Reception, "Where to?", 41 },
            { 402, kEPISODE, kTYPE::Sent, "Tower", 0, 1 }, { 403, kEPISODE, kTYPE::Sent, "Stay", 0, 2 }, { 404, kEPISODE, kTYPE::Sent, "Nowhere", 0, 4 },
            { 405, kEPISODE, kTYPE::System, "Branch three", 0, 3 }, { 406, kEPISODE, kTYPE::System, "Branch one", 0, 1 },
            { 407, kEPISODE, kTYPE::System, "Branch four", 0, 4 }, { 408, kEPISODE, kTYPE::System, "Left" },
            { 4611, 61100, kTYPE::System, "Exception" } }).dump());
        files->Set("Scripts/Chat/CHAT_SCRIPT_7", Rows({ { 701, 10000, kTYPE::Reception, "Old one" }, { 702, 10000, kTYPE::Sent, "Old two" },
            { 703, 10000, kTYPE::System, "Old notice" } }).dump());
        files->Set("Scripts/Chat/CHAT_SCRIPT_8", Rows({ { 801, kEPISODE, kTYPE::System, "a" }, { 802, kEPISODE, kTYPE::System, "b" },
            { 803, kEPISODE, kTYPE::System, "c", 81 }, { 804, kEPISODE, kTYPE::System, "d", 0, 1 }, { 805, kEPISODE, kTYPE::System, "e" } }).dump());
        // The three replies of group 41 lead to different kinds of nodes, while those of groups 21
        // and 81 have no next node and simply go on.
        files->Set("Scripts/SELECT_CHAT", Json::array({ Reply(21, 203), Reply(21, 205), Reply(41, 402, { 10500 }), Reply(41, 403, { 30100 }),
                                                   Reply(41, 404, { 20900 }), Reply(81, 804) })
                                              .dump());
        // Loaded after the last Set, so that the load meets the tables above.
        TableManager::Instance().LoadDefaultBundles();

        // The route up to the chat, with character 7's two lines of 10000 read there.
        auto& data = DataManager::Instance();
        std::vector<int> const route { 10000, 10100, 10200, kEPISODE };
        for (std::size_t i = 0; i < route.size(); ++i) {
            data.SetEnterStory(route[i], i == 0 ? DataManager::kSTORY_ENTER_TYPE::Target : DataManager::kSTORY_ENTER_TYPE::Auto);
            // Each episode is cleared towards the next one, as 10000 to 10100, except the last.
            // The chat episode is therefore entered but still open when a test starts.
            if (i + 1 < route.size())
                data.SetClearStory(route[i], route[i + 1]);
        }
        // Includes the notice 703 on purpose: the loading test expects it to be dropped from what
        // is shown, and the saving test expects it to remain in the save.
        data.SetChatData(7, 10000, { 701, 702, 703 });
        data.SetChatData(2, 10000, { 200 });
        StoryManager::Instance().SetFinishAction([this] { ++exits; });
        StoryDataManager::Instance().SetStoryData(StoryNodes::Get(kEPISODE), 1);
    }

    static ChatManager& Engine() { return ChatManager::Instance(); }
    static UIStoryChat& Screen() { return *StoryManager::Instance().GetStoryObject<UIStoryChat>(); }
    // A message's text: in its bubble, or on the line itself for a system message.
    static std::string ChatText(UIStoryChatBaseMsgSlot const& slot)
    {
        testing_support::ScreenProbe const probe(slot);
        // Chooses the path by what the slot contains, since a system message has no bubble and
        // carries its text on the line itself.
        return probe.Text(probe.Has("Inner/Chat/Bubble/Text") ? "Inner/Chat/Bubble/Text" : "Inner/Chat");
    }
    // The conversation rows and the reply buttons, as the chat's template holds them.
    static std::vector<UIStoryChatProfileSlot*> ChatRows()
    {
        return testing_support::ScreenProbe(Screen()).Children<UIStoryChatProfileSlot>("Phone/ListMain/ScrollView/Viewport/Content");
    }
    static std::vector<UIStoryChatSelectSlot*> Replies() { return testing_support::ScreenProbe(Screen()).Children<UIStoryChatSelectSlot>("Phone/Select"); }

    // The chat's marks, by the names its template gives them: switched on or off.
    static bool On(std::string_view path)
    {
        // A path that finds no object gives the same answer as an object that is switched off.
        engine::SceneObject const* object = testing_support::ScreenProbe(Screen()).Object(path);
        return object && object->ActiveSelf();
    }
    static bool IsBackShown() { return On("Phone/MessageTopbar/Back"); }
    // The talk box's mark: a question waits for a reply.
    static bool IsTalkBoxMarked() { return On("Phone/Talkbox/TalkBoxActive"); }
    static bool IsContinueShown() { return On("Phone/Continue"); }

    // Starts a conversation as far as its first pause. PrepareChatMessage puts out what was seen
    // before, taking the current character's own lines because no list is given, and
    // PlayChatMessage begins to reveal the rest; so the character has to be set before both.
    void Open(int character)
    {
        Engine().PlayChat();
        Engine().SetCurrentChatCharacter(character);
        Engine().PrepareChatMessage(std::nullopt, 0);
        Engine().PlayChatMessage();
    }

    // Counts only the active slots and returns their script indices in slot order, which lets a
    // test compare a whole conversation with one list.
    std::vector<int> ShownLines() const
    {
        std::vector<int> shown;
        for (auto const& slot : Engine().MessageSlots())
            if (slot->GetSceneObject().ActiveSelf())
                shown.push_back(slot->ChatData().INDEX);
        return shown;
    }

    // Frames until the condition holds; -1 when it did not within the limit.
    int FramesUntil(std::function<bool()> const& condition, int limit = 2000)
    {
        // Tests the condition before each step, so a condition that already holds costs no frame
        // and returns 0, and one that comes true after the third step returns 3. A last look after
        // the final step still counts and returns the limit.
        for (int frame = 0; frame < limit; ++frame) {
            if (condition())
                return frame;
            game.Step();
        }
        return condition() ? limit : -1;
    }

    // As the player does: the talk box, then the reply.
    void Answer(int button)
    {
        // A failed ASSERT leaves only this helper; the test that called it runs on and reports its
        // own failures as well.
        ASSERT_GE(FramesUntil([] { return IsTalkBoxMarked(); }), 0) << "the question is asked";
        Screen().OnTouchTalkBox();
        // Known by the reply's line it shows.
        std::string const line = Engine().GetSelectScript(button);
        ASSERT_FALSE(line.empty()) << "reply " << button << " has a line";
        // Finds the reply by its label, as the buttons' order on the panel is not taken for
        // granted. The texts within one group must therefore differ.
        for (auto const& reply : Replies())
            if (testing_support::ScreenProbe(*reply).Text("Label") == line) {
                reply->OnTouch();
                return;
            }
        FAIL() << "no reply " << button;
    }

    // Works only when no question is left open: an unanswered one keeps the chat from finishing
    // and uses up the 2000 frames.
    void ReadToEnd() { ASSERT_GE(FramesUntil([] { return Engine().IsFinishChat(); }), 0); }

    // Counts how often the story was left, through the finish action set in SetUp.
    int exits { 0 };
};

// Loading alone decides who counts as read. Character 7 has no line in this episode and is marked
// at once with the lines kept from 10000, while the others still have something to reveal.
TEST_F(ChatEngine, LoadingMarksWritersWithoutLinesHereAsReadWithWhatTheyShowedBefore)
{
    Engine().PlayChat();
    for (int code : { 2, 3, 99, 4, 8 })
        EXPECT_FALSE(Engine().IsClearChatMessage(code)) << code;
    EXPECT_TRUE(Engine().IsClearChatMessage(7));
    EXPECT_EQ(Engine().FinishChatMap().at(7).second, (std::vector<int> { 701, 702 })) << "notices of earlier episodes are not kept";
    EXPECT_FALSE(Engine().IsClearChatMessage(5)) << "not in the list";
    EXPECT_FALSE(Engine().IsClearAllChatMessage());
    EXPECT_EQ(Engine().GetFinaleMessage(7), "Old two");
    EXPECT_EQ(Engine().GetFinaleMessage(2), "Seen before") << "before reading: the last line seen earlier or shown from the start";

    // Opened, the read writer shows its lines at once and has nothing left to reveal.
    Engine().SetCurrentChatCharacter(7);
    Engine().PrepareChatMessage(std::nullopt, 0);
    EXPECT_EQ(ShownLines(), (std::vector<int> { 701, 702 }));
    // Both kept lines are already out, so the position stands behind the last one and nothing is
    // left to play.
    EXPECT_EQ(Engine().CurrentChatNumber(), 2);
}

// Episode 10400 has no entry in the CHAT_LIST set up here, so the screen must close itself and run
// the finish action once instead of staying open and empty.
TEST_F(ChatEngine, AnEpisodeWithoutAChatListLeavesTheStory)
{
    StoryDataManager::Instance().SetStoryData(StoryNodes::Get(10400), 1);
    Screen().PlayChat();
    EXPECT_EQ(exits, 1);
    EXPECT_FALSE(Screen().GetSceneObject().ActiveSelf());
}

// Plays the same conversation twice, once for each answer. Lines of the branch not chosen must be
// skipped: answer 205 passes over 203 and 204 and goes on with 205, 206 and then 207.
TEST_F(ChatEngine, TheRevealStartsAfterWhatWasShownBeforeAndFollowsTheChosenBranch)
{
    struct Case {
        int button;
        std::vector<int> shown;
    };
    for (Case const& c : { Case { 203, { 200, 201, 202, 203, 204, 207 } }, Case { 205, { 200, 201, 202, 205, 206, 207 } } }) {
        SCOPED_TRACE(c.button);
        // Drops the first case's progress, otherwise the second would open a conversation that is
        // already finished.
        Engine().ClearChat();
        Engine().PlayChat();
        Engine().SetCurrentChatCharacter(2);
        Engine().PrepareChatMessage(std::nullopt, 0);
        EXPECT_EQ(ShownLines(), (std::vector<int> { 200, 201 })) << "an earlier episode's line and the header show at once";
        EXPECT_EQ(Engine().CurrentChatNumber(), 2);
        Engine().PlayChatMessage();
        Answer(c.button);
        ReadToEnd();
        EXPECT_EQ(ShownLines(), c.shown);
        EXPECT_EQ(Engine().SelectNumber(), 0) << "the common line ends the branch";
        EXPECT_TRUE(Engine().IsClearChatMessage(2));
        EXPECT_EQ(Engine().FinishChatMap().at(2).second, c.shown);
        EXPECT_TRUE(IsBackShown());
    }
}

TEST_F(ChatEngine, RepliesLeadingToOtherNodes)
{
    // Conditional node: the conversation goes on with branch 3, whatever the reply's line.
    Open(4);
    Answer(402);
    ReadToEnd();
    EXPECT_EQ(ShownLines(), (std::vector<int> { 401, 405, 408 }));
    EXPECT_EQ(StoryDataManager::Instance().CurrentData()->INDEX, 10500) << "the jump runs once the conversation is revealed";
    EXPECT_TRUE(DataManager::Instance().GetStoryEpisodeData(kEPISODE).NEXT_INDEX == std::vector<int> { 10500 });
    EXPECT_EQ(DataManager::Instance().GetChatData(4, kEPISODE).CHAT_LIST, (std::vector<int> { 401, 405, 408 }));
    EXPECT_FALSE(IsBackShown());
}

// Reply 403 belongs to branch 2, so the conversation shows its line and then the common 408. The
// story passes through 30100, which is cleared towards 30200, and 30200 becomes the current node.
TEST_F(ChatEngine, AReplyLeadingToAChatWithoutClipClearsTheWayThroughAndKeepsTheChatOpen)
{
    Screen().Show();
    Open(4);
    Answer(403);
    ReadToEnd();
    EXPECT_EQ(ShownLines(), (std::vector<int> { 401, 403, 408 }));
    auto const& route = DataManager::Instance().GetUserData()->STORY_DATA.CURRENT_ROUTE;
    EXPECT_EQ(route, (std::vector<int> { 10000, 10100, 10200, kEPISODE, 10500, 30100, 30200 }));
    EXPECT_EQ(DataManager::Instance().GetStoryEpisodeData(30100).NEXT_INDEX, (std::vector<int> { 30200 }));
    EXPECT_EQ(StoryDataManager::Instance().CurrentData()->INDEX, 30200);
}

TEST_F(ChatEngine, AReplyWhoseNodesCannotBeEnteredStillCounts)
{
    Open(4);
    Answer(404);
    ReadToEnd();
    EXPECT_EQ(ShownLines(), (std::vector<int> { 401, 404, 407, 408 })) << "the conversation goes on with the reply's branch";
    EXPECT_EQ(StoryDataManager::Instance().CurrentData()->INDEX, kEPISODE);
    EXPECT_TRUE(IsBackShown());
}

TEST_F(ChatEngine, ASecondTouchOnAReplyIsIgnored)
{
    Open(2);
    Answer(203);
    // The reply panel is still closing: its other reply can be touched too.
    ASSERT_EQ(Replies().size(), 2u);
    Replies()[1]->OnTouch();
    ReadToEnd();
    EXPECT_EQ(ShownLines(), (std::vector<int> { 200, 201, 202, 203, 204, 207 }));
}

// Measures each pause in frames at all three speeds. The whole pause is 0.8 seconds divided by the
// speed value: at value 1 that is 48 frames and a third is 16; at value 3 it is 16 and a third is
// a little over 5.
TEST_F(ChatEngine, PausesFollowTheSpeed)
{
    // Notices reveal at once, so only the pauses count: a third before the first line, the whole after a
    // plain line, a third before the replies and again after the answer.
    for (int step = 0; step < 3; ++step) {
        float const m = Engine().SpeedValue();
        SCOPED_TRACE(m);
        Engine().ClearChat();
        Open(8);
        std::vector<int> frames;
        // FramesUntil counts from its own call, so the counts are added up to times since the
        // opening. The difference between two entries is then the pause between two lines.
        int elapsed = 0;
        for (std::size_t shown = 1; shown <= 3; ++shown) {
            int const f = FramesUntil([&] { return ShownLines().size() == shown; });
            ASSERT_GE(f, 0);
            elapsed += f;
            frames.push_back(elapsed);
        }
        int const asked = FramesUntil([] { return IsTalkBoxMarked(); });
        // The question is already marked here, so the wait inside Answer takes no frame and the
        // next count starts at the touch.
        Answer(804);
        int const answered = FramesUntil([&] { return ShownLines().size() == 4; });
        // Converts seconds at 60 frames each and allows two frames either way, because a pause can
        // only end on a whole frame.
        auto const near = [](int actual, double seconds) { return std::abs(actual - seconds * 60) <= 2; };
        EXPECT_PRED2(near, frames[0], 0.8 / m / 3);
        EXPECT_PRED2(near, frames[1] - frames[0], 0.8 / m);
        EXPECT_PRED2(near, frames[2] - frames[1], 0.8 / m);
        EXPECT_PRED2(near, asked, 0.8 / m / 3);
        EXPECT_PRED2(near, answered, 0.8 / m / 3);
        ReadToEnd();
        // Changes the speed for the next round. After the third touch it is back at One, which the
        // last check confirms.
        Screen().OnTouchSpeed();
    }
    EXPECT_EQ(Engine().Speed(), ChatManager::kSPEED::One) << "the speed comes round again";
}

// Opens the conversation through the screen's own row, so that messages and reply buttons are both
// up when the language changes. Each text already on display must then be set anew.
TEST_F(ChatEngine, ALanguageChangeResetsTheTextsOfTheOpenConversationAndItsReplies)
{
    Screen().PlayChat();
    ASSERT_FALSE(ChatRows().empty());
    ChatRows().front()->OnTouch();
    ASSERT_EQ(Engine().CurrentChatCharacter(), 2);
    ASSERT_GE(FramesUntil([] { return IsTalkBoxMarked(); }), 0);
    Screen().OnTouchTalkBox();
    ASSERT_EQ(Replies().size(), 2u);
    EXPECT_EQ(testing_support::ScreenProbe(*Replies()[0]).Text("Label"), "Answer one");

    Varnock::LocalizationSettings::Instance().SetLanguage("English");
    Screen().UpdateLanguage();
    EXPECT_EQ(testing_support::ScreenProbe(*Replies()[0]).Text("Label"), "EN Answer one");
    for (auto const& slot : Engine().MessageSlots()) {
        // Idle slots hold no line of the open conversation, so only the active ones are compared.
        // The expected text follows the "EN " rule of Rows.
        if (slot->GetSceneObject().ActiveSelf()) {
            EXPECT_EQ(ChatText(*slot), "EN " + slot->ChatData().SCRIPT.KOREAN);
        }
    }
}

// Reads the badge before each touch, so four readings cover the three speeds and the return to the
// first. The normal speed has no badge at all.
TEST_F(ChatEngine, TheSpeedBadgeCycles)
{
    std::vector<std::string> badges;
    for (int i = 0; i < 4; ++i) {
        badges.push_back(On("Phone/MessageTopbar/Speed/SpeedOn") ? testing_support::ScreenProbe(Screen()).Text("Phone/MessageTopbar/Speed/SpeedOn/Rate") : "hidden");
        Screen().OnTouchSpeed();
    }
    EXPECT_EQ(badges, (std::vector<std::string> { "hidden", "x2", "x3", "hidden" }));
}

// Reads three writers to the end and saves them together. Lines of writer 99 are stored under
// character 3, so the saved list must hold both writers' lines and nothing may be filed under 99.
TEST_F(ChatEngine, SavingKeepsThisEpisodesLinesAndJoinsTheUnknownWriterWithCharacterThree)
{
    Engine().PlayChat();
    for (int code : { 3, 99, 7 }) {
        // Puts away the messages of the writer before, so that each round reads only its own
        // conversation.
        Engine().ClearChatMessage();
        Engine().SetCurrentChatCharacter(code);
        Engine().PrepareChatMessage(std::nullopt, 0);
        Engine().PlayChatMessage();
        ReadToEnd();
    }
    // Plants an older entry for the same episode. Saving must replace it: 1 is gone afterwards,
    // and 301 and 9901 stand in its place.
    DataManager::Instance().SetChatData(3, kEPISODE, { 1 });
    Engine().SaveChatData();
    EXPECT_EQ(DataManager::Instance().GetChatData(3, kEPISODE).CHAT_LIST, (std::vector<int> { 301, 9901 }))
        << "neither writer's lines wipe the other's";
    EXPECT_TRUE(DataManager::Instance().GetChatData(99, kEPISODE).CHAT_LIST.empty());
    EXPECT_TRUE(DataManager::Instance().GetChatData(7, kEPISODE).CHAT_LIST.empty()) << "lines of earlier episodes are not saved again";
    EXPECT_EQ(DataManager::Instance().GetChatData(7, 10000).CHAT_LIST, (std::vector<int> { 701, 702, 703 }));
}

TEST_F(ChatEngine, TheExceptionalConversationEndsItsEpisodeOnceRevealed)
{
    ChapterIndividualSeqData node;
    node.INDEX = ChatManager::kINDEX_EXCEPTION;
    node.TYPE = ChapterIndividualSeqData::kTYPE::Chat;
    StoryDataManager::Instance().SetStoryData(StoryNodes::Own(node), 6);
    Screen().Show();
    Open(ChatManager::kCHARACTER_EXCEPTION);
    ReadToEnd();
    EXPECT_EQ(DataManager::Instance().GetChatData(4, ChatManager::kINDEX_EXCEPTION).CHAT_LIST, (std::vector<int> { 4611 }));
    EXPECT_FALSE(IsBackShown());
    EXPECT_FALSE(Screen().GetSceneObject().ActiveSelf());
    EXPECT_EQ(exits, 1) << "the plain finish leaves the story from a node that leads nowhere";
}

// ---- message slots ----

class ChatSlots : public ChatEngine {
protected:
    // Makes a conversation of a single received line and returns its slot. The list is passed in,
    // so the tables play no part, and both languages carry the same text, so the language does not
    // matter. The next call clears the messages; a reference from an earlier call must not be used
    // after it.
    UIStoryChatBubbleMsgSlot& Bubble(std::string text)
    {
        Engine().ClearChatMessage();
        Engine().SetCurrentChatCharacter(2);
        ChatScriptData line;
        line.INDEX = 1;
        line.EPISODE_INDEX = kEPISODE;
        line.TYPE = kTYPE::Reception;
        line.SCRIPT.KOREAN = text;
        line.SCRIPT.ENGLISH = text;
        Engine().PrepareChatMessage(std::vector<ChatScriptData> { line }, 0);
        // A cast to a reference throws when the slot is of another kind, so a wrong slot type ends
        // the test here.
        return dynamic_cast<UIStoryChatBubbleMsgSlot&>(*Engine().MessageSlots().front());
    }

    static constexpr char const* kBUBBLE = "Inner/Chat/Bubble";
    static constexpr char const* kTEXT = "Inner/Chat/Bubble/Text";

    struct Reveal {
        // Stays at -1 when the reveal does not end within the frame limit, which the check for
        // more than 0 frames then catches.
        int frames { -1 };
        // Rounds of typing dots: each one starts the first dot's punch.
        int dots { 0 };
    };

    // From Show to the end of the reveal. Each round's punch of the first dot is counted and cut short as
    // soon as it starts, so no round is missed or counted twice.
    Reveal Show(UIStoryChatBubbleMsgSlot& slot)
    {
        engine::SceneObject* dot = testing_support::ScreenProbe(slot).Object("Inner/Chat/Bubble/Dots/Dot0");
        Reveal reveal;
        slot.Show();
        EXPECT_TRUE(slot.IsPlayingTween());
        // The condition runs once a frame and does the counting as well. Kill returns how many
        // tweens it ended, so a frame in which a punch has started adds 1 and the others add 0.
        reveal.frames = FramesUntil([&] {
            if (dot)
                reveal.dots += engine::Tweens::Kill(dot->GetTransform(), true);
            return !slot.IsPlayingTween();
        });
        return reveal;
    }
};

// Fixes the border between short and long at 12 characters; the thirteenth brings the typing dots.
// The Korean text has 12 characters but 36 bytes in UTF-8, so it shows that characters are counted
// and not bytes. An empty line still takes a reveal.
TEST_F(ChatSlots, ShortAndLongLines)
{
    Screen().Show();
    Engine().PlayChat();
    std::string const twelve = "abcdefghijkl";
    struct Case {
        std::string text;
        bool isShort;
    };
    for (Case const& c : { Case { "", true }, Case { twelve, true }, Case { "가나다라마바사아자차카타", true }, Case { twelve + "m", false } }) {
        SCOPED_TRACE(c.text);
        Reveal const reveal = Show(Bubble(c.text));
        EXPECT_GT(reveal.frames, 0);
        EXPECT_EQ(reveal.dots > 0, !c.isShort) << "typing dots only for a long line";
    }
}

// The wait and the reveal shrink with the speed, while the pause between rounds of dots does not.
// A reveal of 180 frames must take about 60 at speed 3, and fewer rounds of dots fit into it.
TEST_F(ChatSlots, TheSpeedRunsTheRevealFasterButNotTheDotsPause)
{
    Screen().Show();
    Engine().PlayChat();
    std::string const text(60, 'x');
    Reveal const slow = Show(Bubble(text));
    Engine().NextSpeed();
    // The expected frame count divides by 3, so the test stops if a single change of speed gives
    // another value.
    ASSERT_EQ(Engine().SpeedValue(), 3);
    Reveal const fast = Show(Bubble(text));
    EXPECT_NEAR(fast.frames, slow.frames / 3.0, 2);
    EXPECT_GT(fast.dots, 0);
    EXPECT_LT(fast.dots, slow.dots) << "the same pause between rounds of dots over a shorter wait";
}

// Compares three texts of growing length. The short one stays on one line, the two long ones wrap
// at the same greatest width, and the longest differs from the other only in height.
TEST_F(ChatSlots, MeasurementWrapsLongLinesAndShowImmediatelyEndsTheReveal)
{
    Screen().Show();
    Engine().PlayChat();
    struct Shown {
        int lines;
        engine::Vec2 size;
    };
    // Shown at once: the bubble stands at its full size and its text is on.
    auto const shown = [&](std::string const& line) {
        auto& bubble = Bubble(line);
        bubble.ShowImmediately();
        EXPECT_FALSE(bubble.IsPlayingTween());
        testing_support::ScreenProbe const probe(bubble);
        engine::Label* text = probe.Get<engine::Label>(kTEXT);
        EXPECT_TRUE(text && text->Enabled());
        // Lets a frame pass before lines and size are read, so the values come from a bubble that
        // has been through a layout.
        game.Step();
        return Shown { probe.LineCount(kTEXT), probe.Size(kBUBBLE) };
    };
    Shown const one = shown("short");
    Shown const two = shown(std::string(40, 'w'));
    Shown const three = shown(std::string(80, 'w'));
    EXPECT_EQ(one.lines, 1);
    EXPECT_GT(two.lines, 1);
    EXPECT_GT(three.lines, two.lines);
    EXPECT_FLOAT_EQ(two.size.x, three.size.x) << "wrapped lines are as wide as a bubble gets";
    EXPECT_GT(three.size.y, two.size.y);
    EXPECT_GE(one.size.x, 90) << "never narrower than the bubble already is";
    EXPECT_LT(one.size.x, two.size.x);
}

}
