// Favor checks: the game never stores favor. It sums, over the episodes of the route, the favor changes of
// the choice row that led to each episode (or, for an episode reached without a choice, of its own favor
// row: BUTTON_STRING 0, NEXT_EPISODE_INDEX 0, no IF, GROUP_CODE the episode), floored at 0 after every
// change, for the main characters 2 to 6. Anything else written as favor never counts, and an ending whose
// favor requirement no route meets can never be seen.

#include "ContentCheck.h"

#include <algorithm>
#include <array>
#include <functional>

namespace {

// Compared with the TYPE number of a story node. The values count on from Nomal = 1, so Ending is
// 9, and an entry inserted in the middle would shift the ones after it.
enum kTYPE { Nomal = 1, Thumbnail, Select, Object, Chat, ChapterFinish, MainStoryFinish, Epilogue, Ending };
// Says how a condition reads its NEED_INDEX: as an episode for the two clear tests, as a character
// code for the two favor tests.
enum kNEED_TYPE { None = 0, ClearEpisode, NonClearEpisdoe, AboveFavor, LessFavor };
// The TYPE of a chapter row, a different numbering from the node types above.
constexpr int kENDING = 2;
constexpr int kALL_CHARACTERS = 1;
// Enough for the demo story many times over; a story with more routes is checked up to this many steps.
constexpr std::size_t kROUTE_STEP_BUDGET = 2'000'000;

bool IsMainCharacter(int code)
{
    return code >= 2 && code <= 6;
}

// A missing field reads as zero or empty, so a row with none of the three counts as a favor row
// too.
bool IsFavorRow(nlohmann::ordered_json const& row)
{
    return row.value("BUTTON_STRING", 0) == 0 && row.value("NEXT_EPISODE_INDEX", 0) == 0
        && row.value("IF", nlohmann::ordered_json::array()).empty();
}

std::string Signed(int qty)
{
    return (qty > 0 ? "+" : "") + std::to_string(qty);
}

using Favor = std::array<int, 7>;  // by character code; [1] unused, the sum is asked for separately

// Code 1 sums the main characters: with 3 for character 2 and 4 for character 5 it gives 7. A code
// outside 1 to 6 gives 0, so a gate without a character and with quantity 0 still passes.
int FavorOf(Favor const& favor, int code)
{
    if (code == kALL_CHARACTERS) {
        int sum = 0;
        for (int c = 2; c <= 6; ++c)
            sum += favor[c];
        return sum;
    }
    return IsMainCharacter(code) ? favor[code] : 0;
}

}

// A choice row leading to the episode wins over the episode's own favor row, even when that choice
// carries no REWARD. Within each pass the first row in table order wins. The result points into
// m_Selects, so callers may compare addresses, but it must not outlive a change to that table.
ContentCheck::Json const* ContentCheck::CountedFavorRow(int episode) const
{
    for (auto const& row : m_Selects)
        if (row.value("NEXT_EPISODE_INDEX", 0) == episode && !IsFavorRow(row))
            return &row;
    for (auto const& row : m_Selects)
        if (row.value("GROUP_CODE", 0) == episode && IsFavorRow(row))
            return &row;
    return nullptr;
}

