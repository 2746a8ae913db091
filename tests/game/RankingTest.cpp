/*
 * Tests the ranking from its order rules up to the whole game. The first tests drive
 * RankingManager and the pure functions of the screen and the popup; the later ones boot the game
 * through RankingGame, whose fake server answers both list and vote requests, and read the screen
 * through probes. The last test uses the development backend instead and compares its count with
 * the screen. Managers and screens are reached through singletons, so each case needs a fresh
 * runtime or an explicit dispose. State touched by server handlers is atomic or guarded by a
 * mutex.
 */
#include "tests/game/PlayerSettings.h"
#include "tests/game/ProgressTestSupport.h"
#include "tests/game/network/OnlineFixture.h"
#include "tests/support/DevBackendGame.h"
#include "tests/support/LoopbackHttpServer.h"
#include "tests/support/ScreenProbe.h"
#include "tests/support/ShownToasts.h"
#include "tests/support/Screenshot.h"
#include "tests/support/TestRuntime.h"

#include "framework/preference/PreferenceManager.h"
#include "framework/resource/ResourceManager.h"
#include "framework/text/TextManager.h"
#include "framework/ui/UIInstanceManager.h"
#include "game/constants/Constants.h"
#include "game/manager/AchieveManager.h"
#include "game/manager/DataManager.h"
#include "game/manager/LocalContentBundleSource.h"
#include "game/manager/TableManager.h"
#include "game/services/RankingManager.h"
#include "game/ui/bundle/UIBundle.h"
#include "game/ui/common/UIAchievementReward.h"
#include "game/ui/common/UINetworkProgress.h"
#include "game/ui/lobby/UILobby.h"
#include "game/ui/ranking/UIRanking.h"
#include "game/ui/ranking/UIRankingCharBaseSlot.h"
#include "game/ui/ranking/UIRankingVotePopup.h"

#include "engine/assets/Json.h"
#include "engine/core/SceneObject.h"
#include "engine/text/TextFormat.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace {

using testing_support::ScreenProbe;

CharacterRankingData Entry(int code, int rank, std::int64_t votes)
{
    return CharacterRankingData { code, rank, votes };
}

// Starts from an explicit array so that an empty ranking is sent as [] and not as null.
std::string RankingJson(std::vector<CharacterRankingData> const& list)
{
    engine::Json json = engine::Json::array();
    for (auto const& e : list)
        json.push_back({ { "CHAR_CODE", e.CHAR_CODE }, { "RANK", e.RANK }, { "VOTE_COUNT", e.VOTE_COUNT } });
    return json.dump();
}

// ---- the ranking's order ----

TEST(RankingOrder, TheServerOrderIsKeptUntilAVoteThenVotesAndCodeDecide)
{
    struct Vote {
        int code;
        int qty;
    };
    // The votes are cast in order on the received list, and the whole result is compared, places
    // included.
    struct Case {
        char const* name;
        std::vector<CharacterRankingData> received;
        std::vector<Vote> votes;
        std::vector<CharacterRankingData> expected;
    };
    // In the second case character 2 goes from 12 to 13 and leads, while 1 and 3 both hold 10, so
    // the smaller code 1 takes place 2 and 3 drops from first to third.
    std::vector<Case> const cases {
        { "as received, even where the places disagree with the counts", { Entry(3, 1, 2), Entry(1, 2, 9), Entry(2, 2, 9) }, {},
            { Entry(3, 1, 2), Entry(1, 2, 9), Entry(2, 2, 9) } },
        { "any vote re-ranks the whole list, equal counts by the smaller code", { Entry(3, 1, 10), Entry(1, 2, 10), Entry(2, 3, 12) }, { { 2, 1 } },
            { Entry(2, 1, 13), Entry(1, 2, 10), Entry(3, 3, 10) } },
        { "drawing level with a larger code moves ahead of it", { Entry(5, 1, 10), Entry(2, 2, 7) }, { { 2, 3 } },
            { Entry(2, 1, 10), Entry(5, 2, 10) } },
        { "equal counts still get places of their own", { Entry(4, 1, 1), Entry(2, 1, 5), Entry(3, 1, 5) }, { { 4, 4 } },
            { Entry(2, 1, 5), Entry(3, 2, 5), Entry(4, 3, 5) } },
        { "votes add up over several votes", { Entry(2, 1, 3), Entry(3, 2, 2) }, { { 3, 1 }, { 3, 1 } }, { Entry(3, 1, 4), Entry(2, 2, 3) } },
        { "a character not in the list changes nothing, not even the places", { Entry(3, 1, 2), Entry(1, 2, 9) }, { { 7, 5 } },
            { Entry(3, 1, 2), Entry(1, 2, 9) } },
        { "an empty ranking stays empty", {}, { { 2, 1 } }, {} },
    };
    testing_support::TestRuntime rt;
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        RankingManager& ranking = RankingManager::Instance();
        // A list that has arrived is kept against later ones, as the next test shows. Without the
        // dispose at the end of the loop, the following case would still be looking at this case's
        // list.
        ranking.ReceiveCharacterRanking(c.received);
        EXPECT_TRUE(ranking.IsInit());
        for (Vote const& vote : c.votes)
            ranking.VoteCharacter(vote.code, vote.qty);
        EXPECT_EQ(ranking.GetCharacterRankingDatas(), c.expected);
        // Made anew for the next case.
        ranking.DisposeObject();
    }
}

