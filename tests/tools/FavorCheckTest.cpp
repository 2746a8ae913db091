#include "ContentCheck.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

namespace {

// A story of two chapters, small enough to read: a chat, one choice with two rows, the main story's end,
// and an ending chapter whose happy ending needs Haneul's (2) favor.
struct Story {
    Json chapters = Json::array({
        { { "INDEX", 1 }, { "TYPE", 1 }, { "IF", { { "CHAR_CODE", 1 }, { "QTY", 0 } } } },
        { { "INDEX", 2 }, { "TYPE", 2 }, { "IF", { { "CHAR_CODE", 2 }, { "QTY", 0 } } } },
    });
    Json nodes1 = Json::array({
        Node(10000, 1, { 10100 }),
        Node(10100, 5, { 10200 }),
        Node(10200, 3, { 10300, 10400 }),
        Node(10300, 1, { 10500 }),
        Node(10350, 1, { 10500 }),
        Node(10400, 1, { 10500 }),
        Node(10500, 7, {}),
    });
    Json nodes2 = Json::array({
        Node(20000, 1, { 20100, 20200 }),
        Node(20100, 9, {}, 1, Json::array({ { { "NEED_TYPE", 3 }, { "NEED_INDEX", 2 }, { "NEED_QTY", 2 } } })),
        Node(20200, 9, {}),
    });
    Json selects = Json::array({
        Choice(1, 10200, 10300, { Change(2, 2) }),
        Choice(2, 10200, 10400, { Change(3, 1) }),
    });
    Json replies = Json::array({ { { "GROUP_CODE", 7 }, { "BUTTON_INDEX", 1 }, { "NEXT", Json::array() }, { "REWARD", Change(2, 0) } } });

    static Json Node(int index, int type, std::vector<int> next, int need = 0, Json conditions = Json::array())
    {
        Json links = Json::array();
        for (int n : next)
            links.push_back({ { "INDEX", n } });
        return { { "INDEX", index }, { "TYPE", type }, { "VIDEO_FILE", "CLIP_" + std::to_string(index) }, { "NEXT", links },
            { "IF_OR", need }, { "IF", conditions } };
    }
    static Json Change(int character, int qty) { return { { "TIME", 0 }, { "TYPE", 0 }, { "LEVEL", 0 }, { "CHAR_CODE", character }, { "QTY", qty } }; }
    static Json Choice(int index, int group, int next, std::vector<Json> changes, Json alternatives = Json::array())
    {
        return { { "INDEX", index }, { "GROUP_CODE", group }, { "BUTTON_STRING", next == 0 ? 0 : 300000 + index },
            { "NEXT_EPISODE_INDEX", next }, { "IF", alternatives }, { "REWARD", changes } };
    }
    // The favor row of a node reached without a choice.
    static Json FavorRow(int index, int node, std::vector<Json> changes) { return Choice(index, node, 0, std::move(changes)); }
};

class FavorCheck : public ::testing::Test {
protected:
    fs::path root { fs::temp_directory_path() / ("favor-check-" + std::to_string(std::random_device {}())) };

    ~FavorCheck() override
    {
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }

    void Write(fs::path const& path, Json const& value)
    {
        fs::create_directories(path.parent_path());
        std::ofstream(path) << value.dump(1);
    }

    // The check's favor findings over the story (the fixture leaves out texts, clips and sprites, so the
    // other checks have plenty to say).
    std::vector<std::string> Findings(Story const& story)
    {
        fs::remove_all(root);
        fs::path const scripts = root / "content" / "packs" / "scripts" / "Scripts";
        Write(root / "content" / "required-texts.json", { { "SERVER", Json::array() }, { "LOCAL", Json::array() } });
        Write(scripts / "Chapter" / "CHAPTER_SEQ.json", story.chapters);
        Write(scripts / "Chapter" / "CHAPTER01_SEQ.json", story.nodes1);
        Write(scripts / "Chapter" / "CHAPTER02_SEQ.json", story.nodes2);
        Write(scripts / "SELECT_EPISODE.json", story.selects);
        Write(scripts / "SELECT_CHAT.json", story.replies);
        Write(scripts / "CHAT_LIST.json", Json::array({ { { "EPISODE_INDEX", 10100 }, { "CHARACTER", Json::array({ { { "INDEX", 2 } } }) } } }));
        Write(scripts / "Chat" / "CHAT_SCRIPT_2.json",
            Json::array({ { { "INDEX", 1 }, { "EPISODE_INDEX", 10100 }, { "TYPE", 1 }, { "GROUP_CODE", 7 }, { "SCRIPT", { { "KOREAN", "." }, { "ENGLISH", "." } } } } }));
        ContentCheck check(root / "content", root / "resources");
        check.Run();
        std::vector<std::string> found;
        for (std::string const& problem : check.Problems())
            for (char const* finding : { "never counts", "does not count", "favor requirement", "favor of the endings" })
                if (problem.find(finding) != std::string::npos) {
                    found.push_back(problem);
                    break;
                }
        return found;
    }

