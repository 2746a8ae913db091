#include "tests/game/StoryTestSupport.h"
#include "tests/support/ScreenProbe.h"
#include "tests/support/Screenshot.h"

#include "game/manager/ChatManager.h"
#include "game/ui/story/UIStoryChat.h"
#include "game/ui/story/UIStoryChatBaseMsgSlot.h"
#include "game/ui/story/UIStoryChatProfileSlot.h"
#include "game/ui/story/UIStoryChatSelectSlot.h"
#include "game/ui/story/UIStoryMenuPopup.h"

#include "framework/text/TextManager.h"

#include "engine/ui/CanvasGroup.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

namespace {

using namespace story_testing;

// The demo story's chat episodes played through the chat screen as a player would: open a row, wait for
// the lines, answer from the talk box, go back to the list, continue.
class StoryChat : public ::testing::Test {
protected:
    StoryGame g;

    // The characters' names, which the rows and the conversation's top bar show.
    void SetUp() override { ASSERT_TRUE(Varnock::TextManager::Instance().LoadBundleTextFile(kBUNDLE::Scripts, "Scripts/STRING_SERVER", ".json", true, true)); }

    static UIStoryChat& Screen() { return *StoryManager::Instance().GetStoryObject<UIStoryChat>(); }
    // The conversation rows and the reply buttons, as the chat's template holds them.
    static std::vector<UIStoryChatProfileSlot*> ChatRows()
    {
        return testing_support::ScreenProbe(Screen()).Children<UIStoryChatProfileSlot>("Phone/ListMain/ScrollView/Viewport/Content");
    }
    static std::vector<UIStoryChatSelectSlot*> Replies() { return testing_support::ScreenProbe(Screen()).Children<UIStoryChatSelectSlot>("Phone/Select"); }

    // The chat's marks, by the names its template gives them: switched on or off.
    static bool On(std::string_view path)
    {
        engine::SceneObject const* object = testing_support::ScreenProbe(Screen()).Object(path);
        return object && object->ActiveSelf();
    }
    static bool IsBackShown() { return On("Phone/MessageTopbar/Back"); }
    // The talk box's mark: a question waits for a reply.
    static bool IsTalkBoxMarked() { return On("Phone/Talkbox/TalkBoxActive"); }
    // A conversation open in place of the list, or the list.
    static bool InConversation() { return On("Phone/MessageMain") && On("Phone/MessageTopbar") && !On("Phone/ListMain"); }
    static bool InList() { return On("Phone/ListMain") && On("Phone/ListTopbar") && !On("Phone/MessageMain"); }
    static bool IsContinueShown() { return On("Phone/Continue"); }
    static ChatManager& Engine() { return ChatManager::Instance(); }
    static bool Shown() { return Screen().GetSceneObject().ActiveSelf(); }

    // Frames without the wall-clock limit of StepUntil: a conversation takes a few hundred.
    bool StepFor(std::function<bool()> const& condition, int frames = 3000)
    {
        for (int i = 0; i < frames && !condition(); ++i)
            g.game.Step();
        return condition();
    }

    static ChatScriptData Line(int character, int index)
    {
        for (ChatScriptData const& line : TableManager::Instance().GetChatScriptDataList(character, StoryGame::Story().CurrentData()->INDEX))
            if (line.INDEX == index)
                return line;
        return {};
    }

    UIStoryChatProfileSlot* Row(int character)
    {
        // Known by the name it shows.
        std::string const name = Varnock::TextManager::Instance().GetBundleText(character);
        EXPECT_FALSE(name.empty()) << "character " << character << " has a name";
        for (UIStoryChatProfileSlot* row : ChatRows())
            if (testing_support::ScreenProbe(*row).Text("Name") == name)
                return row;
        return nullptr;
    }

    bool RedDot(int character) { return testing_support::ScreenProbe(*Row(character)).Object("RedDot")->ActiveSelf(); }

    // Opens a character's row and reads the conversation to its end, answering each question with the
    // reply at that position.
    void Read(int character, std::size_t reply)
    {
        UIStoryChatProfileSlot* row = Row(character);
        ASSERT_NE(row, nullptr) << "a row for character " << character;
        row->OnTouch();
        ASSERT_TRUE(InConversation());
        ASSERT_EQ(testing_support::ScreenProbe(Screen()).Text("Phone/MessageTopbar/Name"), Varnock::TextManager::Instance().GetBundleText(character));
        while (true) {
            ASSERT_TRUE(StepFor([] { return IsTalkBoxMarked() || IsBackShown() || !Shown(); }))
                << "the conversation goes on";
            if (!IsTalkBoxMarked())
                return;
            Screen().OnTouchTalkBox();
            ASSERT_GT(Replies().size(), reply);
            Replies()[reply]->OnTouch();
        }
    }

