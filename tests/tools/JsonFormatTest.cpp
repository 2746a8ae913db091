/*
 * Checks jsonformat's text printer and comparison against written-out strings. Each layout case
 * goes through one parameterized test, which formats the input, formats the result again and
 * compares input and result as JSON, so a new layout rule needs just a new row. The separate tests
 * cover line width in characters, what SameJson treats as different, and the exception on
 * malformed input.
 */
#include "JsonFormat.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

struct LayoutCase {
    char const* name;
    std::string input;
    std::string expected;
};

// GoogleTest finds this overload by argument-dependent lookup, so it must stay in the namespace of
// LayoutCase. Without it a failing case would be printed as raw bytes instead of its name.
void PrintTo(LayoutCase const& layout, std::ostream* out)
{
    *out << layout.name;
}

class JsonFormatLayout : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(JsonFormatLayout, PrintsTheCanonicalText)
{
    LayoutCase const& layout = GetParam();
    std::string const formatted = jsonformat::FormatText(layout.input);
    EXPECT_EQ(formatted, layout.expected);
    // The canonical text is its own canonical text, and says what the input said.
    EXPECT_EQ(jsonformat::FormatText(formatted), formatted);
    EXPECT_TRUE(jsonformat::SameJson(layout.input, formatted));
}

// Forty four-digit numbers and 39 separators of two characters give 160 + 78 = 238 characters, 240
// with the brackets, which is too wide for one line.
std::string const kLongArray = "[" + [] {
    std::string numbers;
    for (int i = 0; i < 40; ++i)
        numbers += (i ? ", " : "") + std::to_string(1000 + i);
    return numbers;
}() + "]";

// The lambda at the end makes each case name part of the test's name, so the names must be unique
// and use only letters and digits. ThreeLevelsBreak is short, yet its outer object breaks, because
// nesting counts as well as width.
INSTANTIATE_TEST_SUITE_P(Rules, JsonFormatLayout, ::testing::Values(
    LayoutCase { "ShortVectorStaysOnOneLine", "{\"pivot\":[\n0.5,\n0.5\n]}", "{ \"pivot\": [0.5, 0.5] }\n" },
    LayoutCase { "NumbersKeepTheirText", "[1.0, 0.1, -0.0, 1, -3, 1e+300, 0.30000000000000004, 18446744073709551615]",
        "[1.0, 0.1, -0.0, 1, -3, 1e+300, 0.30000000000000004, 18446744073709551615]\n" },
    LayoutCase { "KeysKeepTheirOrder", "{\"z\":1,\"a\":2,\"m\":3}", "{ \"z\": 1, \"a\": 2, \"m\": 3 }\n" },
    LayoutCase { "EmptyContainers", "{\"a\":{},\"b\":[]}", "{ \"a\": {}, \"b\": [] }\n" },
    LayoutCase { "TextStaysUtf8", "[\"caf\\u00e9\", \"a\\\"b\\\\c\\n\"]", "[\"caf\xC3\xA9\", \"a\\\"b\\\\c\\n\"]\n" },
    LayoutCase { "ThreeLevelsBreak", "{\"rect\":{\"pivot\":[0.5,0.5]}}",
        "{\n  \"rect\": { \"pivot\": [0.5, 0.5] }\n}\n" },
    LayoutCase { "TooWideBreaksOneElementPerLine", "{\"values\":" + kLongArray + "}",
        "{\n  \"values\": [\n" + [] {
            std::string lines;
            for (int i = 0; i < 40; ++i)
                lines += "    " + std::to_string(1000 + i) + (i < 39 ? ",\n" : "\n");
            return lines;
        }() + "  ]\n}\n" },
    LayoutCase { "NodesIndentTwoSpaces",
        "{\"name\":\"Root\",\"children\":[{\"name\":\"A\",\"components\":[{\"type\":\"Image\",\"color\":\"#FFFFFF\"}]}]}",
        "{\n"
        "  \"name\": \"Root\",\n"
        "  \"children\": [\n"
        "    {\n"
        "      \"name\": \"A\",\n"
        "      \"components\": [{ \"type\": \"Image\", \"color\": \"#FFFFFF\" }]\n"
        "    }\n"
        "  ]\n"
        "}\n" }),
    [](auto const& testInfo) { return std::string(testInfo.param.name); });

TEST(JsonFormat, LineWidthCountsCharactersNotBytes)
{
    // 90 two-byte letters make a 94-column line, though 184 bytes long: it stays on one line.
    std::string letters;
    for (int i = 0; i < 90; ++i)
        letters += "\xC3\xA9";
    std::string const input = "[\"" + letters + "\"]";
    EXPECT_EQ(jsonformat::FormatText(input), input + "\n");
}

TEST(JsonFormat, SameJsonTellsKindsOrderAndValues)
{
    // 2.5 and 2.50 are the same value, while 1 and 1.0 below differ because an integer and a
    // floating-point number are different kinds.
    EXPECT_TRUE(jsonformat::SameJson("{\"a\": [1, 2.5]}", "{ \"a\": [\n1,\n2.50\n] }"));
    EXPECT_FALSE(jsonformat::SameJson("[1]", "[1.0]"));
    EXPECT_FALSE(jsonformat::SameJson("{\"a\":1,\"b\":2}", "{\"b\":2,\"a\":1}"));
    EXPECT_FALSE(jsonformat::SameJson("[0.1]", "[0.10000001]"));
    // Unfinished input gives false here rather than an exception, unlike FormatText below.
    EXPECT_FALSE(jsonformat::SameJson("[1", "[1]"));
}

TEST(JsonFormat, RefusesTextThatIsNotJson)
{
    EXPECT_THROW(jsonformat::FormatText("{\"a\": }"), nlohmann::json::exception);
}

}