// The start-up's request fails (the server is down for a moment), a later call asks again, and once the
// ranking is there no call asks again and no late answer replaces it.
TEST(RankingManager, AFailedRequestIsAskedAgainAndTheRankingThatArrivedIsKept)
{
    testing_support::LoopbackHttpServer fake;
    // The handler counts on the server's thread while the test reads on its own, hence the atomic.
    // Sharing ownership keeps the counter alive for as long as the handler is.
    auto calls = std::make_shared<std::atomic<int>>(0);
    fake.server.Post("/api/functions/ranking", [calls](httplib::Request const&, httplib::Response& response) {
        // The increment comes first, so the first request sees 1 and fails, and the second one
        // gets the list.
        if (++*calls == 1) {
            response.status = 503;
            return;
        }
        response.set_content(RankingJson({ Entry(4, 1, 8), Entry(2, 2, 3) }), "application/json");
    });
    testing_support::TestRuntime rt;
    testing_support::UseBackend(fake.Start() + "/api");
    RankingManager& ranking = RankingManager::Instance();
    ranking.Initialization();
    ASSERT_TRUE(rt.StepUntil([&] { return calls->load() == 1; }));
    // The count rises before the answer is sent, so a few more frames give the refusal time to
    // reach the manager.
    rt.Step(5);
    EXPECT_FALSE(ranking.IsInit()) << "a refused request brings no ranking";

    ranking.Initialization();
    ASSERT_TRUE(rt.StepUntil([&] { return ranking.IsInit(); }));
    EXPECT_EQ(ranking.GetCharacterRankingDatas(), (std::vector<CharacterRankingData> { Entry(4, 1, 8), Entry(2, 2, 3) }));
    // Lifts character 2 from 3 to 9, past character 4's 8. The local list now differs from the
    // server's, which makes a replaced list visible below.
    ranking.VoteCharacter(2, 6);
    ranking.Initialization();
    // Gives a wrongly sent request time to be counted.
    rt.Step(5);
    EXPECT_EQ(calls->load(), 2) << "nothing is asked once the ranking is there";
    // Hands over the original list directly, as an answer still on its way would. Had it been
    // taken, character 4 would lead again.
    ranking.ReceiveCharacterRanking({ Entry(4, 1, 8), Entry(2, 2, 3) });
    EXPECT_EQ(ranking.GetCharacterRankingDatas(), (std::vector<CharacterRankingData> { Entry(2, 1, 9), Entry(4, 2, 8) })) << "a late answer never undoes a vote";
}

TEST(RankingScroll, TheTargetBringsTheSlotToTheMiddleAndNeverDividesByNothing)
{
    struct Case {
        char const* name;
        float slotY, view, content;
        bool small;
        float expected;
    };
    // The values follow from the distance between the slot and the middle of the view, over the
    // part of the content that does not fit. For -1000, 800 and 2000 that is 1 - (1000 - 400) /
    // 1200 = 0.5, and a row goes 0.3 lower, to 0.2. The row at -100 would give 1.25 but expects
    // 0.7, so the value is limited to 1 before the 0.3 is taken off, and to 0 afterwards. Content
    // that fits the view leaves nothing to divide by and gives 1.
    std::vector<Case> const cases {
        { "above the middle of the first view: the top", -100, 800, 2000, false, 1 },
        { "halfway down", -1000, 800, 2000, false, 0.5f },
        { "past the end: the bottom", -3000, 800, 2000, false, 0 },
        { "a row is brought further up", -1000, 800, 2000, true, 0.2f },
        { "a row near the end stops at the bottom", -1500, 800, 2000, true, 0 },
        { "a row at the top stays within the list", -100, 800, 2000, true, 0.7f },
        { "content as tall as the view", -300, 800, 800, false, 1 },
        { "content shorter than the view, a row", -300, 800, 500, true, 1 },
        { "no view at all", 0, 0, 0, false, 1 },
    };
    for (Case const& c : cases)
        EXPECT_FLOAT_EQ(UIRanking::ScrollTarget(c.slotY, c.view, c.content, c.small), c.expected) << c.name;
}

TEST(RankingVote, SliderValuesAreRoundedHalvesToEven)
{
    // The halves tell this rounding from the usual one away from zero, which would turn 2.5 into
    // 3, 4.5 into 5 and 0.5 into 1. 3.5 becomes 4 either way.
    for (auto const& [value, expected] : { std::pair { 1.0f, 1 }, { 1.4f, 1 }, { 1.6f, 2 }, { 2.5f, 2 }, { 3.5f, 4 }, { 4.5f, 4 }, { 0.5f, 0 } })
        EXPECT_EQ(UIRankingVotePopup::RoundToEven(value), expected) << value;
}

// ---- the screen over a ranking server of the test's own ----

// The names of the demo's characters in English (server texts 2 to 6).
std::string NameOf(int code)
{
    // The character code serves directly as the text number, so the texts must be loaded before
    // this is called.
    return Varnock::TextManager::Instance().GetBundleText(code);
}

// The game booted past its title steps over the demo story's tables and English texts, its backend a fake
// that answers the ranking list with the test's reply (503 for the first failures), counts votes and
// refuses them while told to.
class RankingGame {
public:
    // What the fake server is told to do and what it has seen. The handler and the test share it,
    // and after the server has started both take the mutex for it.
    struct Heard {
        std::mutex mutex;
        std::string ranking;
        int failListRequests { 0 };
        bool refuseVotes { false };
        int listRequests { 0 };
        int refused { 0 };
        std::vector<engine::Json> votes;
    };

