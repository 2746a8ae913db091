/*
 * Expands numbered placeholders with TextFormat::Format and compares the resulting text exactly.
 * The first two tests cover valid patterns: a table with one argument per row, then several
 * arguments reused and reordered. The other two cover the edges: broken placeholders, which must
 * come back as text without an exception, and very long numbers and widths, where reading the
 * digits back has to give the same double.
 */
#include "engine/text/TextFormat.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using engine::TextFormat;

TEST(TextFormat, NumberFormatsOfTheTables)
{
    struct Case {
        std::string pattern;
        engine::FormatArg arg;
        std::string expected;
    };
    // Ties go to the even digit: 2.25 with F1 gives 2.2, 2.5 with F0 gives 2, and 999.5 with N0
    // gives 1,000. A negative value that rounds to zero loses its sign, so -0.04 comes out as 0.0.
    // A format that is unknown (Q9) or does not suit the argument (D2 on text) is ignored and the
    // plain value is written.
    Case const cases[] = {
        { "{0}", 42, "42" },
        { "{0}", -7, "-7" },
        { "{0}", 1.5, "1.5" },
        { "{0}", 0.1f, "0.1" },
        { "{0}", std::int64_t { 1725000000000 }, "1725000000000" },
        { "{0}", "text", "text" },
        { "{0}", true, "True" },
        { "{0:D2}", 5, "05" },
        { "{0:D2}", 123, "123" },
        { "{0:D3}", -5, "-005" },
        { "{0:00}", 7, "07" },
        { "{0:00}", 7.6, "08" },
        { "{0:00}", 0, "00" },
        { "{0:000}", 1234, "1234" },
        { "{0:N0}", 1234567, "1,234,567" },
        { "{0:N0}", -1234, "-1,234" },
        { "{0:N0}", 999.5, "1,000" },
        { "{0:N2}", 1234.5, "1,234.50" },
        { "{0:#,##0}", 1234567, "1,234,567" },
        { "{0:#,##0}", 0, "0" },
        { "{0:0.00}", 3.14159, "3.14" },
        { "{0:0.00}", 2, "2.00" },
        { "{0:0.0}", -0.04, "0.0" },
        { "{0:0.##}", 2.5, "2.5" },
        { "{0:#.##}", 0.5, ".5" },
        { "{0:F1}", 2.25, "2.2" },
        { "{0:F0}", 2.5, "2" },
        { "{0:0%}", 0.25, "25%" },
        { "{0:P0}", 0.5, "50 %" },
        { "{0:X2}", 255, "FF" },
        { "{0:x}", 255, "ff" },
        { "{0,5}", 42, "   42" },
        { "{0,-5}|", 42, "42   |" },
        { "{0,4:D2}", 3, "  03" },
        { "{0:0' pts'}", 12, "12 pts" },
        { "{0:Q9}", 12, "12" },
        { "{0:D2}", "abc", "abc" },
    };
    for (auto const& c : cases)
        EXPECT_EQ(TextFormat::Format(c.pattern, { c.arg }), c.expected) << c.pattern;
}

TEST(TextFormat, SeveralArgumentsInAnyOrder)
{
    EXPECT_EQ(TextFormat::Format("{1}/{0} ({1:D2}:{2:00})", 10, 3, 9), "3/10 (03:09)");
    EXPECT_EQ(TextFormat::Format("Chapter {0} - {1}", 2, "끝"), "Chapter 2 - 끝");
    EXPECT_EQ(TextFormat::Format("{0}{0}{0}", "ab"), "ababab");
    EXPECT_EQ(TextFormat::Format("no items"), "no items");
}

TEST(TextFormat, MalformedPatternsComeOutAsPlainTextAndNeverThrow)
{
    std::pair<char const*, char const*> const cases[] = {
        { "{{0}}", "{0}" },
        { "a }} b {{", "a } b {" },
        { "{", "{" },
        { "}", "}" },
        { "{0", "{0" },
        { "{0:D2", "{0:D2" },
        { "{x}", "{x}" },
        { "{}", "{}" },
        { "{ 0}", "{ 0}" },
        { "{3}", "{3}" },
        { "{-1}", "{-1}" },
        { "{0,}", "{0,}" },
        { "{0,x}", "{0,x}" },
        { "{99999999999999999999}", "{99999999999999999999}" },
        { "{0} and {1}", "5 and {1}" },
        { "50% {0} }{", "50% 5 }{" },
        { "{{{0}}}", "{5}" },
        { "{0:{1}}", "{0:{1}" },
    };
    // The only argument is 5, so {1} and {3} point past the end and stay as written. Doubled
    // braces are escapes: {{{0}}} reads as an escaped brace, the item and another escaped brace,
    // giving {5}.
    for (auto const& [pattern, expected] : cases) {
        std::string out;
        EXPECT_NO_THROW(out = TextFormat::Format(pattern, { 5 })) << pattern;
        EXPECT_EQ(out, expected) << pattern;
    }
}

TEST(TextFormat, LongNumbersComeOutWholeAndWidthsAreBounded)
{
    // However long the text a format asks for, it is the exact number: read back, it is the same double.
    std::string const general = TextFormat::Format("{0:G99}", 1e300);
    EXPECT_EQ(general.substr(general.size() - 5), "E+300") << general;
    EXPECT_EQ(std::strtod(general.c_str(), nullptr), 1e300) << general;

    std::string const fixed = TextFormat::Format("{0:F99}", -1e300);
    // A sign, 301 digits before the point, the point and 99 decimals: 502 characters.
    EXPECT_EQ(fixed.size(), 1u + 301u + 1u + 99u);
    EXPECT_EQ(std::strtod(fixed.c_str(), nullptr), -1e300);

    std::string const third = TextFormat::Format("{0:0." + std::string(400, '0') + "}", 1.0 / 3.0);
    EXPECT_EQ(third.size(), 402u);
    EXPECT_EQ(third.substr(0, 20), "0.333333333333333314");
    EXPECT_EQ(std::strtod(third.c_str(), nullptr), 1.0 / 3.0);
    // The double nearest to 1/3 is a whole number over 2^54, so its exact expansion ends after 54
    // decimals and the rest of the 400 are zeros.
    EXPECT_EQ(third.substr(third.size() - 10), std::string(10, '0')) << "every decimal the pattern asks for is there";
    std::string const large = TextFormat::Format("{0:0." + std::string(400, '0') + "}", 1e300);
    EXPECT_EQ(large.size(), 301u + 1u + 400u);
    EXPECT_EQ(std::strtod(large.c_str(), nullptr), 1e300);

    // Alignment up to a thousand characters; a wider item stays text.
    EXPECT_EQ(TextFormat::Format("{0,1000}", 5), std::string(999, ' ') + "5");
    EXPECT_EQ(TextFormat::Format("{0,-1000}|", 5), "5" + std::string(999, ' ') + "|");
    std::string wide;
    for (int i = 0; i < 100; ++i)
        wide += "{0,99999}";
    // Padded out, these hundred items would take 9,999,900 characters.
    EXPECT_EQ(TextFormat::Format(wide, { 5 }), wide);
    EXPECT_EQ(TextFormat::Format("{0,1001}", 5), "{0,1001}");
    // This width does not fit even a 64-bit integer, so it must not wrap round to a small,
    // accepted value.
    EXPECT_EQ(TextFormat::Format("{0,-99999999999999999999}", 5), "{0,-99999999999999999999}");
}

}
