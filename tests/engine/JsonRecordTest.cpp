/*
 * Puts two small records through the JSON layer in both directions and feeds it damaged text. Each
 * record lists its members in a static Fields template, and that list drives writing, parsing and
 * array parsing alike. A key that is absent or whose value is refused leaves the member at its
 * initializer, which is why the tests compare against those defaults. Refused values are collected
 * in a JsonReadReport, while text whose root is not a complete object gives no record at all.
 */
#include "engine/storage/JsonRecord.h"

#include <gtest/gtest.h>

namespace {

// Written as its number, so Chat stands as 2 in the expected text below; renumbering the values
// changes the stored form.
enum class kKIND : std::int16_t { None = 0, Video = 1, Chat = 2 };

struct ItemRecord {
    int CODE { 0 };
    // A default other than zero lets a test tell a kept initializer from a member that was merely
    // zeroed.
    int COUNT { 1 };

    // Pairs each key with a pointer to member and leaves the work to the visitor passed in, so one
    // list serves reading and writing. The order of the calls is the order of the keys in the
    // written text.
    template<typename F>
    static void Fields(F& field)
    {
        field("CODE", &ItemRecord::CODE);
        field("COUNT", &ItemRecord::COUNT);
    }
};

struct EpisodeRecord {
    int INDEX { 0 };
    std::string TITLE { "untitled" };
    kKIND KIND { kKIND::None };
    std::int64_t ENTER_DT { 0 };
    float RATE { 0.5f };
    bool IS_CLEAR { false };
    std::vector<int> NEXT;
    std::vector<ItemRecord> ITEMS;
    ItemRecord MAIN;

    template<typename F>
    static void Fields(F& field)
    {
        field("INDEX", &EpisodeRecord::INDEX);
        field("TITLE", &EpisodeRecord::TITLE);
        field("KIND", &EpisodeRecord::KIND);
        field("ENTER_DT", &EpisodeRecord::ENTER_DT);
        field("RATE", &EpisodeRecord::RATE);
        field("IS_CLEAR", &EpisodeRecord::IS_CLEAR);
        field("NEXT", &EpisodeRecord::NEXT);
        field("ITEMS", &EpisodeRecord::ITEMS);
        field("MAIN", &EpisodeRecord::MAIN);
    }
};

TEST(JsonRecord, WritesInFieldOrderAndReadsBackEveryField)
{
    EpisodeRecord record;
    record.INDEX = 10001;
    record.TITLE = "첫 만남";
    record.KIND = kKIND::Chat;
    // Needs more than 32 bits, so a detour through int on either way would show.
    record.ENTER_DT = 1725000000123;
    // 0.1f widened to double is about 0.100000001; the expected text holds plain 0.1, so the
    // writer has to format the value as a float.
    record.RATE = 0.1f;
    record.IS_CLEAR = true;
    record.NEXT = { 10002, 10003 };
    record.ITEMS = { { 7, 2 }, { 9, 1 } };
    record.MAIN = { 3, 4 };

    std::string const text = engine::ToJson(record).dump();
    EXPECT_EQ(text,
        R"({"INDEX":10001,"TITLE":"첫 만남","KIND":2,"ENTER_DT":1725000000123,"RATE":0.1,"IS_CLEAR":true,)"
        R"("NEXT":[10002,10003],"ITEMS":[{"CODE":7,"COUNT":2},{"CODE":9,"COUNT":1}],"MAIN":{"CODE":3,"COUNT":4}})");

    auto back = engine::ParseRecord<EpisodeRecord>(text);
    // Has to be an ASSERT: the lines after it dereference the optional, which is undefined when it
    // is empty.
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->INDEX, 10001);
    EXPECT_EQ(back->TITLE, "첫 만남");
    EXPECT_EQ(back->KIND, kKIND::Chat);
    EXPECT_EQ(back->ENTER_DT, 1725000000123);
    EXPECT_FLOAT_EQ(back->RATE, 0.1f);
    EXPECT_TRUE(back->IS_CLEAR);
    EXPECT_EQ(back->NEXT, (std::vector<int> { 10002, 10003 }));
    ASSERT_EQ(back->ITEMS.size(), 2u);
    EXPECT_EQ(back->ITEMS[1].CODE, 9);
    EXPECT_EQ(back->MAIN.COUNT, 4);
}

TEST(JsonRecord, MissingKeysKeepDefaultsUnknownKeysAreIgnoredWrongKindsAreReported)
{
    engine::JsonReadReport report;
    // Two values count as problems: the number in TITLE and the string inside NEXT. The null in
    // IS_CLEAR keeps false without a report, and COUNT is no key of this record, so it is ignored
    // and does not reach MAIN.COUNT.
    auto record = engine::ParseRecord<EpisodeRecord>(
        R"({"INDEX": 5, "OLD_FIELD": [1, 2], "TITLE": 12, "IS_CLEAR": null, "COUNT": 3.0, "NEXT": [1, "x"]})", &report);
    ASSERT_TRUE(record.has_value());
    EXPECT_EQ(record->INDEX, 5);
    EXPECT_EQ(record->TITLE, "untitled") << "a value of the wrong kind keeps the default";
    EXPECT_FALSE(record->IS_CLEAR);
    EXPECT_FLOAT_EQ(record->RATE, 0.5f);
    EXPECT_EQ(record->MAIN.COUNT, 1);
    ASSERT_EQ(report.problems.size(), 2u);
    // With position 0, rfind can match only at the start, so a result of 0 means the problem text
    // begins with the key.
    EXPECT_EQ(report.problems[0].rfind("TITLE", 0), 0u);
    EXPECT_EQ(report.problems[1].rfind("NEXT", 0), 0u);

    // A root that is an array and a text cut short both fail as a whole, unlike a bad value inside
    // an object.
    EXPECT_FALSE(engine::ParseRecord<EpisodeRecord>("[]").has_value());
    EXPECT_FALSE(engine::ParseRecord<EpisodeRecord>("{\"INDEX\":").has_value());
}