    // A slot shown in the list: its template, and the entry it shows.
    struct Shown {
        // The data is a copy from the moment the list was read, while the slot pointer leads to
        // the live object, which a rebuild may fill with another entry. Read the slots again after
        // a rebuild.
        ScreenProbe probe;
        CharacterRankingData data;
        UIRankingCharBaseSlot* slot;
    };

    // The harness already exists as a member when this body runs, but it is stepped only after the
    // fake server is up and set as the backend, so the start-up request reaches the fake. Content,
    // texts and the save follow once the managers are there.
    explicit RankingGame(std::vector<CharacterRankingData> const& ranking, int failListRequests = 0, UserData save = {})
    {
        heard->ranking = RankingJson(ranking);
        heard->failListRequests = failListRequests;
        // Captures the shared state and the gate by value rather than this, so the handler owns
        // what it uses.
        fake.server.Post("/api/functions/ranking", [heard = heard, gate = voteGate](httplib::Request const& request, httplib::Response& response) {
            engine::Json const body = engine::Json::parse(request.body, nullptr, false);
            // A unique_lock, because the refusing branch has to let go of it while it waits at the
            // gate. Otherwise the test could not call Refused or ListRequests in the meantime.
            std::unique_lock lock(heard->mutex);
            // Votes and list requests arrive on the same path and differ by API_TYPE. A body
            // without that field counts as a list request.
            if (body.value("API_TYPE", 0) == Constants::kAPI_TYPE_RANKING_VOTE) {
                if (heard->refuseVotes) {
                    // Refused once the test lets the answer go.
                    lock.unlock();
                    gate->Wait();
                    lock.lock();
                    ++heard->refused;
                    response.status = 503;
                    return;
                }
                heard->votes.push_back(body);
                // The reply is the same for every vote and carries no real count, so the totals
                // the tests see after a vote come from the game's own counting.
                response.set_content(R"({"CHAR_CODE":0,"VOTE_COUNT":0})", "application/json");
                return;
            }
            // With one failure asked for, request 1 gets 503 and request 2 gets the list; with
            // none, the first request already succeeds.
            if (++heard->listRequests <= heard->failListRequests) {
                response.status = 503;
                return;
            }
            response.set_content(heard->ranking, "application/json");
        });
        testing_support::UseBackend(fake.Start() + "/api");
        // EXPECT and not ASSERT, since a fatal assertion returns from its function and cannot be
        // used in a constructor.
        EXPECT_TRUE(game.StepUntil([] { return AchieveManager::HasInstance(); }));
        game.Step(4);
        Varnock::ResourceManager::Instance().SetBundleSource(LocalContentBundleSource::FromHostFolder(CINESTORY_CONTENT_SERVER_DIR));
        TableManager::Instance().LoadDefaultBundles();
        EXPECT_TRUE(Varnock::TextManager::Instance().LoadBundleTextFile("scripts", "Scripts/STRING_SERVER", ".json", "ENGLISH", true, true));
        DataManager::Instance().SetUserSave(std::move(save));
        // When failures are asked for, the start-up request brings no ranking and waiting here
        // would run out, so those tests do their own waiting.
        if (failListRequests == 0) {
            EXPECT_TRUE(game.StepUntil([] { return RankingManager::Instance().IsInit(); })) << "the start-up asks for the ranking";
        }
    }

    static UIRanking* Screen() { return UIInstanceManager::Instance().GetObject<UIRanking>(); }
    static UIRankingVotePopup* Popup() { return UIInstanceManager::Instance().GetObject<UIRankingVotePopup>(); }
    // Dereferences the screen, so it may be called only while the ranking is open. PopupProbe has
    // the same condition for the popup.
    static ScreenProbe Probe() { return ScreenProbe(*Screen()); }
    static ScreenProbe PopupProbe() { return ScreenProbe(*Popup()); }

    UIRanking* Open()
    {
        // The callback counts closings through this, so the RankingGame must stay in place and
        // outlive the screen.
        UIInstanceManager::Instance().Create<UIRanking>(Constants::kPREFAB_RANKING_UI_RANKING, [this] { ++closed; });
        return Screen();
    }

    // The slots shown under a container ("Top" or "Bottom"), in order, each read by its slot template's names.
    static std::vector<Shown> Slots(std::string const& container)
    {
        // A container that is missing gives an empty list. Children that are switched off or carry
        // no slot component are skipped, so slots not in use are not counted.
        std::vector<Shown> slots;
        if (engine::SceneObject* parent = Probe().Object("Panel/List/Viewport/Content/" + container))
            for (auto const& child : parent->Children())
                if (auto* slot = child->GetComponent<UIRankingCharBaseSlot>(); slot && child->ActiveSelf())
                    slots.push_back({ ScreenProbe(*child), slot->GetServerRankingData(), slot });
        return slots;
    }

    // Opens the vote popup from the shown slot of the character.
    static bool OpenVote(int code)
    {
        // Looks through the big slots first and then the rows. The result is false when the
        // character is not shown, when its button cannot be pressed or when no popup exists right
        // after the press.
        for (char const* container : { "Top", "Bottom" })
            for (Shown const& slot : Slots(container))
                if (slot.data.CHAR_CODE == code)
                    return slot.probe.Press("Vote") && Popup() != nullptr;
        return false;
    }