    void BackToList()
    {
        Screen().OnTouchBack();
        EXPECT_TRUE(InList());
    }

    // The episode's clip plays to its end and opens the chat; the reveal runs at its fastest.
    void OpenChat(int episode)
    {
        g.Play(episode);
        ASSERT_TRUE(g.Watch());
        ASSERT_TRUE(StepFor([] { return Shown(); })) << "the clip's end opens the chat";
        while (Engine().Speed() != ChatManager::kSPEED::Ten)
            Screen().OnTouchSpeed();
    }
};

TEST_F(StoryChat, BothConversationsReadThenContinueIntoTheFollowUpClipAndTheNextEpisode)
{
    g.Explore({ 10000, 10100, 10200 });
    OpenChat(10300);
    EXPECT_EQ(ChatRows().size(), 2u);
    EXPECT_FALSE(IsContinueShown());
    for (int character : { 2, 99 }) {
        ASSERT_NE(Row(character), nullptr);
        EXPECT_TRUE(RedDot(character));
    }

    Read(2, 0);
    EXPECT_TRUE(IsBackShown());
    EXPECT_TRUE(Engine().IsClearChatMessage(2));
    BackToList();
    EXPECT_FALSE(IsContinueShown()) << "one conversation is still unread";
    EXPECT_FALSE(RedDot(2));
    EXPECT_FLOAT_EQ(testing_support::ScreenProbe(*Row(2)).Get<engine::CanvasGroup>("")->Alpha(), UIStoryChatProfileSlot::kDEACTIVE);
    // The row previews its last line, cut with an ellipsis where the row is too narrow for it.
    std::string const last = Line(2, 1009).SCRIPT.GetScript();
    std::string preview = testing_support::ScreenProbe(*Row(2)).Text("Content");
    if (preview != last) {
        ASSERT_TRUE(preview.ends_with("\u2026")) << preview;
        preview.resize(preview.size() - std::string_view("\u2026").size());
        EXPECT_TRUE(last.starts_with(preview)) << preview;
        EXPECT_FALSE(preview.empty());
    }

    Read(99, 1);
    BackToList();
    ASSERT_TRUE(IsContinueShown());
    Screen().OnTouchContinue();
    EXPECT_FALSE(Shown()) << "the chat is reset when the episode finishes";
    EXPECT_EQ(g.Logged("SaveChatData").size(), 1u);

    // Reply 0 of character 2 is branch 1 (1004, 1005); reply 1 of the unknown writer is branch 2.
    EXPECT_EQ(g.Data().GetChatData(2, 10300).CHAT_LIST, (std::vector<int> { 1001, 1002, 1003, 1004, 1005, 1008, 1009 }));
    EXPECT_EQ(g.Data().GetChatData(3, 10300).CHAT_LIST, (std::vector<int> { 9901, 9902, 9903, 9906, 9907, 9908 }))
        << "the unknown writer's lines are kept under character 3";

    // The follow-up clip plays, then the episode's finish goes on to the next node.
    ASSERT_TRUE(g.Watch());
    EXPECT_EQ(g.Record(10300).NEXT_INDEX, (std::vector<int> { 10500 }));
    EXPECT_EQ(g.Current(), 10500);
}

TEST_F(StoryChat, AChatWithoutAClipOpensOverThePictureBeforeIt)
{
    g.Play(30000);
    ASSERT_TRUE(g.Watch());
    ASSERT_TRUE(Shown());
    EXPECT_EQ(g.Current(), 30100);
    Read(6, 1);
    BackToList();
    Read(99, 0);
    EXPECT_TRUE(IsBackShown()) << "a conversation without a question reads to its end";
    BackToList();
    ASSERT_TRUE(IsContinueShown());
    Screen().OnTouchContinue();
    EXPECT_EQ(g.Data().GetChatData(6, 30100).CHAT_LIST, (std::vector<int> { 6001, 6002, 6005, 6006, 6007 }));
    EXPECT_EQ(g.Current(), 30200);
}

TEST_F(StoryChat, AReplyThatLeadsToAClipEndsTheChatOnceTheConversationIsRevealed)
{
    g.Explore({ 20000, 20100, 20200 });
    OpenChat(20400);
    Read(5, 0);
    EXPECT_FALSE(Shown()) << "the chat hides for the clip the reply leads to";
    EXPECT_FALSE(IsBackShown());
    EXPECT_EQ(g.Current(), 20600);
    EXPECT_EQ(g.Route(), (std::vector<int> { 20400, 20500, 20600 }));
    EXPECT_EQ(g.Record(20400).NEXT_INDEX, (std::vector<int> { 20500 }));
    EXPECT_EQ(g.Record(20500).NEXT_INDEX, (std::vector<int> { 20600 }));
    EXPECT_EQ(g.Data().GetChatData(5, 20400).CHAT_LIST, (std::vector<int> { 5001, 5002, 5003, 5004, 5005, 5008 }));
    EXPECT_TRUE(Engine().IsContinueChat());
}

TEST_F(StoryChat, TheNextChatAfterAJumpToAClipStartsFromItsOwnList)
{
    g.Explore({ 20000, 20100, 20200 });
    OpenChat(20400);
    Read(5, 0);
    ASSERT_EQ(g.Current(), 20600);
    ASSERT_TRUE(g.Watch()) << "the clip the reply led to";

    // Chapter 3 begins as the results screen begins it, and its chat shows its own writers.
    g.Play(30000);
    ASSERT_TRUE(g.Watch());
    ASSERT_TRUE(StepFor([] { return Shown(); }));
    EXPECT_EQ(g.Current(), 30100);
    EXPECT_TRUE(InList());
    ASSERT_EQ(ChatRows().size(), 2u);
    EXPECT_NE(Row(6), nullptr);
    EXPECT_NE(Row(99), nullptr);
    EXPECT_EQ(Engine().CurrentChatCharacter(), 0) << "no conversation is open yet";
}

TEST_F(StoryChat, TheBackKeyLeavesOnlyAFullyRevealedConversation)
{
    g.Explore({ 10000, 10100, 10200 });
    OpenChat(10300);
    Row(99)->OnTouch();
    ASSERT_TRUE(StepFor([] { return !Engine().IsFinishChat() && On("Phone/Talkbox"); }));
    g.game.PressBack();
    g.game.Step();
    EXPECT_TRUE(InConversation()) << "during the reveal the key is the pause menu's";
    auto* menu = g.Director().GetStoryObject<UIStoryMenuPopup>();
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->GetSceneObject().ActiveSelf());
    g.game.PressBack();
    ASSERT_TRUE(StepFor([menu] { return !menu->GetSceneObject().ActiveSelf(); }));
    Screen().OnTouchBack();
    EXPECT_TRUE(InConversation()) << "so is the back button";

