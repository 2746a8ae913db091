/*
 * Checks how the text manager turns JSON tables into texts by index, for one language column at a
 * time. Most tests parse a small table written in place and read it back; the later ones load the
 * real local and server tables and look for gaps. Local and server texts are kept apart, so
 * loading one leaves the other as it was. The count of logged problems is checked beside the
 * texts, because a load can fail and still change the table.
 */
#include "tests/support/TestContent.h"
#include "tests/support/TestRuntime.h"

#include "framework/localization/LocalizationSettings.h"
#include "framework/preference/PreferenceManager.h"
#include "framework/text/TextManager.h"

#include "engine/core/DeviceInfo.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {

using testing_support::TestRuntime;
using Varnock::LocalizationSettings;
using Varnock::TextManager;

// One markup text and the rich text it must become; equal strings mean that the markup is to be
// left as it is.
struct MarkupCase {
    char const* input;
    char const* expected;
};

// A colour tag needs exactly six hexadecimal digits: five or seven stay plain text, and so do six
// characters that are not all digits, such as ab-123 or the Korean ones. [c] is dropped with its
// closing tag, while [-] closes the colour that is open.
TEST(TextManager, MarkupBecomesRichTextTags)
{
    MarkupCase const cases[] {
        { "[b]Hello[/b] [FF0000]red[-] [i]x[/i]", "<b>Hello</b> <color=#FF0000>red</color> <i>x</i>" },
        { "[c]x[/c]", "x" },
        { "[s]x[/s]", "<s>x</s>" },
        { "[abc123]word", "<color=#abc123>word" },
        { "[abc12]five [abc1234]seven", "[abc12]five [abc1234]seven" },
        { "[00FF00]a[-][00FF00]b[-]", "<color=#00FF00>a</color><color=#00FF00>b</color>" },
        { "[ab-123] [가나다라마바]", "[ab-123] [가나다라마바]" },
        { "", "" },
    };
    for (auto const& c : cases)
        EXPECT_EQ(TextManager::BBCode2RichTag(c.input), c.expected) << c.input;
}

TEST(TextManager, MarkupOfManyDistinctColoursAndTagsIsReplacedWhole)
{
    // A hostile table text: thousands of distinct colour tags and removed tags; every one is converted.
    std::string input;
    std::string expected;
    for (int i = 0; i < 20000; ++i) {
        // Six digits are enough: the last colour is 19999 * 13 = 259987, written 03F793. The
        // factor spreads the values and keeps all 20000 of them different, so no tag repeats an
        // earlier one.
        char colour[16];
        std::snprintf(colour, sizeof colour, "%06X", i * 13);
        input += std::string("[") + colour + "]x[-][c][/c]";
        expected += std::string("<color=#") + colour + ">x</color>";
    }
    EXPECT_EQ(TextManager::BBCode2RichTag(input), expected);
}

TEST(TextManager, RowsAreReadInTheLanguageColumn)
{
    TestRuntime t;
    auto& texts = TextManager::Instance();
    char const* const table = R"([
        { "INDEX": 1, "SCRIPT": { "KOREAN": "[b]하나[/b]", "ENGLISH": "One", "CHINESE_SIMPLIFIED": "一" } },
        { "INDEX": 7, "SCRIPT": {} },
        { "INDEX": 8 },
        { "INDEX": 9, "SCRIPT": null },
        { "SCRIPT": { "KOREAN": "영", "ENGLISH": "Zero" }, "NOTE": "ignored" }
    ])";
    // The three flags choose the local table over the server one, clear the table before filling
    // it, and convert the markup. The row without an INDEX is read as index 0, which is why Zero
    // is found there.
    EXPECT_TRUE(texts.ParseJsonToDictionary(table, "ENGLISH", true, true, true));
    EXPECT_EQ(texts.GetLocalText(1), "One");
    EXPECT_EQ(texts.GetLocalText(0), "Zero");
    // Rows without the language, without a script or with a null one read as no text.
    for (int const index : { 7, 8, 9 })
        EXPECT_EQ(texts.GetLocalText(index), "") << index;
    EXPECT_EQ(texts.GetBundleText(1), "") << "the server table stays empty until it is loaded";

    EXPECT_TRUE(texts.ParseJsonToDictionary(table, "KOREAN", true, true, true));
    EXPECT_EQ(texts.GetLocalText(1), "<b>하나</b>");
    EXPECT_TRUE(texts.ParseJsonToDictionary(table, "KOREAN", true, true, false));
    EXPECT_EQ(texts.GetLocalText(1), "[b]하나[/b]");

    // The preference stores the language as ChineseSimplified, while the table column is
    // CHINESE_SIMPLIFIED. CheckAndGetLanguage makes the step between them, and the overload
    // without a column name reads the language the same way.
    Varnock::PreferenceManager::Instance().SaveString(LocalizationSettings::kPREFERENCE_KEY, "ChineseSimplified");
    EXPECT_EQ(TextManager::CheckAndGetLanguage(), "CHINESE_SIMPLIFIED");
    EXPECT_TRUE(texts.ParseJsonToDictionary(table, true, true, true));
    EXPECT_EQ(texts.GetLocalText(1), "一");

    // Without clearing, rows are added to what the table holds.
    EXPECT_TRUE(texts.ParseJsonToDictionary(R"([{ "INDEX": 2, "SCRIPT": { "CHINESE_SIMPLIFIED": "二" } }])", true, false, true));
    EXPECT_EQ(texts.GetLocalText(1), "一");
    EXPECT_EQ(texts.GetLocalText(2), "二");
    // With both ends equal there is one index to draw, so the random pick has a known result.
    EXPECT_EQ(texts.GetRandomLocalText(2, 2), "二");
    EXPECT_TRUE(t.Problems().empty());
}