    static int Tickets() { return DataManager::Instance().GetItemQty(Constants::kITEM_VOTE); }

    std::vector<engine::Json> Votes()
    {
        // Returns a copy made under the lock, because a server thread may add a vote while the
        // test looks at the list.
        std::lock_guard lock(heard->mutex);
        return heard->votes;
    }
    int ListRequests()
    {
        std::lock_guard lock(heard->mutex);
        return heard->listRequests;
    }
    int Refused()
    {
        std::lock_guard lock(heard->mutex);
        return heard->refused;
    }
    void RefuseVotes(bool refuse)
    {
        std::lock_guard lock(heard->mutex);
        // Takes effect for votes that arrive from now on. A vote already waiting at the gate has
        // passed the check and is still refused.
        heard->refuseVotes = refuse;
    }

    std::shared_ptr<Heard> heard { std::make_shared<Heard>() };
    testing_support::LoopbackHttpServer fake;
    // Made by the server, so it must be declared after it.
    std::shared_ptr<testing_support::LoopbackHttpServer::Gate> voteGate { fake.MakeGate() };
    // Declared after the server and therefore destroyed before it: the game is gone by the time
    // its backend stops.
    testing_support::GameHarness game;
    int closed { 0 };
};

// The demo's five ranking characters with distinct counts, then characters the table does not know.
std::vector<CharacterRankingData> RankingOf(int n)
{
    // For n = 5 this gives codes 2 to 6 in places 1 to 5 with 50, 40, 30, 20 and 10 votes. The
    // sixth entry, if there is one, has code 105. Counts fall strictly, so the order is the same
    // by place and by votes.
    std::vector<CharacterRankingData> list;
    for (int i = 0; i < n; ++i)
        list.push_back(Entry(i < 5 ? 2 + i : 100 + i, i + 1, (n - i) * 10));
    return list;
}

// A save in which these episodes are cleared (the ranking table unlocks 2 with 10000, 3 with 10100, 4 and 5
// with 10500, 6 with 20000).
UserData SaveWithCleared(std::initializer_list<progress_testing::Episode> episodes, int tickets = 0)
{
    UserData save = progress_testing::SaveOf(episodes);
    // Without tickets the save gets no ticket entry at all, so the tests with none also cover a
    // missing item.
    if (tickets > 0)
        save.ITEM_DATA.push_back({ Constants::kITEM_VOTE, tickets, false, 0 });
    return save;
}

TEST(RankingScreen, TheFirstThreePlacesAreBigSlotsAndTheRestRowsInListOrder)
{
    // The sizes cover an empty list, fewer entries than big slots, exactly three, and lists that
    // go on into the rows.
    for (int const n : { 0, 2, 3, 5, 25 }) {
        SCOPED_TRACE(n);
        RankingGame g(RankingOf(n));
        ASSERT_NE(g.Open(), nullptr);
        EXPECT_TRUE(g.Probe().Shown("Panel"));
        // The notification at the end of the first pass rebuilds the list, and the second pass
        // expects the same result. A slot left over or filled in the wrong order would change the
        // sizes or the entries.
        for (int pass = 0; pass < 2; ++pass) {
            SCOPED_TRACE(pass == 0 ? "opened" : "after a rebuild");
            auto const big = RankingGame::Slots("Top");
            auto const small = RankingGame::Slots("Bottom");
            // The sizes are asserted because the loops below use the index to work out the
            // expected place and count.
            ASSERT_EQ(big.size(), static_cast<std::size_t>(std::min(n, 3)));
            ASSERT_EQ(small.size(), static_cast<std::size_t>(std::max(0, n - 3)));
            std::vector<CharacterRankingData> shown;
            for (auto const* list : { &big, &small })
                for (auto const& slot : *list)
                    shown.push_back(slot.data);
            EXPECT_EQ(shown, RankingOf(n));
            for (std::size_t i = 0; i < big.size(); ++i) {
                EXPECT_NE(dynamic_cast<UIRankingCharBigSlot*>(big[i].slot), nullptr);
                EXPECT_EQ(big[i].probe.Sprite("Badge"), "deco_rank_" + std::to_string(i + 1));
                EXPECT_EQ(big[i].probe.Sprite("Frame"), "bg_rank_" + std::to_string(i + 1));
                // For n = 5 the big slots show 50, 40 and 30, and the rows go on with 20 and 10.
                EXPECT_EQ(big[i].probe.Text("Votes/Count"), std::to_string((n - static_cast<int>(i)) * 10));
            }
            for (std::size_t i = 0; i < small.size(); ++i) {
                EXPECT_NE(dynamic_cast<UIRankingCharSmallSlot*>(small[i].slot), nullptr);
                // The rows start after the three big slots, so index 0 is place 4.
                EXPECT_EQ(small[i].probe.Text("Rank"), std::to_string(i + 4));
                EXPECT_EQ(small[i].probe.Text("Votes"), std::to_string((n - 3 - static_cast<int>(i)) * 10));
            }
            // A rebuild hands every slot back to its pool before it fills the list again.
            UIInstanceManager::Instance().Notify<UIRanking>(UIRanking::kNOTIFY::UpdateRank);
        }
        for (auto const& problem : g.game.Problems())
            ADD_FAILURE() << problem;
    }
}

