/*
 * Sorts video clips into groups by name and gives their file extension. GetVideoType splits the
 * name at its underscores and needs a number in the second part; album and object clips then go
 * through fixed tables, while other heads have the number turned into a group name and matched to
 * a kVIDEO member. The tables are built on first use and shared by reference afterwards.
 * GetExtension works separately, from a group chosen by the caller.
 */
#include "game/data/VideoClipNames.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <initializer_list>
#include <optional>
#include <system_error>

namespace {

using kVIDEO = VideoClipNames::kVIDEO;

// Both ends are included: 112 to 116 adds five names. A name already in the table keeps its first
// group, since emplace does not overwrite.
void AddRange(std::map<std::string, kVIDEO, std::less<>>& table, char const* prefix, int first, int last, kVIDEO video)
{
    for (int n = first; n <= last; ++n)
        table.emplace(std::string(prefix) + std::to_string(n), video);
}

// Reads the chapter number of a clip name: blanks around it and an optional sign are allowed, anything
// else (or an overflow) is no number, so a malformed name never maps to a chapter.
std::optional<int> ParseInteger(std::string_view text)
{
    auto const blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    // A second plus sign is refused here, and so is text that was only blanks or a lone sign.
    if (text.empty() || text.front() == '+')
        return std::nullopt;
    int value = 0;
    auto const [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The parse stops at the first character that is not a digit, so the end must also be checked:
    // "01" gives 1, but "1a" stops before the a and is refused.
    if (error != std::errc {} || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

}

std::string VideoClipNames::ChapterGroupName(int chapterIndex)
{
    // The longest int takes 11 characters with its sign; with "Chapter" and the terminator that
    // makes 19, which fits.
    char name[24];
    // Two digits at least, to match the member names: 7 gives "Chapter07" and 11 gives
    // "Chapter11".
    std::snprintf(name, sizeof name, "Chapter%02d", chapterIndex);
    return name;
}

std::map<std::string, kVIDEO, std::less<>> const& VideoClipNames::kOBJECT_VIDEO_TYPE()
{
    static auto const table = [] {
        std::map<std::string, kVIDEO, std::less<>> t;
        for (char const* name : { "OBJECT_100", "OBJECT_120", "OBJECT_130" })
            t.emplace(name, kVIDEO::Chapter01);
        AddRange(t, "OBJECT_", 112, 116, kVIDEO::Chapter01);
        AddRange(t, "OBJECT_", 200, 204, kVIDEO::Chapter02);
        AddRange(t, "OBJECT_", 300, 304, kVIDEO::Chapter03);
        AddRange(t, "OBJECT_", 400, 403, kVIDEO::Chapter04);
        AddRange(t, "OBJECT_", 500, 503, kVIDEO::Chapter05);
        // The 600s and 700s share Chapter05 with the 500s, so the hundreds digit cannot stand in
        // for this table.
        AddRange(t, "OBJECT_", 600, 603, kVIDEO::Chapter05);
        AddRange(t, "OBJECT_", 700, 704, kVIDEO::Chapter05);
        return t;
    }();
    return table;
}

std::map<std::string, kVIDEO, std::less<>> const& VideoClipNames::kALBUM_VIDEO_TYPE()
{
    static auto const table = [] {
        std::map<std::string, kVIDEO, std::less<>> t;
        auto const add = [&](std::initializer_list<int> numbers, kVIDEO video) {
            for (int n : numbers)
                t.emplace("ALBUM_" + std::to_string(n), video);
        };
        // Neighbouring numbers can differ in group: 2200 is in Chapter01, 2202 in Chapter02 and
        // 2203 in Chapter03. A new album clip therefore needs its own entry here.
        add({ 2100, 2104, 2105, 2200, 2300 }, kVIDEO::Chapter01);
        add({ 2101, 2202, 2206, 2207, 2302 }, kVIDEO::Chapter02);
        add({ 2203, 2401, 2404, 2405 }, kVIDEO::Chapter03);
        add({ 2500, 2503, 2504 }, kVIDEO::Chapter04);
        add({ 2305, 2306, 2602 }, kVIDEO::Chapter05);
        add({ 2005, 2006, 2007 }, kVIDEO::Chapter06);
        return t;
    }();
    return table;
}

std::vector<std::string> const& VideoClipNames::kMP4_VIDEO_LIST()
{
    // Names are compared whole and with case, so an entry must be spelled exactly as the clip is.
    static std::vector<std::string> const list { "ALBUM_2006", "ALBUM_2007", "ALBUM_2104", "ALBUM_2105", "ALBUM_2206", "ALBUM_2207",
        "ALBUM_2305", "ALBUM_2306", "ALBUM_2404", "ALBUM_2405", "ALBUM_2503", "ALBUM_2504" };
    return list;
}

kVIDEO VideoClipNames::GetVideoType(std::string_view videoName)
{
    if (videoName.empty())
        return kVIDEO::None;
    std::size_t const first = videoName.find('_');
    if (first == std::string_view::npos)
        return kVIDEO::None;
    std::string_view const head = videoName.substr(0, first);
    std::string_view second = videoName.substr(first + 1);
    // Without a second underscore, find returns npos and substr keeps the whole rest. "EP_3_12" is
    // cut to "3", while "EP_3" is left with "3" as well.
    second = second.substr(0, second.find('_'));
    auto const number = ParseInteger(second);
    // This comes before the tables, so an ALBUM or OBJECT name without a number is None whatever
    // the tables hold.
    if (!number)
        return kVIDEO::None;
    auto const lookUp = [&](auto const& table) {
        // The whole name is the key, not the parsed number: "ALBUM_2100" is found, but
        // "ALBUM_2100_1" is None. The std::less<> comparator lets the view be searched without
        // building a string.
        auto const it = table.find(videoName);
        return it == table.end() ? kVIDEO::None : it->second;
    };
    if (head == "ALBUM")
        return lookUp(kALBUM_VIDEO_TYPE());
    if (head == "OBJECT")
        return lookUp(kOBJECT_VIDEO_TYPE());
    // "EP_3_12" becomes "Chapter03" and so that member; chapter 12 has no member and ends as None.
    return engine::EnumParse<kVIDEO>(ChapterGroupName(*number)).value_or(kVIDEO::None);
}

std::string VideoClipNames::GetExtension(kVIDEO video, std::string_view videoName)
{
    if (video == kVIDEO::Title)
        return std::string(kEXTENSION_MP4);
    // The list counts only when the caller passes Album: ALBUM_2006 is .mp4 with Album, but .mov
    // with Chapter06, the group GetVideoType gives it.
    if (video == kVIDEO::Album) {
        auto const& list = kMP4_VIDEO_LIST();
        bool const mp4 = std::find(list.begin(), list.end(), videoName) != list.end();
        return std::string(mp4 ? kEXTENSION_MP4 : kEXTENSION_MOV);
    }
    return std::string(kEXTENSION_MOV);
}