    static bool Has(std::vector<std::string> const& findings, std::string const& start, std::string const& part)
    {
        return std::ranges::any_of(findings, [&](std::string const& f) { return f.rfind(start, 0) == 0 && f.find(part) != std::string::npos; });
    }
};

TEST_F(FavorCheck, AStoryWhoseFavorAllCountsAndWhoseEndingsOpenHasNoFinding)
{
    EXPECT_EQ(Findings(Story {}), std::vector<std::string> {});
}

TEST_F(FavorCheck, FavorThatCanNeverCountIsReported)
{
    struct Case {
        char const* what;
        std::function<void(Story&)> change;
        std::string start;
        std::string part;
    };
    Case const cases[] = {
        { "a chat reply's favor", [](Story& s) { s.replies[0]["REWARD"]["QTY"] = 2; }, "chat reply 1 of group 7", "+2 for character 2 never counts" },
        { "a second row to the same node (the first one counts)",
            [](Story& s) { s.selects.push_back(Story::Choice(3, 10200, 10300, { Story::Change(3, 5) })); }, "choice 3",
            "favor of reaching node 10300 is that of choice 1" },
        { "a favor row of a node that a choice leads to", [](Story& s) { s.selects.push_back(Story::FavorRow(9, 10300, { Story::Change(2, 1) })); },
            "choice 9", "that of choice 1, which leads there" },
        { "a second favor row of one node",
            [](Story& s) {
                s.selects.push_back(Story::FavorRow(8, 10000, { Story::Change(2, 1) }));
                s.selects.push_back(Story::FavorRow(9, 10000, { Story::Change(3, 1) }));
            },
            "choice 9", "that of choice 8" },
        { "favor for the sum of all characters", [](Story& s) { s.selects[1]["REWARD"].push_back(Story::Change(1, 1)); }, "choice 2",
            "+1 for character 1 never counts" },
        { "a conditional target that carries no favor",
            [](Story& s) {
                s.selects[0]["IF"] = Json::array({ { { "INDEX", 10350 } } });
                s.nodes2[1]["IF"][0]["NEED_QTY"] = 0;  // Haneul's ending no longer needs the lost favor
            },
            "choice 1",
            "does not count when it leads to 10350 instead of 10300" },
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        Story story;
        c.change(story);
        auto const findings = Findings(story);
        EXPECT_TRUE(Has(findings, c.start, c.part)) << ::testing::PrintToString(findings);
        EXPECT_EQ(findings.size(), 1u) << ::testing::PrintToString(findings);
    }

    Story zero;
    zero.selects.push_back(Story::Choice(3, 10200, 10300, { Story::Change(2, 0) }));
    EXPECT_EQ(Findings(zero), std::vector<std::string> {}) << "a change of 0 gives nothing to lose";
    Story own;
    own.selects[0]["IF"] = Json::array({ { { "INDEX", 10350 } } });
    own.selects.push_back(Story::FavorRow(9, 10350, { Story::Change(2, 2) }));
    EXPECT_EQ(Findings(own), std::vector<std::string> {}) << "the conditional target's own favor row carries it";
}

TEST_F(FavorCheck, AnEndingWhoseFavorNoRouteReachesIsReported)
{
    Story high;
    high.nodes2[1]["IF"][0]["NEED_QTY"] = 3;
    auto findings = Findings(high);
    ASSERT_EQ(findings.size(), 1u) << ::testing::PrintToString(findings);
    EXPECT_TRUE(Has(findings, "ending 20100", "needs favor >= 3 of character 2, routes reach at most 2")) << findings[0];

    Story gate;
    gate.chapters[1]["IF"]["QTY"] = 3;
    findings = Findings(gate);
    EXPECT_TRUE(Has(findings, "ending 20100", "entering chapter 2 needs favor 3 of character 2, routes reach 2")) << ::testing::PrintToString(findings);
    EXPECT_TRUE(Has(findings, "ending 20200", "entering chapter 2 needs favor 3")) << "the bad ending is behind the same gate";

    // Favor is floored at 0 after every change: a fall first loses what a later rise cannot make up.
    Story floored;
    floored.nodes1[0] = Story::Node(10000, 3, { 10100 });
    floored.selects.push_back(Story::Choice(5, 10000, 10100, { Story::Change(2, -3) }));
    floored.selects[0]["REWARD"] = Json::array({ Story::Change(2, 2) });
    floored.nodes2[1]["IF"][0]["NEED_QTY"] = 2;
    EXPECT_EQ(Findings(floored), std::vector<std::string> {}) << "-3 then +2 gives 2";
    floored.selects[0]["REWARD"] = Json::array({ Story::Change(2, 2), Story::Change(2, -1) });
    EXPECT_TRUE(Has(Findings(floored), "ending 20100", "routes reach at most 1"));

    // The conditions on the way count: a conditional target is taken whenever it can be entered.
    Story detour;
    detour.selects[0]["IF"] = Json::array({ { { "INDEX", 10350 } } });
    detour.selects.push_back(Story::FavorRow(9, 10350, { Story::Change(2, 1) }));
    EXPECT_TRUE(Has(Findings(detour), "ending 20100", "routes reach at most 1")) << "the choice always leads to 10350 and its smaller favor";
    detour.nodes1[4]["IF_OR"] = 1;
    detour.nodes1[4]["IF"] = Json::array({ { { "NEED_TYPE", 3 }, { "NEED_INDEX", 3 }, { "NEED_QTY", 1 } } });
    EXPECT_EQ(Findings(detour), std::vector<std::string> {}) << "10350 needs Seoyun's favor, which that route lacks, so the choice leads to 10300";
}

}