    ASSERT_TRUE(StepFor([] { return IsTalkBoxMarked(); }));
    Screen().OnTouchTalkBox();
    Replies()[0]->OnTouch();
    ASSERT_TRUE(StepFor([] { return IsBackShown(); }));
    g.game.PressBack();
    g.game.Step();
    EXPECT_TRUE(InList());
    EXPECT_TRUE(g.Director().IsPlay());

    // Opened again, the read conversation stands as it was read, at once.
    Row(99)->OnTouch();
    EXPECT_EQ(Engine().CurrentChatNumber(), static_cast<int>(Engine().MessageSlots().size())) << "nothing left to reveal";
    int shown = 0;
    for (auto const& slot : Engine().MessageSlots())
        shown += slot->GetSceneObject().ActiveSelf() ? 1 : 0;
    EXPECT_EQ(shown, 6) << "the header line and the five lines read";
    ASSERT_TRUE(StepFor([] { return IsBackShown(); }, 120));
}

TEST_F(StoryChat, ScreenshotOfAConversation)
{
    g.Explore({ 10000, 10100, 10200 });
    OpenChat(10300);
    Read(2, 1);
    g.game.Step(40);
    auto const frame = testing_support::RenderFrame(g.game);
    ASSERT_TRUE(frame->IsReady());
    if (char const* folder = std::getenv("CINESTORY_SCREENSHOT_DIR"))
        frame->SavePng(std::filesystem::path(folder) / "story-chat-conversation.png");

    // The conversation stands on the right over the clip: the player's orange bubble and the characters'
    // white ones on the paper-coloured panel.
    auto const count = [&](float r, float gr, float b) {
        int hits = 0;
        for (int y = 0; y < 1080; y += 4)
            for (int x = 1280; x < 1780; x += 4) {
                engine::Color const c = frame->PixelAt(x, y);
                hits += std::abs(c.r - r) < 0.04f && std::abs(c.g - gr) < 0.04f && std::abs(c.b - b) < 0.04f ? 1 : 0;
            }
        return hits;
    };
    EXPECT_GT(count(0xF2 / 255.f, 0xA5 / 255.f, 0x41 / 255.f), 500) << "the player's bubble";
    EXPECT_GT(count(1, 1, 1), 4000) << "the characters' bubbles";
    EXPECT_GT(count(0xF4 / 255.f, 0xEE / 255.f, 0xDF / 255.f), 6000) << "the panel";
}

}
