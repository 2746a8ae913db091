/*
 * Drives the attribution manager through frames and checks which events come out, in what order
 * and in which frame. A fake client handed to the manager appends what it receives to a list the
 * test also holds, so a test can queue or send events, step the runtime and read the list. Events
 * get their tokens from Initialization, and the tests rely on that order. The last two run the
 * manager inside a whole game, one that restarts and one that is signed in to a test backend.
 */
#include "tests/game/ServiceTestSupport.h"
#include "tests/game/network/OnlineFixture.h"
#include "tests/support/TestRuntime.h"

#include "game/generic/Initialization.h"
#include "game/services/AdManager.h"
#include "game/services/AttributionManager.h"

#include "engine/core/Time.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using kEVENT_NAME = AttributionManager::kEVENT_NAME;

// An attribution client that only keeps what it is handed, with the frame it came in.
class FakeAttributionSdk : public IAttributionSdk {
public:
    struct Sent {
        std::string token;
        std::map<std::string, std::string> params;
        // Read from engine::Time at the moment of the call, so gaps between events can be checked
        // in whole frames.
        std::int64_t frame;
    };

    // The list is shared because the manager takes the client over as a unique_ptr; the test keeps
    // its own share and reads it afterwards.
    explicit FakeAttributionSdk(std::shared_ptr<std::vector<Sent>> sent) : m_Sent(std::move(sent)) { }

    void Start(Config const&) override { }
    void TrackEvent(std::string const& token, std::map<std::string, std::string> const& params) override
    {
        m_Sent->push_back({ token, params, engine::Time::FrameCount() });
    }

private:
    std::shared_ptr<std::vector<Sent>> m_Sent;
};

class Attribution : public ::testing::Test {
protected:
    // Declared first, so the runtime exists before the member below asks for the manager's
    // instance, and is torn down after the other members.
    testing_support::TestRuntime rt;
    std::shared_ptr<std::vector<FakeAttributionSdk::Sent>> sent { std::make_shared<std::vector<FakeAttributionSdk::Sent>>() };
    AttributionManager& manager { AttributionManager::Instance() };

    void SetUp() override
    {
        manager.SetSdk(std::make_unique<FakeAttributionSdk>(sent));
        manager.Initialization();
    }

    // The manager answers with a pointer that is null for an event without a token; an empty
    // string stands in for it here, so a missing token fails the length check instead of being
    // dereferenced.
    std::string Token(kEVENT_NAME name) const
    {
        std::string const* token = manager.Token(name);
        return token ? *token : std::string();
    }
};

TEST_F(Attribution, TheSettingsGiveEachEventItsOwnToken)
{
    std::vector<std::string> tokens;
    for (kEVENT_NAME name : { kEVENT_NAME::ENTER_GAME, kEVENT_NAME::PROLOGUE_START, kEVENT_NAME::PROLOGUE_CLEAR }) {
        std::string const token = Token(name);
        EXPECT_EQ(token.size(), 6u) << engine::EnumName(name);
        EXPECT_TRUE(std::ranges::all_of(token, [](char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); })) << token;
        tokens.push_back(token);
    }
    // Sorting puts equal tokens next to each other, which is what adjacent_find needs to find a
    // duplicate.
    std::ranges::sort(tokens);
    EXPECT_EQ(std::adjacent_find(tokens.begin(), tokens.end()), tokens.end()) << "no two events share a token";
}

TEST_F(Attribution, QueuedEventsGoOutInOrderAtMostOnePerFrameAndPerInterval)
{
    // At 60 frames a second the interval takes 10 frames; frames of a third of a second each carry one event,
    // never two, the remainder of the tick staying for the next.
    struct Case {
        char const* name;
        float timeScale;
        std::int64_t gap;
    };
    // At scale 20 a frame of 1/60 s counts as 20/60 = 1/3 s, twice the interval of 10/60 s, so a
    // gap of 1 shows that the frame limit holds even when two intervals have passed.
    for (Case const c : { Case { "short frames", 1, 10 }, Case { "long frames", 20, 1 } }) {
        SCOPED_TRACE(c.name);
        sent->clear();
        engine::Time::SetTimeScale(c.timeScale);
        std::int64_t const queuedAt = engine::Time::FrameCount();
        manager.Event(kEVENT_NAME::ENTER_GAME, std::nullopt, false);
        manager.Event(kEVENT_NAME::PROLOGUE_START, std::nullopt, false);
        manager.Event(kEVENT_NAME::PROLOGUE_CLEAR, std::nullopt, false);
        EXPECT_TRUE(sent->empty()) << "queued, not sent";
        // Three events 10 frames apart need at most 30 frames, so 40 leaves room; the ASSERT keeps
        // the at() calls below from throwing on a short list.
        ASSERT_TRUE(rt.StepFrames([&] { return sent->size() == 3; }, 40));
        EXPECT_EQ(sent->at(0).token, Token(kEVENT_NAME::ENTER_GAME));
        EXPECT_EQ(sent->at(1).token, Token(kEVENT_NAME::PROLOGUE_START));
        EXPECT_EQ(sent->at(2).token, Token(kEVENT_NAME::PROLOGUE_CLEAR));
        EXPECT_LE(sent->at(0).frame - queuedAt, c.gap);
        EXPECT_EQ(sent->at(1).frame - sent->at(0).frame, c.gap);
        EXPECT_EQ(sent->at(2).frame - sent->at(1).frame, c.gap);
        EXPECT_TRUE(manager.QueueOfEvent().empty());
        engine::Time::SetTimeScale(1);
        // An empty queue does not store up time: the next event waits its whole interval again.
        rt.Step(60);
    }
}