// Reports favor that is written in the content but that CountedFavorRow would not pick, or that
// belongs to a character without favor. Chat replies hold one REWARD object, choice rows an array
// of them.
void ContentCheck::CheckFavorRewards()
{
    for (auto const& reply : m_ChatSelects) {
        auto const change = reply.value("REWARD", Json::object());
        if (!change.is_object() || change.value("QTY", 0) == 0)
            continue;
        Problem("chat reply " + std::to_string(reply.value("BUTTON_INDEX", 0)) + " of group " + std::to_string(reply.value("GROUP_CODE", 0))
            + ": favor " + Signed(change.value("QTY", 0)) + " for character " + std::to_string(change.value("CHAR_CODE", 0))
            + " never counts (favor comes only from the SELECT_EPISODE rows of the episodes on the route)");
    }

    for (auto const& row : m_Selects) {
        auto const changes = row.value("REWARD", Json::array());
        bool const gives = std::ranges::any_of(changes, [](Json const& change) { return change.value("QTY", 0) != 0; });
        if (!gives)
            continue;
        std::string const where = "choice " + std::to_string(row.value("INDEX", 0));
        for (auto const& change : changes)
            if (change.value("QTY", 0) != 0 && !IsMainCharacter(change.value("CHAR_CODE", 0)))
                Problem(where + ": favor " + Signed(change.value("QTY", 0)) + " for character " + std::to_string(change.value("CHAR_CODE", 0))
                    + " never counts (only the main characters 2 to 6 have favor)");
        // The episode whose arrival this row's favor belongs to: its own group for a favor row,
        // the target for a choice.
        int const episode = IsFavorRow(row) ? row.value("GROUP_CODE", 0) : row.value("NEXT_EPISODE_INDEX", 0);
        Json const* counted = CountedFavorRow(episode);
        // Compared by address, as the question is whether this very row is the one picked. If
        // choices 10 and 11 both lead to node 10300, choice 10 is counted for both, and favor on
        // choice 11 is reported.
        if (counted && counted != &row) {
            Problem(where + ": its favor never counts; the favor of reaching node " + std::to_string(episode) + " is that of choice "
                + std::to_string(counted->value("INDEX", 0)) + (IsFavorRow(*counted) ? "" : ", which leads there"));
            continue;
        }
        if (IsFavorRow(row))
            continue;
        // A conditional target replaces NEXT_EPISODE_INDEX on the route, and its favor is looked up by its own
        // index: without a row of its own the choice's favor is lost whenever the condition sends it there.
        for (auto const& alternative : row.value("IF", Json::array())) {
            int const target = alternative.value("INDEX", 0);
            if (target != episode && IsNode(target) && !CountedFavorRow(target))
                Problem(where + ": its favor does not count when it leads to " + std::to_string(target)
                    + " instead of " + std::to_string(episode) + " (no row carries the favor of reaching " + std::to_string(target) + ")");
        }
    }
}