TEST(RankingScreen, OnlyACharacterWithAClearedEpisodeShowsItsNamePortraitAndVoteButton)
{
    // Episode 10000 unlocks character 2 and leaves the other four locked.
    RankingGame g(RankingOf(5), 0, SaveWithCleared({ { 10000 } }));
    ASSERT_NE(g.Open(), nullptr);
    auto const big = RankingGame::Slots("Top");
    ASSERT_EQ(big.size(), 3u);
    auto const& open = big[0];
    auto const& locked = big[1];
    ASSERT_EQ(open.data.CHAR_CODE, 2);
    // Makes sure the name exists; otherwise the next check could pass by comparing two empty
    // texts.
    EXPECT_FALSE(NameOf(2).empty());
    EXPECT_EQ(open.probe.Text("Name"), NameOf(2));
    EXPECT_EQ(open.probe.Sprite("Frame/Portrait"), "char2_ranking");
    EXPECT_TRUE(open.probe.Shown("Vote"));

    ASSERT_EQ(locked.data.CHAR_CODE, 3);
    EXPECT_EQ(locked.probe.Text("Name"), "???");
    EXPECT_EQ(locked.probe.Sprite("Frame/Portrait"), "char3_ranking_off");
    EXPECT_FALSE(locked.probe.Shown("Vote"));
    EXPECT_FALSE(locked.probe.Press("Vote"));
    // Calls the handler directly, past the hidden button, to show that the slot itself turns the
    // vote down.
    locked.slot->OnTouchVote();
    EXPECT_EQ(RankingGame::Popup(), nullptr) << "a locked character takes no vote";
    auto const rows = RankingGame::Slots("Bottom");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].probe.Text("Name"), "???");
    // The first row is the fourth entry, so its character is 2 + 3 = 5.
    EXPECT_EQ(rows[0].probe.Sprite("Portrait"), "char5_ranking_off");
    EXPECT_FALSE(rows[0].probe.Shown("Vote"));
}

// The pointer entering a slot scrolls the list towards it: a row near the top a little further up than a
// big slot, which keeps the top in view. The slots the moving list carries under the pointer move nothing.
TEST(RankingScreen, ThePointerOnASlotScrollsTheListTowardsIt)
{
    RankingGame g(RankingOf(25));
    ASSERT_NE(g.Open(), nullptr);
    // Lets the opened list settle before its start position is checked.
    g.game.Step(30);
    auto* scroll = g.Probe().Get<engine::ScrollRect>("Panel/List");
    ASSERT_NE(scroll, nullptr);
    ASSERT_NEAR(scroll->VerticalNormalizedPosition(), 1, 1e-4);
    auto const rows = RankingGame::Slots("Bottom");
    ASSERT_GT(rows.size(), 1u);
    // Taps the name and not the vote button, as what matters is the pointer entering the slot.
    rows[1].probe.Tap("Name", g.game);
    g.game.Step(30);
    EXPECT_NEAR(scroll->VerticalNormalizedPosition(), 1 - UIRanking::kSMALL_SLOT_OFFSET, 1e-3);
    // The pointer now rests while other rows have moved under it. If they counted as entered, the
    // list would keep scrolling during these frames.
    g.game.Step(60);
    EXPECT_NEAR(scroll->VerticalNormalizedPosition(), 1 - UIRanking::kSMALL_SLOT_OFFSET, 1e-3) << "rows passing under the still pointer move nothing";
    // Back at the top, a big slot near it keeps the top rather than moving like a row.
    scroll->SetVerticalNormalizedPosition(1);
    g.game.Step();
    // The same movement over a big slot ends at 1, so the extra step belongs to the rows alone.
    RankingGame::Slots("Top").at(1).probe.Tap("Name", g.game);
    g.game.Step(30);
    EXPECT_NEAR(scroll->VerticalNormalizedPosition(), 1, 1e-3);
}

// The start-up's request failed: the list and the ticket count stay hidden, opening the screen asks again
// and shows the list once it is there; while nothing arrives the back key still closes the screen.
TEST(RankingScreen, ARankingThatDidNotArriveAtStartUpIsAskedForWhenTheScreenOpens)
{
    {
        RankingGame g(RankingOf(4), 1, SaveWithCleared({}, 2));
        // Waits for the start-up request to be refused before the screen opens, so that the second
        // request can be put down to the opening.
        ASSERT_TRUE(g.game.StepUntil([&] { return g.ListRequests() == 1; }));
        g.game.Step(5);
        ASSERT_FALSE(RankingManager::Instance().IsInit());
        ASSERT_NE(g.Open(), nullptr);
        EXPECT_FALSE(g.Probe().Shown("Panel"));
        // Two tickets are held, but the count stays blank until the ranking is there.
        EXPECT_EQ(g.Probe().Text("Header/Tickets/Count"), "");
        ASSERT_TRUE(g.game.StepUntil([] { return RankingManager::Instance().IsInit(); }));
        g.game.Step();
        // One request from the start-up and one from the opening; waiting on the open screen adds
        // none.
        EXPECT_EQ(g.ListRequests(), 2);
        EXPECT_TRUE(g.Probe().Shown("Panel"));
        EXPECT_EQ(RankingGame::Slots("Top").size(), 3u);
        EXPECT_EQ(RankingGame::Slots("Bottom").size(), 1u);
        EXPECT_EQ(g.Probe().Text("Header/Tickets/Count"), "2");
    }
    {
        // More failures than the test will ever cause, so no ranking arrives while it runs.
        RankingGame g(RankingOf(4), 1000);
        ASSERT_NE(g.Open(), nullptr);
        // The start-up's request and the screen's own have both been made, and the frames after it
        // let the last refusal come in.
        ASSERT_TRUE(g.game.StepUntil([&] { return g.ListRequests() == 2; }));
        g.game.Step(5);
        EXPECT_FALSE(g.Probe().Shown("Panel"));
        g.game.PressBack();
        g.game.Step();
        EXPECT_EQ(RankingGame::Screen(), nullptr) << "the back key closes the waiting screen";
        EXPECT_EQ(g.closed, 1);
    }
}