TEST(JsonRecord, NumbersOutOfRangeForTheFieldAreRefused)
{
    // 2.5 has a fraction and is refused rather than cut to 2, so COUNT stays 1.
    auto record = engine::ParseRecord<ItemRecord>(R"({"CODE": 4294967296, "COUNT": 2.5})");
    ASSERT_TRUE(record.has_value());
    EXPECT_EQ(record->CODE, 0);
    EXPECT_EQ(record->COUNT, 1);
    // A number written with a decimal point is accepted for an int when its value is whole.
    auto whole = engine::ParseRecord<ItemRecord>(R"({"CODE": 12.0})");
    EXPECT_EQ(whole->CODE, 12);
}

TEST(JsonRecord, FloatingValuesAtTheEdgesOfTheFieldsRange)
{
    // A whole int64 written as a double: 2^63 is just past INT64_MAX, which a double cannot hold; floats past
    // FLT_MAX would turn into infinity and be written back as null.
    struct Case {
        char const* text;
        // The values expected after parsing; a refused case repeats the record's defaults, 0 and
        // 0.5.
        std::int64_t enter;
        float rate;
        bool ok;
    };
    // Near 2^63 the neighbouring doubles lie 1024 apart below it and 2048 apart above it, so
    // 9223372036854774784 is the largest that fits and -9223372036854777856 the first that is too
    // low. -2^63 itself fits. 1e-300 is too small for a float but becomes 0 and is accepted.
    for (auto const& [text, enter, rate, ok] : std::vector<Case> {
             { R"({"ENTER_DT": 9223372036854775808.0})", 0, 0.5f, false },
             { R"({"ENTER_DT": 1e300})", 0, 0.5f, false },
             { R"({"ENTER_DT": -9223372036854777856.0})", 0, 0.5f, false },
             { R"({"ENTER_DT": 9223372036854774784.0})", 9223372036854774784, 0.5f, true },
             { R"({"ENTER_DT": -9223372036854775808.0})", std::numeric_limits<std::int64_t>::min(), 0.5f, true },
             { R"({"RATE": 1e300})", 0, 0.5f, false },
             { R"({"RATE": -1e39})", 0, 0.5f, false },
             { R"({"RATE": 3.0e38})", 0, 3.0e38f, true },
             { R"({"RATE": 1e-300})", 0, 0.0f, true },
         }) {
        engine::JsonReadReport report;
        auto const record = engine::ParseRecord<EpisodeRecord>(text, &report);
        ASSERT_TRUE(record.has_value()) << text;
        EXPECT_EQ(record->ENTER_DT, enter) << text;
        EXPECT_EQ(record->RATE, rate) << text;
        EXPECT_EQ(report.Ok(), ok) << text;
        // Writing the record again shows that no infinity got into RATE, since that would come out
        // as null.
        engine::Json const written = engine::ToJson(*record);
        EXPECT_TRUE(written["RATE"].is_number()) << text;
        EXPECT_TRUE(written["ENTER_DT"].is_number_integer()) << text;
    }
}

TEST(JsonRecord, RecordArrays)
{
    struct Case {
        char const* text;
        std::size_t count;
        bool ok;
    };
    // Blank text counts as an empty list, but a single object does not count as a list of one. One
    // element that is no object fails the whole array: the valid first element of the sixth case
    // is not kept, hence the count of 0.
    Case const cases[] = {
        { "", 0, true },
        { "  \n", 0, true },
        { "[]", 0, true },
        { R"([{"CODE":1,"EXTRA":true},{"COUNT":5}])", 2, true },
        { R"({"CODE":1})", 0, false },
        { R"([{"CODE":1}, 3])", 0, false },
        { R"([{"CODE":1})", 0, false },
    };
    for (auto const& c : cases) {
        auto list = engine::ParseRecordArray<ItemRecord>(c.text);
        EXPECT_EQ(list.Ok(), c.ok) << c.text;
        EXPECT_EQ(list.records.size(), c.count) << c.text;
    }
    // Each element falls back to its own defaults: the first lacks COUNT and gets 1, the second
    // lacks CODE and gets 0.
    auto list = engine::ParseRecordArray<ItemRecord>(R"([{"CODE":1,"EXTRA":true},{"COUNT":5}])");
    EXPECT_EQ(list.records[0].CODE, 1);
    EXPECT_EQ(list.records[0].COUNT, 1);
    EXPECT_EQ(list.records[1].CODE, 0);
    EXPECT_EQ(list.records[1].COUNT, 5);
}

}