// Two kinds of failure return false with one logged line. A table that cannot be read at all
// leaves the old texts, even though clearing was asked for, so the clear must wait until the root
// has proved to be an array. A readable table with bad rows does replace them and keeps its good
// rows.
TEST(TextManager, ABrokenTableIsLoggedOnceAndLeavesEveryReadableTextInPlace)
{
    TestRuntime t;
    auto& texts = TextManager::Instance();
    ASSERT_TRUE(texts.ParseJsonToDictionary(R"([{ "INDEX": 5, "SCRIPT": { "ENGLISH": "kept" } }])", "ENGLISH", true, true, true));

    struct Case {
        char const* name;
        char const* json;
    };
    for (Case const c : { Case { "root is an object", R"({ "INDEX": 1 })" }, Case { "not JSON", "[{" } }) {
        auto const before = t.Problems().size();
        EXPECT_FALSE(texts.ParseJsonToDictionary(c.json, "ENGLISH", true, true, true)) << c.name;
        EXPECT_EQ(t.Problems().size(), before + 1) << c.name;
        EXPECT_EQ(texts.GetLocalText(5), "kept") << c.name;
    }

    auto before = t.Problems().size();
    EXPECT_FALSE(texts.LoadLocalTextFile("Scripts/NO_SUCH_TABLE", "ENGLISH", true, true));
    EXPECT_EQ(t.Problems().size(), before + 1);
    EXPECT_EQ(texts.GetLocalText(5), "kept");

    before = t.Problems().size();
    // Holds three bad rows, two repeated indices and one INDEX that is no number, yet the log
    // grows by one line. The first row of an index wins: 1 stays first and 2 stays after.
    EXPECT_FALSE(texts.ParseJsonToDictionary(R"([
        { "INDEX": 1, "SCRIPT": { "ENGLISH": "first" } },
        { "INDEX": 1, "SCRIPT": { "ENGLISH": "second" } },
        { "INDEX": 2, "SCRIPT": { "ENGLISH": "after" } },
        { "INDEX": 2, "SCRIPT": { "ENGLISH": "again" } },
        { "INDEX": "three", "SCRIPT": { "ENGLISH": "bad" } }
    ])", "ENGLISH", true, true, true));
    EXPECT_EQ(t.Problems().size(), before + 1) << "one line for the whole load";
    EXPECT_EQ(texts.GetLocalText(1), "first");
    EXPECT_EQ(texts.GetLocalText(2), "after") << "rows after a repeated index are still read";
    EXPECT_EQ(texts.GetLocalText(5), "") << "a table that could be read replaces the old one";
}

