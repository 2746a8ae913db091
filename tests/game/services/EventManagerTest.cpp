/*
 * Calls the event manager the way play does and checks which names it logs. The first test catches
 * the names through an observer and runs a table of reports against it. The second sends events
 * through a signed-in game, reads them back from the backend's store and shows that parameters
 * handed over do not get there.
 */
#include "tests/game/network/OnlineFixture.h"
#include "tests/support/TestRuntime.h"

#include "game/data/table/ChapterSeqData.h"
#include "game/data/table/SelectData.h"
#include "game/services/EventManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

// Each report of play and the names it logs: the episode's index, the choice row and the chapter's other
// fields never reach the service.
TEST(EventManager, EachMomentOfPlayLogsItsNameAlone)
{
    testing_support::TestRuntime rt;
    EventManager& events = EventManager::Instance();
    std::vector<std::string> logged;
    events.SetObserver([&](std::string const& name) { logged.push_back(name); });

    SelectData row;
    row.INDEX = 1001;
    ChapterSeqData chapter;
    chapter.INDEX = 3;
    // Mixed case and a hyphen, so a name changed in case or tidied up on the way would not match.
    chapter.LOG_NAME = "Chapter_3-Clear";
    // LOG_NAME is left as constructed, and the table expects such a row to log nothing.
    ChapterSeqData unnamed;
    unnamed.INDEX = 4;

    struct Case {
        char const* name;
        // Held as a function so that nothing is logged until the loop has cleared the list for
        // this case.
        std::function<void()> report;
        std::vector<std::string> expected;
    };
    std::vector<Case> const cases {
        { "two different episodes start alike", [&] {
             events.EpisodeStart(10000);
             events.EpisodeStart(20100);
         }, { "EPISODE_START", "EPISODE_START" } },
        { "an episode ends", [&] { events.EpisodeEnd(10000); }, { "EPISODE_END" } },
        { "a choice", [&] { events.SelectChoice(&row); }, { "SELECT_CHOICE" } },
        { "a choice without a row", [&] { events.SelectChoice(nullptr); }, {} },
        { "a chapter by its LOG_NAME as written", [&] { events.ChapterClear(&chapter); }, { "Chapter_3-Clear" } },
        { "a chapter without a row", [&] { events.ChapterClear(nullptr); }, {} },
        { "a chapter row without a LOG_NAME", [&] { events.ChapterClear(&unnamed); }, {} },
        { "the promotion buttons", [&] {
             events.AppEvent(EventManager::kPROMO_DISCORD);
             events.AppEvent(EventManager::kPROMO_CROSS, { { "a", "1" } }, true);
             events.AppEvent(EventManager::kPROMO_EMAIL);
         },
            { "PROMO_DISCORD", "PROMO_CROSS", "PROMO_EMAIL" } },
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        logged.clear();
        c.report();
        EXPECT_EQ(logged, c.expected);
    }
}

TEST(EventManager, EventsReachTheBackendsStoreWithoutParameters)
{
    testing_support::OnlineGame game;
    ASSERT_EQ(game.SignIn(&BackendManager::SignInGuest), BackendManager::kAUTH_STATE::Success);
    std::string const uid = BackendManager::Instance().GetUUID();
    EventManager& events = EventManager::Instance();
    events.EpisodeStart(10000);
    // Parameters are passed on purpose: the store must still hold an empty object for this event.
    events.AppEvent(EventManager::kPROMO_CROSS, { { "ignored", "1" } }, false);
    auto stored = [&] { return game.server.Db().Events(uid); };
    ASSERT_TRUE(game.rt.StepUntil([&] { return stored().size() >= 2; }));
    std::vector<std::string> names;
    for (auto const& [name, params] : stored()) {
        names.push_back(name);
        EXPECT_EQ(nlohmann::json::parse(params), nlohmann::json::object()) << name;
    }
    // The check is about the names alone; sorting takes the order in the store out of it.
    std::ranges::sort(names);
    EXPECT_EQ(names, (std::vector<std::string> { "EPISODE_START", "PROMO_CROSS" }));
}

}