// The vote popup by the tickets held: what the slider and texts show, what confirm spends, and the ranking
// screen after the vote.
TEST(RankingVote, TheTicketsHeldDecideTheSliderAndWhatAVoteSpends)
{
    // What the popup shows on opening for a number of tickets, an optional slider move, and what
    // confirming then sends.
    struct Case {
        char const* name;
        int tickets;
        float max, value;
        bool interactable;
        char const* toUse;
        // Moved to before confirming (negative: as opened).
        float slider;
        int spent;  // 0: confirm sends nothing
    };
    // Below two tickets the slider stands at 2 of 2 and cannot be moved, so its value is not the
    // number spent: the text and the vote go by the tickets held. From five tickets on the list
    // shows a slider from 1 up to the number held.
    std::vector<Case> const cases {
        { "no ticket: full and fixed, and confirm does nothing", 0, 2, 2, false, "Use 0", -1, 0 },
        { "one ticket: full and fixed, spends exactly one", 1, 2, 2, false, "Use 1", -1, 1 },
        { "five tickets: from one, as chosen", 5, 5, 1, true, "Use 1", -1, 1 },
        { "slider at 2.5 spends 2", 5, 5, 1, true, "Use 1", 2.5f, 2 },
        { "slider at 3.5 spends 4", 5, 5, 1, true, "Use 1", 3.5f, 4 },
        { "all five", 5, 5, 1, true, "Use 1", 5, 5 },
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        // Character 3 needs episode 10100 to be open for votes. With three entries it starts in
        // second place with 20 votes.
        RankingGame g(RankingOf(3), 0, SaveWithCleared({ { 10000 }, { 10100 } }, c.tickets));
        ASSERT_NE(g.Open(), nullptr);
        ASSERT_TRUE(RankingGame::OpenVote(3));
        ScreenProbe const popup = RankingGame::PopupProbe();
        auto* slider = popup.Get<engine::Slider>("Panel/Slider");
        ASSERT_NE(slider, nullptr);
        EXPECT_EQ(slider->MaxValue(), c.max);
        EXPECT_EQ(popup.Value("Panel/Slider"), c.value);
        EXPECT_EQ(popup.Interactable("Panel/Slider"), c.interactable);
        EXPECT_EQ(popup.Text("Panel/Held"), "Tickets held: " + std::to_string(c.tickets));
        EXPECT_EQ(popup.Text("Panel/ToUse"), c.toUse);
        if (c.slider >= 0) {
            // Sets the fraction directly, as dragging could, and the text must already show the
            // rounded number that confirm will send.
            slider->SetValue(c.slider);
            EXPECT_EQ(popup.Text("Panel/ToUse"), "Use " + std::to_string(c.spent));
        }
        ASSERT_TRUE(popup.Press("Panel/Confirm"));
        if (c.spent == 0) {
            // Nothing signals that no vote was sent, so the test gives a wrong one time to arrive
            // before looking.
            g.game.Step(30);
            EXPECT_TRUE(g.Votes().empty());
            EXPECT_NE(RankingGame::Popup(), nullptr);
            continue;
        }
        ASSERT_TRUE(g.game.StepUntil([] { return RankingGame::Popup() == nullptr; })) << "an accepted vote closes the popup";
        ASSERT_EQ(g.Votes().size(), 1u);
        EXPECT_EQ(g.Votes()[0].value("CHAR_INDEX", 0), 3);
        EXPECT_EQ(g.Votes()[0].value("COUNT", 0), c.spent);
        // Five spent earns the spending achievement's two tickets.
        bool const achieved = c.spent >= 5;
        EXPECT_EQ(DataManager::Instance().IsAchievement("ACH_VOTE"), achieved);
        // With five tickets all spent, 5 - 5 + 2 = 2 remain; with four spent, 5 - 4 = 1 remains
        // and no reward comes.
        EXPECT_EQ(RankingGame::Tickets(), c.tickets - c.spent + (achieved ? 2 : 0));
        EXPECT_EQ(g.Probe().Text("Header/Tickets/Count"), std::to_string(RankingGame::Tickets()));
        // Character 3 had 20 votes behind character 2's 30: the screen shows the list re-ranked.
        auto const big = RankingGame::Slots("Top");
        ASSERT_EQ(big.size(), 3u);
        // The index in the list, starting from 0. Spending 4 makes 24, still behind 30, so the
        // place is 1 and the badge is deco_rank_2.
        std::size_t const place = 20 + c.spent > 30 ? 0 : 1;
        EXPECT_EQ(big[place].data, Entry(3, static_cast<int>(place) + 1, 20 + c.spent));
        EXPECT_EQ(big[place].probe.Text("Votes/Count"), std::to_string(20 + c.spent));
        EXPECT_EQ(big[place].probe.Sprite("Badge"), "deco_rank_" + std::to_string(place + 1));
    }
}

