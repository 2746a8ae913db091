/*
 * These tests pin down the results of small static helpers for enumerations, bit flags, text,
 * shuffling and time. The enums at the top each have a trait: members out of value order, a member
 * name shared by two enums, or an underlying type of a certain sign and width. An EnumNameTable
 * overload next to an enum supplies the names that the lookups and parsing work from; the flag
 * tests do without one, since they go by bits. The tests are independent of each other, but the
 * shuffle test seeds a generator reached through static calls and the time test sets a time zone.
 */
#include "tests/support/TestRuntime.h"
#include "tests/support/TimeZoneScope.h"

#include "framework/extension/EnumExtension.h"
#include "framework/extension/FlagExtension.h"
#include "framework/extension/ShuffleExtension.h"
#include "framework/extension/TextExtension.h"
#include "framework/extension/TimeExtension.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <stdexcept>
#include <ctime>

namespace {

using namespace Varnock;

enum class kABC { A = 0, B = 1, C = 2 };
constexpr auto EnumNameTable(kABC)
{
    // The entries are out of value order on purpose of the test below: C stands before B, so a
    // Next that simply walked the table would go from A to C.
    return std::to_array<engine::EnumEntry<kABC>>({ { kABC::A, "A" }, { kABC::C, "C" }, { kABC::B, "B" } });
}
enum class kNOTICE { UpdateMap, Close };
constexpr auto EnumNameTable(kNOTICE)
{
    return std::to_array<engine::EnumEntry<kNOTICE>>({ { kNOTICE::UpdateMap, "UpdateMap" }, { kNOTICE::Close, "Close" } });
}
// Close is 7 here but 1 in kNOTICE, so a conversion by number and one by name give different
// results. Open has no counterpart in kNOTICE.
enum class kOTHER { Close = 7, Open = 8 };
constexpr auto EnumNameTable(kOTHER)
{
    return std::to_array<engine::EnumEntry<kOTHER>>({ { kOTHER::Close, "Close" }, { kOTHER::Open, "Open" } });
}
// The signedness and width of the underlying type decide how FlagExtension treats a value: kFLAGS
// is signed and narrow, kUFLAGS is a 32-bit unsigned type.
enum class kFLAGS : std::int16_t { None = 0 };
enum class kUFLAGS : std::uint32_t { None = 0 };

// Next goes to the member with the next higher value and wraps from the highest to the lowest,
// whatever the order of the name table.
TEST(EnumExtension, NextWrapsInValueOrder)
{
    EXPECT_EQ(EnumExtension::Next(kABC::A), kABC::B);
    EXPECT_EQ(EnumExtension::Next(kABC::B), kABC::C);
    EXPECT_EQ(EnumExtension::Next(kABC::C), kABC::A);
    // 7 belongs to no member, and Next answers with the lowest one, A, instead of failing.
    EXPECT_EQ(EnumExtension::Next(static_cast<kABC>(7)), kABC::A);
    EXPECT_TRUE(EnumExtension::IsDefined<kABC>(2));
    EXPECT_FALSE(EnumExtension::IsDefined<kABC>(3));
}

// Parse behaves differently by argument: another enum's value is matched by member name, a plain
// integer is cast, and a text is looked up as a name or a number.
TEST(EnumExtension, ParseConvertsNoticesByMemberName)
{
    // kOTHER::Close is 7 and kNOTICE::Close is 1; the result is right only because the name
    // "Close" is carried over. Open finds no such name and throws.
    EXPECT_EQ(EnumExtension::Parse<kNOTICE>(engine::EnumValue(kOTHER::Close)), kNOTICE::Close);
    EXPECT_THROW(EnumExtension::Parse<kNOTICE>(engine::EnumValue(kOTHER::Open)), std::invalid_argument);
    // An integer is not checked against the members, so 9 comes back as an undefined kABC value.
    // Callers that need a real member must ask IsDefined.
    EXPECT_EQ(EnumExtension::Parse<kABC>(9), static_cast<kABC>(9));
    EXPECT_EQ(EnumExtension::Parse<kABC>(std::string_view("C")), kABC::C);
    EXPECT_EQ(EnumExtension::Parse<kABC>(std::string_view("1")), kABC::B);
    // Names are case-sensitive, and a text that matches nothing gives an empty optional, not the
    // exception that the enum form throws.
    EXPECT_FALSE(EnumExtension::Parse<kABC>(std::string_view("c")).has_value());
}

TEST(FlagExtension, BitOperations)
{
    auto f = [](int v) { return static_cast<kFLAGS>(v); };
    EXPECT_TRUE(FlagExtension::Has(f(5), f(4)));
    // Has wants every bit of the flag: 5 is 101 and 6 is 110, so they share bit 4 but bit 2 is
    // missing. A flag of 0 asks for no bits and is therefore contained in any of these values.
    EXPECT_FALSE(FlagExtension::Has(f(5), f(6)));
    EXPECT_TRUE(FlagExtension::Has(f(5), f(0)));
    EXPECT_TRUE(FlagExtension::Missing(f(5), f(2)));
    EXPECT_EQ(FlagExtension::Add(f(1), f(64)), f(65));
    EXPECT_EQ(FlagExtension::Remove(f(65), f(64)), f(1));
    EXPECT_EQ(FlagExtension::Inversion(f(5), f(1)), f(4));
    // The result is the index of the lowest set bit: 8 is 1000 and gives 3, 12 is 1100 and gives
    // 2. Zero has no set bit and gives -1.
    EXPECT_EQ(FlagExtension::GetShiftCount(f(0), f(8)), 3);
    EXPECT_EQ(FlagExtension::GetShiftCount(f(0), f(12)), 2);
    EXPECT_EQ(FlagExtension::GetShiftCount(f(0), f(0)), -1);
    // A negative value gives -1 too, although -4 has bit 2 set in two's complement.
    EXPECT_EQ(FlagExtension::GetShiftCount(f(0), f(-4)), -1);
    auto u = [](unsigned v) { return static_cast<kUFLAGS>(v); };
    // With a 32-bit unsigned underlying type the operations do not combine bits: Add hands back
    // its first operand, 1 and not 3, and Has is false even though 3 contains 1.
    EXPECT_EQ(FlagExtension::Add(u(1), u(2)), u(1));
    EXPECT_FALSE(FlagExtension::Has(u(3), u(1)));
}

enum class kU64 : std::uint64_t { Big = 0xFFFFFFFFFFFFFFF0ull };
enum class kU16 : std::uint16_t { Small = 65535 };

// Value holds an enum's number on one of two sides, Signed or Unsigned, and the other side stays
// empty. The 32-bit and 64-bit unsigned enums here land on the unsigned side.
TEST(FlagExtension, ValueKeepsUnsignedWideTypesApartAndRefusesOtherTypes)
{
    EXPECT_EQ(FlagExtension::Value::Of(kFLAGS { -3 }).Signed, -3);
    EXPECT_FALSE(FlagExtension::Value::Of(kFLAGS { -3 }).Unsigned());
    EXPECT_EQ(FlagExtension::Value::Of(kU64::Big).Unsigned(), 0xFFFFFFFFFFFFFFF0ull);
    // Held as a signed 64-bit number this value would read as -16, so the signed side must stay
    // empty.
    EXPECT_FALSE(FlagExtension::Value::Of(kU64::Big).Signed);
    EXPECT_EQ(FlagExtension::Value::Of(kUFLAGS { 7 }).Unsigned(), 7u);
    // 65535 fits a signed holder without loss, so a 16-bit unsigned enum counts as signed here,
    // unlike kUFLAGS.
    EXPECT_EQ(FlagExtension::Value::Of(kU16::Small).Signed, 65535) << "narrow unsigned types are held signed";
    // The catch block compares the exact message, which EXPECT_THROW would not do; ADD_FAILURE
    // covers the path where nothing is thrown.
    try {
        (void)FlagExtension::Value::Of(42);
        ADD_FAILURE() << "a number is not an enumeration";
    } catch (std::invalid_argument const& error) {
        EXPECT_STREQ(error.what(), "Value provided is not an enumerated type!");
    }
}

TEST(TextExtension, IsUnicodeCategoryTakesLettersDigitsAndMarksOfAnyScript)
{
    struct Case {
        char const* text;
        bool expected;
    };
    // Spaces, punctuation, emoji and broken UTF-8 are refused, while the empty text passes because
    // it contains no offending character. IsEnglishAndNumber, tested further down, answers false
    // for an empty text.
    for (Case const c : { Case { "", true }, Case { "abc123", true }, Case { "\xED\x95\x9C\xEA\xB8\x80", true } /* Hangul */,
             Case { "\xE6\x97\xA5\xE6\x9C\xAC", true } /* Han */, Case { "e\xCC\x81", true } /* e and a combining acute */,
             Case { "\xD9\xA3", true } /* Arabic-Indic three */, Case { "a b", false }, Case { "ab!", false }, Case { "\xF0\x9F\x98\x80", false } /* emoji */,
             Case { "\xE0\xA4", false } /* cut-off sequence */ })
        EXPECT_EQ(TextExtension::IsUnicodeCategory(c.text), c.expected) << c.text;
}

TEST(ShuffleExtension, PermutesInPlaceAndLeavesOneElementAlone)
{
    ShuffleExtension::Seed(42);
    std::vector<int> one { 7 };
    // This is a copy of the generator's state, taken after seeding. Comparing it again after the
    // shuffle shows whether a random number was drawn.
    auto const before = ShuffleExtension::Generator();
    ShuffleExtension::Shuffle(one);
    EXPECT_EQ(one, std::vector<int> { 7 });
    EXPECT_EQ(ShuffleExtension::Generator(), before) << "nothing drawn";
    std::vector<int> many { 1, 2, 3, 4, 5, 6, 7, 8 };
    ShuffleExtension::Shuffle(many);
    // Sorting a copy and comparing it with the start values proves that no element was lost or
    // doubled, without depending on the order that the seed yields.
    std::vector<int> sorted = many;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<int> { 1, 2, 3, 4, 5, 6, 7, 8 }));
}

