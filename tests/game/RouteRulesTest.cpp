/*
 * Checks how episode records are turned into a route, using literal records and no real tables.
 * Short episode literals become rule records, and a map of needed episodes becomes the callback
 * that reports what a route still lacks. The first test runs a table of cases through the complete
 * target route, oldest episode first. The second test takes the individual steps, whose lists run
 * newest first, and feeds the result of one into the next.
 */
#include "game/data/RouteRules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

// The route rules on their own: episode records in, route out, the tables stood in for by a small map.
namespace {

// The defaults let a case leave out trailing fields: { 10000 } is a cleared episode with no
// predecessor and no continuation. A pre of 0 means there is no predecessor.
struct Episode {
    int index;
    int pre { 0 };
    std::vector<int> next {};
    bool cleared { true };
};

RouteRules::Episodes Records(std::vector<Episode> const& list)
{
    RouteRules::Episodes episodes;
    // The braces fill the rule record by position, so the values must stay in that record's field
    // order.
    for (auto const& e : list)
        episodes.push_back({ e.index, e.pre, e.next, 1, e.cleared ? 2 : 0 });
    return episodes;
}

// Each listed episode needs the given episodes cleared on the route before it can be entered.
RouteRules::MissingClears Needs(std::map<int, std::vector<int>> needs)
{
    // The map moves into the closure, so the returned callback owns its data and can outlive this
    // call.
    return [needs = std::move(needs)](int index, std::vector<int> const& chain) {
        std::vector<int> missing;
        // An episode without an entry has no condition and yields an empty list.
        if (auto it = needs.find(index); it != needs.end())
            for (int needed : it->second)
                if (std::find(chain.begin(), chain.end(), needed) == chain.end())
                    missing.push_back(needed);
        return missing;
    };
}

TEST(RouteRules, TheTargetRouteFollowsPredecessorsAndJoinsClearedBranches)
{
    struct Case {
        std::string name;
        std::vector<Episode> records;
        std::map<int, std::vector<int>> needs;
        int target;
        // Oldest first with the target last; empty when the target has no record.
        std::vector<int> expected;
    };
    // The branch case: 10100 -> 10200 -> 10300 is the chain, 10100 -> 10250 -> 10300 an earlier pass.
    std::vector<Episode> const branch { { 10000 }, { 10100, 10000, { 10250, 10200 } }, { 10200, 10100, { 10300 } },
        { 10250, 10100, { 10300 } }, { 10300, 10200, { 10400 } }, { 10400, 10300 } };
    // In the joined case 10400 needs 10250, which the predecessor chain lacks. 10250 leaves the
    // chain at 10100 and continues to 10300, so it replaces 10200 between them. The uncleared case
    // differs only in the cleared flag of 10250 and keeps 10200. The cycle cases also check that
    // the walks end.
    Case const cases[] = {
        { "plain chain", { { 10000 }, { 10100, 10000 }, { 10200, 10100 } }, {}, 10200, { 10000, 10100, 10200 } },
        { "no condition keeps the chain", branch, {}, 10400, { 10000, 10100, 10200, 10300, 10400 } },
        { "a cleared branch is joined", branch, { { 10400, { 10250 } } }, 10400, { 10000, 10100, 10250, 10300, 10400 } },
        { "an uncleared branch is not",
            { { 10000 }, { 10100, 10000, { 10250, 10200 } }, { 10200, 10100, { 10300 } }, { 10250, 10100, { 10300 }, false },
                { 10300, 10200, { 10400 } }, { 10400, 10300 } },
            { { 10400, { 10250 } } }, 10400, { 10000, 10100, 10200, 10300, 10400 } },
        { "a needed episode without a record", branch, { { 10400, { 10999 } } }, 10400, { 10000, 10100, 10200, 10300, 10400 } },
        { "a branch that never rejoins",
            { { 10000 }, { 10100, 10000 }, { 10200, 10100 }, { 10250, 10100, { 10270 } }, { 10270, 10250 }, { 10300, 10200 } },
            { { 10300, { 10250 } } }, 10300, { 10000, 10100, 10200, 10300 } },
        { "a branch entered from the map",
            { { 10000 }, { 10100, 10000 }, { 10200, 10100 }, { 10250, 0, { 10300 } }, { 10300, 10200 } },
            { { 10300, { 10250 } } }, 10300, { 10000, 10100, 10200, 10300 } },
        { "no record for the target", { { 10000 } }, {}, 10500, {} },
        { "dangling predecessor", { { 10200, 10150 }, { 10300, 10200 } }, {}, 10300, { 10200, 10300 } },
        { "predecessor cycle", { { 10100, 10300 }, { 10200, 10100 }, { 10300, 10200 } }, {}, 10300, { 10100, 10200, 10300 } },
        { "continued from itself", { { 10000 }, { 10100, 10100 } }, {}, 10100, { 10100 } },
        { "forward cycle",
            { { 10000 }, { 10100, 10000 }, { 10200, 10100 }, { 10250, 10270, { 10270 } }, { 10270, 10250, { 10250 } },
                { 10300, 10200 } },
            { { 10300, { 10250 } } }, 10300, { 10000, 10100, 10200, 10300 } },
    };
    for (auto const& c : cases) {
        std::vector<int> const route = RouteRules::GetTargetRoute(Records(c.records), c.target, Needs(c.needs));
        // The name identifies the failing row, and the remaining rows still run.
        EXPECT_EQ(route, c.expected) << c.name;
    }
}

TEST(RouteRules, TheStepsListEveryEpisodeOnce)
{
    RouteRules::Episodes const episodes = Records({ { 10000 }, { 10100, 10000, { 10250, 10200 } }, { 10200, 10100, { 10300 } },
        { 10250, 10100, { 10270 } }, { 10270, 10250, { 10300 } }, { 10300, 10200, { 10400 } }, { 10400, 10300 } });

    std::vector<int> const chain = RouteRules::GetRoute(episodes, 10400, {});
    EXPECT_EQ(chain, (std::vector<int> { 10400, 10300, 10200, 10100, 10000 }));
    EXPECT_EQ(RouteRules::GetRoute(episodes, 10300, { 10400 }), (std::vector<int> { 10400, 10300, 10200, 10100, 10000 }))
        << "appended to what is given";
    // 10200 is appended, then its predecessor 10100 is already in the list, so the walk ends
    // before 10000.
    EXPECT_EQ(RouteRules::GetRoute(episodes, 10200, { 10100 }), (std::vector<int> { 10100, 10200 })) << "stops at a listed one";

    // From 10250 the continuations lead through 10270 to 10300, which is on the chain. The result
    // is the chain down to that meeting point, 10400 and 10300, followed by the branch in reverse,
    // 10270 and 10250.
    std::vector<int> const forward = RouteRules::GetFowardRoute(episodes, 10250, chain);
    EXPECT_EQ(forward, (std::vector<int> { 10400, 10300, 10270, 10250 }));
    EXPECT_TRUE(RouteRules::GetFowardRoute(episodes, 10400, chain).empty()) << "nothing continued from it";
    EXPECT_TRUE(RouteRules::GetFowardRoute(episodes, 12345, chain).empty()) << "no record";

    // The predecessor of 10250 is 10100, so the rest of the chain from there, 10100 and 10000,
    // completes the forward part.
    EXPECT_EQ(RouteRules::GetBackRoute(episodes, 10250, forward, chain), (std::vector<int> { 10400, 10300, 10270, 10250, 10100, 10000 }));
    EXPECT_EQ(RouteRules::GetBackRoute(episodes, 10000, forward, chain), chain) << "no predecessor: unchanged";
    // Here the forward part already holds 10100, and joining at 10100 would repeat it, so the
    // chain comes back unchanged.
    EXPECT_EQ(RouteRules::GetBackRoute(episodes, 10250, { 10100 }, chain), chain) << "a join listing 10100 twice is no join";

    EXPECT_TRUE(RouteRules::GetRoute({}, 10400, {}).empty()) << "no records before the load";
}

}