// A language is found by searching the server table for its displayed name, and Korean is the
// answer when nothing matches. Hits are cached by text and misses are not, so a name that was
// unknown can be found once a later table has it.
TEST(TextManager, ALanguageIsFoundByItsNameTextAndOnlyAMatchIsRemembered)
{
    TestRuntime t;
    auto& texts = TextManager::Instance();
    EXPECT_EQ(texts.GetLanuageWithText(""), "Korean") << "before the server table nothing names a language";
    texts.ParseJsonToDictionary(R"([
        { "INDEX": 5100, "SCRIPT": { "ENGLISH": "한국어" } },
        { "INDEX": 5101, "SCRIPT": { "ENGLISH": "English" } },
        { "INDEX": 5109, "SCRIPT": { "ENGLISH": "ภาษาไทย" } },
        { "INDEX": 5117, "SCRIPT": { "ENGLISH": "Bahasa Melayu" } }
    ])", "ENGLISH", false, true, true);
    EXPECT_EQ(texts.GetLanuageWithText("English"), "English");
    EXPECT_EQ(texts.GetLanuageWithText("ภาษาไทย"), "Thai");
    EXPECT_EQ(texts.GetLanuageWithText("Bahasa Melayu"), "Malay");
    EXPECT_EQ(texts.GetBundleText(Varnock::UnknownLanguageData::kLANGUAGE::Malay), "Bahasa Melayu");
    EXPECT_EQ(texts.GetBundleText("Thai"), "ภาษาไทย");
    EXPECT_EQ(texts.GetBundleText("Dutch"), "") << "a language without a name text";
    EXPECT_EQ(texts.GetLanuageWithText("Nederlands"), "Korean");

    // The cache answers a remembered text even once the table says otherwise; a miss was not remembered.
    texts.ParseJsonToDictionary(R"([{ "INDEX": 5104, "SCRIPT": { "ENGLISH": "Nederlands" } }, { "INDEX": 5105, "SCRIPT": { "ENGLISH": "English" } }])",
        "ENGLISH", false, true, true);
    // The new table puts the text English at 5105, but the remembered answer wins. Nederlands now
    // stands at 5104, the index of Japanese; had the earlier miss been cached, the answer would
    // still be Korean.
    EXPECT_EQ(texts.GetLanuageWithText("English"), "English");
    EXPECT_EQ(texts.GetLanuageWithText("Nederlands"), "Japanese");
}

TEST(TextManager, DisplayModesHaveLocalNames)
{
    TestRuntime t;
    auto& texts = TextManager::Instance();
    ASSERT_TRUE(texts.LoadLocalTextFile("Scripts/STRING_LOCAL", "ENGLISH", true, true));
    // Compares the mode with its index and not with a fixed wording, so the table may be reworded
    // freely. That 5007 and 5008 hold text is checked with the other local indices below.
    EXPECT_EQ(texts.GetLocalText(TextManager::kDISPLAY_MODE::Full), texts.GetLocalText(5007));
    EXPECT_EQ(texts.GetLocalText(TextManager::kDISPLAY_MODE::Windowed), texts.GetLocalText(5008));
}

// Every local index the game reads, in the two languages the game must speak.
TEST(TextTables, TheLocalTableHoldsEveryLocalTextInKoreanAndEnglish)
{
    TestRuntime t;
    auto& texts = TextManager::Instance();
    // Written out by hand, so an index that the game starts to read is checked only after it has
    // been added here.
    int const indices[] { 5007, 5008, 5276, 5277, 5279, 5300, 5301, 5505, 5506, 5507, 5508, 5509, 5510 };
    for (char const* column : { "KOREAN", "ENGLISH" }) {
        ASSERT_TRUE(texts.LoadLocalTextFile("Scripts/STRING_LOCAL", column, true, true)) << column;
        for (int index : indices)
            EXPECT_FALSE(texts.GetLocalText(index).empty()) << index << " in " << column;
    }
    EXPECT_TRUE(t.Problems().empty());
}

TEST(TextTables, TheServerTableOfTheScriptsPackNamesEverySelectableLanguage)
{
    TestRuntime t;
    auto table = testing_support::TestContent::ReadTable("Scripts/STRING_SERVER");
    ASSERT_NE(table, nullptr);
    auto& texts = TextManager::Instance();
    // The table is turned back into text so that it goes through the same parser as any other
    // load, with the first flag false to fill the server texts.
    std::string const json = table->dump();
    for (char const* column : { "KOREAN", "ENGLISH" }) {
        ASSERT_TRUE(texts.ParseJsonToDictionary(json, column, false, true, true)) << column;
        for (auto const& [language, index] : TextManager::kDICT_LANGUAGE_PAIR_TEXT)
            EXPECT_FALSE(texts.GetBundleText(index).empty()) << language << " in " << column;
    }
    // The settings offer each language by its name; each name must lead back to its language.
    for (auto const& [language, index] : TextManager::kDICT_LANGUAGE_PAIR_TEXT)
        EXPECT_EQ(texts.GetLanuageWithText(texts.GetBundleText(index)), language);
    EXPECT_TRUE(t.Problems().empty());
}

}