TEST_F(Attribution, AnImmediateEventGoesAtOnceWithItsParametersAsText)
{
    manager.Event(kEVENT_NAME::PROLOGUE_START, std::nullopt, false);
    // This overload takes the token itself; true as the last argument sends at once, where false
    // leaves the event to the queue.
    manager.Event(Token(kEVENT_NAME::ENTER_GAME), AttributionManager::Params { { "n", "3" }, { "rate", "2.5" } }, true);
    ASSERT_EQ(sent->size(), 1u) << "past the queue";
    EXPECT_EQ(sent->front().token, Token(kEVENT_NAME::ENTER_GAME));
    EXPECT_EQ(sent->front().params, (std::map<std::string, std::string> { { "n", "3" }, { "rate", "2.5" } }));
    EXPECT_EQ(manager.QueueOfEvent().size(), 1u) << "the queued one still waits";
}

// Stands outside the fixture because SetUp there already calls Initialization, and the first two
// events must come before it.
TEST(AttributionWithoutTokens, AnEventWithoutATokenIsNeitherQueuedNorSent)
{
    testing_support::TestRuntime rt;
    auto sent = std::make_shared<std::vector<FakeAttributionSdk::Sent>>();
    AttributionManager& manager = AttributionManager::Instance();
    manager.SetSdk(std::make_unique<FakeAttributionSdk>(sent));
    // Before the start no event has a token; after it, a value outside the events still has none.
    manager.Event(kEVENT_NAME::ENTER_GAME, std::nullopt, false);
    manager.Event(kEVENT_NAME::ENTER_GAME, std::nullopt, true);
    manager.Initialization();
    manager.Event(static_cast<kEVENT_NAME>(7), std::nullopt, false);
    // Thirty frames are three intervals of 10, enough for a wrongly queued event to show up in the
    // list.
    rt.Step(30);
    EXPECT_TRUE(manager.QueueOfEvent().empty());
    EXPECT_TRUE(sent->empty());
}

TEST(AttributionRestart, ARestartKeepsTheQueueAndTheAttributionButNotTheAdvertising)
{
    testing_support::GameHarness game;
    auto sent = service_testing::RecordAttribution();
    game.Step(2);
    ASSERT_TRUE(AdManager::HasInstance());
    auto& startup = *game.Scene().FindObjectOfType<Initialization>();
    AttributionManager& manager = AttributionManager::Instance();
    // Queued just before the restart, with no frame stepped in between, so it is still waiting
    // when ReStart runs.
    manager.Event(kEVENT_NAME::PROLOGUE_START, std::nullopt, false);
    startup.ReStart();
    game.Step();
    EXPECT_FALSE(AdManager::HasInstance()) << "disposed, and not started again";
    ASSERT_TRUE(AttributionManager::HasInstance());
    EXPECT_EQ(&AttributionManager::Instance(), &manager) << "the same manager";
    ASSERT_TRUE(game.StepFrames([&] { return !sent->empty(); }, 20)) << "the queued event is still sent";
    EXPECT_EQ(service_testing::AttributionEvents(*sent), (std::vector<std::string> { "PROLOGUE_START" }));
}

TEST(AttributionOnline, EventsReachTheBackendsStoreUnderTheirTokensWithTypedParameters)
{
    testing_support::OnlineGame game;
    ASSERT_EQ(game.SignIn(&BackendManager::SignInGuest), BackendManager::kAUTH_STATE::Success);
    std::string const uid = BackendManager::Instance().GetUUID();
    AttributionManager& manager = AttributionManager::Instance();
    manager.Initialization();
    std::string const token = *manager.Token(kEVENT_NAME::PROLOGUE_CLEAR);
    manager.Event(kEVENT_NAME::ENTER_GAME, std::nullopt, false);
    manager.Event(token, AttributionManager::Params { { "COUNT", "3" }, { "RATE", "2.5" }, { "NAME", "left" } }, false);
    auto events = [&] { return game.server.Db().Events(uid); };
    ASSERT_TRUE(game.rt.StepUntil([&] { return events().size() >= 2; }));
    // Each goes in its own request, so the store's order is the order of arrival.
    std::map<std::string, nlohmann::json> stored;
    // Keyed by token, so the checks below do not depend on the order of arrival; params is JSON
    // text and is parsed to be compared by value.
    for (auto const& [name, params] : events())
        stored[name] = nlohmann::json::parse(params);
    ASSERT_EQ(stored.size(), 2u);
    ASSERT_TRUE(stored.contains(*manager.Token(kEVENT_NAME::ENTER_GAME)));
    ASSERT_TRUE(stored.contains(token));
    // The text "3" is stored as the number 3 and "2.5" as 2.5, while "left" stays a string.
    EXPECT_EQ(stored[token], nlohmann::json::parse(R"({"COUNT":3,"NAME":"left","RATE":2.5})"));
}

}