TEST(TimeExtension, EpochMillisecondsInAndOutOfLocalTime)
{
    // POSIX zone strings count westward, so "KST-9" means nine hours ahead of UTC. The local
    // expectations below rely on this zone: 09:00:01 local and 00:00:01 UTC are the same instant,
    // 1000 ms.
    testing_support::TimeZoneScope seoul("KST-9");
    DateTime const utc { 1970, 1, 1, 0, 0, 1, 0, DateTime::Kind::Utc };
    EXPECT_EQ(TimeExtension::ParseToEpoch(utc), 1000);
    DateTime const local { 1970, 1, 1, 9, 0, 1, 0, DateTime::Kind::Local };
    EXPECT_EQ(TimeExtension::ParseToEpoch(local), 1000);
    // The seventh field is in nanoseconds: 499600 ns is 0.4996 ms and rounds down to 1000, while
    // 500400 ns in the next check rounds up to 1001.
    EXPECT_EQ(TimeExtension::ParseToEpoch({ 1970, 1, 1, 0, 0, 1, 499600, DateTime::Kind::Utc }), 1000) << "rounded";
    EXPECT_EQ(TimeExtension::ParseToEpoch({ 1970, 1, 1, 0, 0, 1, 500400, DateTime::Kind::Utc }), 1001);

    DateTime const epochLocal = TimeExtension::ParseToLocalTime(0);
    EXPECT_EQ(epochLocal, (DateTime { 1970, 1, 1, 9, 0, 0, 0, DateTime::Kind::Local }));
    EXPECT_EQ(TimeExtension::ParseToGMTTime(1725000000123), (DateTime { 2024, 8, 30, 6, 40, 0, 123000000, DateTime::Kind::Utc }));
    // The local epoch is the true epoch moved by the zone offset: 32,400,000 ms for nine hours
    // plus the 1000 ms of the value itself.
    EXPECT_EQ(TimeExtension::ParseToLocalEpoch(utc), 9 * 3600 * 1000 + 1000);
    std::int64_t const now = TimeExtension::ParseToEpoch(TimeExtension::UtcNow());
    // The bound is in milliseconds, so a clock that answered in seconds would fall far below it.
    EXPECT_GT(now, 1700000000000);
}