// A vote the server does not take spends nothing and counts nothing; the popup can be confirmed again or
// closed with the back key, so the player is never stuck in it.
TEST(RankingVote, ARefusedVoteSpendsNothingAndLeavesThePopupUsable)
{
    RankingGame g(RankingOf(3), 0, SaveWithCleared({ { 10000 } }, 4));
    std::string const failed = Varnock::TextManager::Instance().GetBundleText(UIRankingVotePopup::kTEXT_VOTE_FAILED);
    // An empty text would make the later wait for the toast meaningless.
    ASSERT_FALSE(failed.empty());
    g.RefuseVotes(true);
    ASSERT_NE(g.Open(), nullptr);
    ASSERT_TRUE(RankingGame::OpenVote(2));
    g.game.Step(30);
    // Three of the four tickets, a number that differs from the opening value, so the later
    // confirm also shows that the choice survived the refusal.
    RankingGame::PopupProbe().Get<engine::Slider>("Panel/Slider")->SetValue(3);
    ASSERT_TRUE(RankingGame::PopupProbe().Press("Panel/Confirm"));
    // The gate still holds the answer, so the vote is certain to be under way during this key
    // press and the second confirm.
    g.game.PressBack();
    g.game.Step(3);
    EXPECT_NE(RankingGame::Popup(), nullptr) << "the back key waits while the vote is under way";
    ASSERT_TRUE(RankingGame::PopupProbe().Press("Panel/Confirm"));
    // The gate is opened once in this test, and the later refusal relies on it staying open.
    g.voteGate->Open();
    ASSERT_TRUE(g.game.StepUntil([] { return testing_support::IsToastShown(Varnock::TextManager::Instance().GetBundleText(UIRankingVotePopup::kTEXT_VOTE_FAILED)); }));
    EXPECT_EQ(g.Refused(), 1) << "a second confirm while the first is under way sends nothing";
    ASSERT_NE(RankingGame::Popup(), nullptr);
    EXPECT_EQ(RankingGame::Tickets(), 4);
    EXPECT_EQ(RankingManager::Instance().GetCharacterRankingDatas(), RankingOf(3)) << "nothing is counted locally";

    // Confirm works again: this time the server takes it.
    g.RefuseVotes(false);
    ASSERT_TRUE(RankingGame::PopupProbe().Press("Panel/Confirm"));
    ASSERT_TRUE(g.game.StepUntil([] { return RankingGame::Popup() == nullptr; }));
    // The slider still stood at 3, so 4 - 3 = 1 ticket is left and character 2 goes from 30 to 33.
    EXPECT_EQ(RankingGame::Tickets(), 1);
    EXPECT_EQ(RankingManager::Instance().GetCharacterRankingDatas().front(), Entry(2, 1, 33));

    // After another refusal the back key closes the popup, and only the popup.
    g.RefuseVotes(true);
    ASSERT_TRUE(RankingGame::OpenVote(2));
    g.game.Step(30);
    ASSERT_TRUE(RankingGame::PopupProbe().Press("Panel/Confirm"));
    // The back key is ignored until the refusal has come in, and that frame is not known, so it is
    // pressed again on each try. The popup is checked first: one press too many would go to the
    // ranking screen and close it as well.
    ASSERT_TRUE(g.game.StepUntil([&] {
        if (!RankingGame::Popup())
            return true;
        g.game.PressBack();
        return false;
    })) << "closable after the failure";
    EXPECT_EQ(g.Refused(), 2);
    EXPECT_EQ(RankingGame::Tickets(), 1);
    EXPECT_NE(RankingGame::Screen(), nullptr);
}

// ---- end to end: the lobby, the development backend and the demo's tickets ----

void Screenshot(testing_support::TestRuntime& game, char const* name)
{
    // The picture goes to the game's data folder and is copied on when the environment variable
    // names a folder. A failed assertion here ends this helper and not the test that called it.
    auto const file = game.DataFolder() / name;
    ASSERT_TRUE(testing_support::SaveScreenshot(game, file));
    if (char const* folder = std::getenv("CINESTORY_SCREENSHOT_DIR"))
        std::filesystem::copy_file(file, std::filesystem::path(folder) / name, std::filesystem::copy_options::overwrite_existing);
}