// Walks the story depth first from node 10000, trying each branch and undoing it afterwards, and
// collects the endings reached. Endings left over are then reported with their favor requirements
// and the most favor the routes had when they tried them.
void ContentCheck::CheckEndingFavor()
{
    if (!IsNode(10000))
        return;
    // These maps hold pointers into m_Chapters, m_Selects and m_ChatSelects, so those tables must
    // stay unchanged until the method returns.
    std::map<int, Json const*> chapterRows;
    for (auto const& chapter : m_Chapters)
        chapterRows[chapter.value("INDEX", 0)] = &chapter;
    std::vector<int> endingChapters;
    for (auto const& chapter : m_Chapters)
        if (chapter.value("TYPE", 0) == kENDING)
            endingChapters.push_back(chapter.value("INDEX", 0));
    std::map<int, std::vector<Json const*>> choicesOfGroup;
    for (auto const& row : m_Selects)
        if (!IsFavorRow(row))
            choicesOfGroup[row.value("GROUP_CODE", 0)].push_back(&row);
    std::map<int, std::vector<Json const*>> jumpsOfEpisode;  // chat replies that lead to another node
    {
        // A chat script line ties a reply group to an episode, so replies are first grouped by
        // GROUP_CODE and then attached to each episode whose lines use that group. The pointers
        // refer to m_ChatSelects, not to the script loaded for the loop, which is gone afterwards.
        std::map<int, std::vector<Json const*>> repliesOfGroup;
        for (auto const& reply : m_ChatSelects)
            if (!reply.value("NEXT", Json::array()).empty())
                repliesOfGroup[reply.value("GROUP_CODE", 0)].push_back(&reply);
        for (int character : m_ChatCharacters)
            for (auto const& line : Load(m_Scripts / "Chat" / ("CHAT_SCRIPT_" + std::to_string(character) + ".json"), false))
                for (Json const* reply : repliesOfGroup[line.value("GROUP_CODE", 0)])
                    jumpsOfEpisode[line.value("EPISODE_INDEX", 0)].push_back(reply);
    }

    // Every route the player can take, with the conditions the game tests on the way; the route list and the
    // favor it gives are kept as the walk goes.
    std::vector<int> route;
    std::vector<Favor> favorAt;  // favorAt[i]: favor of the first i episodes of the route
    // The entry for an empty route keeps favorAt one longer than route, so back() is valid before
    // the first push.
    favorAt.push_back(Favor {});
    std::set<int> best;          // endings some route reaches
    std::map<int, Favor> most;   // per ending node and per ending chapter (as -chapter): the most favor tried with
    std::size_t steps = 0;
    auto note = [&](int key) {
        Favor& seen = most[key];
        Favor const& now = favorAt.back();
        for (int c = 2; c <= 6; ++c)
            seen[c] = std::max(seen[c], now[c]);
        // The sum has its own maximum because the per-character maxima may come from different
        // routes. With one route giving 5 to character 2 and another 5 to character 3, adding the
        // maxima would claim 10 where no route has more than 5.
        seen[kALL_CHARACTERS] = std::max(seen[kALL_CHARACTERS], FavorOf(now, kALL_CHARACTERS));
    };

    // Tests one condition against the route walked so far. Both favor limits are inclusive, and an
    // unknown NEED_TYPE holds.
    auto holds = [&](Json const& condition) {
        int const need = condition.value("NEED_TYPE", 0);
        int const index = condition.value("NEED_INDEX", 0);
        int const qty = condition.value("NEED_QTY", 0);
        switch (need) {
        case ClearEpisode: return std::ranges::find(route, index) != route.end();
        case NonClearEpisdoe: return std::ranges::find(route, index) == route.end();
        case AboveFavor: return FavorOf(favorAt.back(), index) >= qty;
        case LessFavor: return FavorOf(favorAt.back(), index) <= qty;
        default: return true;
        }
    };
    auto enterable = [&](int index) {
        auto const it = m_Nodes.find(index);
        if (it == m_Nodes.end())
            return false;
        // Noted before the conditions are tested, so that a refused ending still has a figure for
        // the report.
        if (it->second.value("TYPE", 0) == Ending)
            note(index);
        auto const conditions = it->second.value("IF", Json::array());
        // IF_OR is the number of conditions that must hold: with two conditions, 1 means either
        // and 2 means both. At 0 the conditions are not looked at.
        int const need = it->second.value("IF_OR", 0);
        if (need == 0)
            return true;
        int held = 0;
        for (auto const& condition : conditions)
            held += holds(condition) ? 1 : 0;
        return held >= need;
    };
    auto push = [&](int episode) {
        route.push_back(episode);
        Favor favor = favorAt.back();
        if (Json const* row = CountedFavorRow(episode))
            for (auto const& change : row->value("REWARD", Json::array())) {
                int const code = change.value("CHAR_CODE", 0);
                // The floor applies after each change, so order matters: from 1, a change of -3
                // and then +2 ends at 2, not 0.
                if (IsMainCharacter(code))
                    favor[code] = std::max(0, favor[code] + change.value("QTY", 0));
            }
        favorAt.push_back(favor);
    };
    // Cuts both lists back together, keeping favorAt one entry longer than route.
    auto pop = [&](std::size_t size) {
        route.resize(size);
        favorAt.resize(size + 1);
    };

    std::function<void(int)> walk = [&](int at) {
        // The node is already on the route when walk is called, so a count of 1 is the first visit
        // and 2 means a loop. Once the budget is spent, each pending call returns here and the
        // recursion unwinds.
        if (++steps > kROUTE_STEP_BUDGET || std::ranges::count(route, at) > 1)
            return;
        Json const& node = m_Nodes.at(at);
        int const type = node.value("TYPE", 0);
        // Node numbers carry their chapter: 20350 / 10000 is chapter 2, whose first node is 20000.
        int const chapter = at / 10000;
        std::size_t const size = route.size();
        // Puts all the episodes on the route, so each counts for favor and clear tests, but
        // continues only from the last. The route is then restored for the next branch.
        auto follow = [&](std::initializer_list<int> episodes) {
            for (int episode : episodes)
                push(episode);
            walk(route.back());
            pop(size);
        };
        if (type == Ending) {
            best.insert(at);
            return;
        }
        if (type == ChapterFinish) {
            if (chapterRows.contains(chapter + 1) && IsNode((chapter + 1) * 10000))
                follow({ (chapter + 1) * 10000 });
            return;
        }
        if (type == MainStoryFinish) {
            for (int ending : endingChapters) {
                // A chapter without a gate reads as quantity 0 and character 0, and 0 >= 0 lets
                // the route in.
                auto const gate = chapterRows[ending]->value("IF", Json::object());
                // The negated chapter number keeps chapter entries apart from node entries in the
                // same map.
                note(-ending);
                if (IsNode(ending * 10000) && FavorOf(favorAt.back(), gate.value("CHAR_CODE", 0)) >= gate.value("QTY", 0))
                    follow({ ending * 10000 });
            }
            return;
        }
        if (type == Select) {
            for (Json const* choice : choicesOfGroup[at]) {
                int target = choice->value("NEXT_EPISODE_INDEX", 0);
                // The first alternative that can be entered replaces the choice's own target;
                // later ones are not tried.
                for (auto const& alternative : choice->value("IF", Json::array()))
                    if (enterable(alternative.value("INDEX", 0))) {
                        target = alternative.value("INDEX", 0);
                        break;
                    }
                if (IsNode(target))
                    follow({ target });
            }
            return;
        }
        auto const next = node.value("NEXT", Json::array());
        if (type == Chat && !next.empty()) {
            int const idx = next.front().value("INDEX", 0);
            // Each reply takes its first enterable target. Without a video, the target is passed
            // through to its own first successor; with one, the walk goes on from the target
            // itself. The chat's normal successor joins the route first, except when a video
            // target has conditions to meet.
            for (Json const* reply : jumpsOfEpisode[at])
                for (auto const& entry : reply->value("NEXT", Json::array())) {
                    int const target = entry.value("INDEX", 0);
                    if (!enterable(target))
                        continue;
                    Json const& to = m_Nodes.at(target);
                    auto const onward = to.value("NEXT", Json::array());
                    if (to.value("VIDEO_FILE", "").empty()) {
                        if (!onward.empty() && IsNode(onward.front().value("INDEX", 0)))
                            follow({ idx, target, onward.front().value("INDEX", 0) });
                    } else if (to.value("IF_OR", 0) <= 0) {
                        follow({ idx, target });
                    } else {
                        follow({ target });
                    }
                    break;
                }
        }
        // The ordinary way on, also walked for a chat after its replies. The first enterable entry
        // wins; if none is, the last entry is taken whatever its conditions say.
        int chosen = 0;
        for (auto const& entry : next)
            if (enterable(entry.value("INDEX", 0))) {
                chosen = entry.value("INDEX", 0);
                break;
            }
        if (chosen == 0 && !next.empty())
            chosen = next.back().value("INDEX", 0);
        if (IsNode(chosen))
            follow({ chosen });
    };
    // The start node must be pushed before the walk, which expects its node to be on the route and
    // its favor counted.
    push(10000);
    walk(10000);

    if (steps > kROUTE_STEP_BUDGET)
        Problem("favor of the endings not checked: the story has more routes than the check walks");
    auto mostOf = [&](int key, int code) {
        auto const it = most.find(key);
        return it == most.end() ? 0 : code == kALL_CHARACTERS ? it->second[kALL_CHARACTERS] : FavorOf(it->second, code);
    };
    auto who = [](int code) { return code == kALL_CHARACTERS ? std::string("all characters") : "character " + std::to_string(code); };
    for (auto const& [index, node] : m_Nodes) {
        if (node.value("TYPE", 0) != Ending || best.contains(index))
            continue;
        int const chapter = index / 10000;
        std::string needs;
        auto const gate = chapterRows.contains(chapter) ? chapterRows[chapter]->value("IF", Json::object()) : Json::object();
        // A chapter entry exists only if some route got as far as a main story finish; without one
        // there is no figure to compare with the gate.
        if (most.contains(-chapter) && mostOf(-chapter, gate.value("CHAR_CODE", 0)) < gate.value("QTY", 0))
            needs += "; entering chapter " + std::to_string(chapter) + " needs favor " + std::to_string(gate.value("QTY", 0)) + " of "
                + who(gate.value("CHAR_CODE", 0)) + ", routes reach " + std::to_string(mostOf(-chapter, gate.value("CHAR_CODE", 0)));
        for (auto const& condition : node.value("IF", Json::array())) {
            int const need = condition.value("NEED_TYPE", 0);
            if (need != AboveFavor && need != LessFavor)
                continue;
            needs += std::string("; it needs favor ") + (need == AboveFavor ? ">= " : "<= ") + std::to_string(condition.value("NEED_QTY", 0))
                + " of " + who(condition.value("NEED_INDEX", 0));
            if (need == AboveFavor && most.contains(index))
                needs += ", routes reach at most " + std::to_string(mostOf(index, condition.value("NEED_INDEX", 0)));
        }
        // An unreached ending with no favor requirement to name is not reported here.
        if (!needs.empty())
            Problem("ending " + std::to_string(index) + ": no route meets its favor requirement" + needs);
    }
}