TEST(TextExtension, SlashesAndNumbers)
{
    EXPECT_EQ(TextExtension::AppendLastSlash("a/b"), "a/b/");
    EXPECT_EQ(TextExtension::AppendLastSlash("a/b/"), "a/b/");
    // An empty path stays empty; adding a slash would turn it into the root.
    EXPECT_EQ(TextExtension::AppendLastSlash(""), "");
    EXPECT_EQ(TextExtension::LastOfSlashString("Video/Chapter01/E1.mp4"), "E1.mp4");
    EXPECT_EQ(TextExtension::LastOfSlashString("plain"), "plain");
    EXPECT_EQ(TextExtension::LastOfBackSlashString("a\\b"), "b");
    EXPECT_TRUE(TextExtension::IsEnglishAndNumber("abc123"));
    EXPECT_FALSE(TextExtension::IsEnglishAndNumber(""));
    EXPECT_FALSE(TextExtension::IsEnglishAndNumber("a b"));
    EXPECT_FALSE(TextExtension::IsEnglishAndNumber("한글"));
    EXPECT_EQ(TextExtension::ParseToCashFormat(1234567), "1,234,567");
    EXPECT_EQ(TextExtension::ParseToCashFormat(std::string_view("-1000")), "-1,000");
    // Text that is not a number is returned unchanged and not reported, so the caller sees the raw
    // text.
    EXPECT_EQ(TextExtension::ParseToCashFormat(std::string_view("12a")), "12a");
    std::string builder = "text";
    TextExtension::Clear(builder);
    EXPECT_TRUE(builder.empty());
}

}