TEST(RankingFromLobby, TicketsWonInTheDemoAreVotedAndTheBackendAndTheScreenAgree)
{
    // Declared before the game, so the backend is still running while the game shuts down.
    testing_support::DevBackend backend;
    testing_support::GameHarness game;
    // The backend and the returning player's settings are set before the first frame, so the
    // start-up already works with them.
    testing_support::UseForGame(backend);
    Varnock::PreferenceManager::Instance().Save(testing_support::ReturningPlayerSettings());
    Varnock::ResourceManager::Instance().SetBundleSource(LocalContentBundleSource::FromHostFolder(CINESTORY_CONTENT_SERVER_DIR));
    game.Step(300);
    ASSERT_TRUE(game.StepUntil([] {
        // Ready means that the lobby exists, its buttons are active and no UIBundle screen is left
        // over it.
        auto& screens = UIInstanceManager::Instance();
        UILobby* lobby = screens.GetObject<UILobby>();
        return lobby && testing_support::ScreenProbe(*lobby).Object("Buttons")->ActiveSelf() && !screens.IsCreated<UIBundle>();
    })) << "the lobby signs in";
    ASSERT_TRUE(RankingManager::Instance().IsInit()) << "the start-up asked the backend for the ranking";

    // The demo's prologue and first chapter played: their achievements grant 1 + 2 tickets, and the
    // prologue's episodes unlock characters 2 and 3.
    UserData save = progress_testing::SaveOf({ { 10000 }, { 10100 } }, { 10000, 10100 });
    save.CHAPTER_DATA.front().IS_CLEAR = true;
    DataManager::Instance().SetUserSave(std::move(save));
    // The save was put in directly and not played, so the achievements have to be checked by hand
    // before they grant their tickets.
    AchieveManager::Instance().CheckAchievements({ AchieveManager::kTYPE::ClearEpisode, AchieveManager::kTYPE::ClearChapter });
    ASSERT_EQ(RankingGame::Tickets(), 3);
    // The achievement toasts and the tickets won have played and gone.
    ASSERT_TRUE(game.StepFrames([] { return testing_support::ShownToasts().empty() && !UIInstanceManager::Instance().IsCreated<UIAchievementReward>(); }, 60 * 30));

    auto* lobby = UIInstanceManager::Instance().GetObject<UILobby>();
    // Opens the ranking through the lobby's own button, so the way in is tested too. The screen
    // may take some frames to appear, hence the wait that follows.
    ASSERT_TRUE(ScreenProbe(*lobby).Press("Buttons/Ranking"));
    ASSERT_TRUE(game.StepUntil([] { return RankingGame::Screen() != nullptr; })) << "the ranking opens once its pictures are in";
    ASSERT_NE(RankingGame::Screen(), nullptr);
    game.Step(30);
    EXPECT_FALSE(lobby->CacheObject().ActiveSelf()) << "the ranking stands in for the lobby";
    EXPECT_TRUE(RankingGame::Probe().Shown("Panel"));
    EXPECT_EQ(RankingGame::Probe().Text("Header/Tickets/Count"), "3");
    // The backend's list has the demo's five characters: three big slots and two rows.
    EXPECT_EQ(RankingGame::Slots("Top").size(), 3u);
    EXPECT_EQ(RankingGame::Slots("Bottom").size(), 2u);
    Screenshot(game, "ranking.png");

    ASSERT_TRUE(RankingGame::OpenVote(3));
    game.Step(30);
    ScreenProbe const popup = RankingGame::PopupProbe();
    EXPECT_TRUE(popup.Press("Panel/Plus"));
    EXPECT_TRUE(popup.Press("Panel/Plus"));
    // One press more than the three tickets allow, which is what the check below needs: the value
    // must stop at 3.
    EXPECT_TRUE(popup.Press("Panel/Plus"));
    EXPECT_EQ(popup.Value("Panel/Slider"), 3) << "the slider keeps itself within the tickets held";
    EXPECT_EQ(popup.Text("Panel/ToUse"), engine::TextFormat::Format(Varnock::TextManager::Instance().GetBundleText(UIRankingVotePopup::kTEXT_VOTE_COUNT_TO_USE), 3));
    game.Step();
    Screenshot(game, "ranking-vote.png");
    ASSERT_TRUE(popup.Press("Panel/Confirm"));
    ASSERT_TRUE(game.StepUntil([] { return RankingGame::Popup() == nullptr; }));

    // A client of its own asks the backend directly, so the comparison does not depend on what the
    // game believes.
    httplib::Client client(backend.BaseUrl());
    auto const reply = client.Post("/api/functions/ranking", R"({"UUID":"","API_TYPE":2})", "application/json");
    ASSERT_TRUE(reply);
    engine::Json const server = engine::Json::parse(reply->body, nullptr, false);
    ASSERT_TRUE(server.is_array());
    ASSERT_FALSE(server.empty());
    EXPECT_EQ(server[0].value("CHAR_CODE", 0), 3);
    // A missing count becomes -1 and cannot be mistaken for a real one.
    std::int64_t const serverVotes = server[0].value("VOTE_COUNT", std::int64_t { -1 });
    EXPECT_EQ(serverVotes, 3);
    auto const first = RankingGame::Slots("Top").at(0);
    EXPECT_EQ(first.data.CHAR_CODE, 3);
    EXPECT_EQ(first.probe.Text("Name"), NameOf(3));
    EXPECT_EQ(first.probe.Text("Votes/Count"), std::to_string(serverVotes)) << "the backend's count and the screen agree";
    // Three tickets are too few for the spending achievement, which took five in the popup test,
    // so nothing is granted back.
    EXPECT_EQ(RankingGame::Probe().Text("Header/Tickets/Count"), "0");
    EXPECT_EQ(RankingGame::Tickets(), 0);

    game.PressBack();
    game.Step(2);
    EXPECT_EQ(RankingGame::Screen(), nullptr);
    EXPECT_TRUE(lobby->CacheObject().ActiveSelf()) << "the lobby is back";
    // Read last, so problems reported while the screens closed are included.
    for (auto const& problem : game.Problems())
        ADD_FAILURE() << problem;
}

}
