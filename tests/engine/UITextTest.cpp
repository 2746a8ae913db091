#include "tests/support/Screenshot.h"
#include "tests/support/TestRuntime.h"

#include "engine/assets/FontLibrary.h"
#include "engine/render/Texture.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Label.h"
#include "engine/ui/RichText.h"
#include "engine/ui/TextLayout.h"


#include <set>
#include <gtest/gtest.h>

namespace {

using engine::RichText;
using engine::TextSpan;
using testing_support::TestRuntime;

std::string Plain(std::vector<TextSpan> const& spans)
{
    std::string text;
    for (auto const& span : spans)
        text += span.lineBreak ? "|" : span.text;
    return text;
}

TEST(RichText, TagsAreReadAndMalformedOnesStayText)
{
    struct Case {
        char const* input;
        char const* shown; // '|' marks a line break
    };
    Case const cases[] = {
        { "plain", "plain" },
        { "<b>bold</b> and <i>it</i>", "bold and it" },
        { "a<br>b\nc", "a|b|c" },
        { "<color=#FF0000>red</color>", "red" },
        { "<color=red>red</color>", "red" },
        { "<color=#GG0000>x</color>", "<color=#GG0000>x</color>" },
        { "<size=40>big</size>", "big" },
        { "<size=abc>x</size>", "<size=abc>x</size>" },
        { "</b>closed", "</b>closed" },
        { "<b>never closed", "never closed" },
        { "a < b > c", "a < b > c" },
        { "<b", "<b" },
        { "1 <2 <b>x", "1 <2 x" },
        { "<unknown>tag", "<unknown>tag" },
        { "<>", "<>" },
    };
    for (auto const& c : cases)
        EXPECT_EQ(Plain(RichText::Parse(c.input)), c.shown) << c.input;
}

TEST(RichText, StylesNestAndUnwind)
{
    auto const spans = RichText::Parse("<b>a<i>b</i></b><color=#00FF0080>c</color><size=50%>d</size><u><s>e</s></u>");
    ASSERT_EQ(spans.size(), 5u);
    EXPECT_TRUE(spans[0].style.bold);
    EXPECT_FALSE(spans[0].style.italic);
    EXPECT_TRUE(spans[1].style.bold && spans[1].style.italic);
    ASSERT_TRUE(spans[2].style.color);
    EXPECT_FLOAT_EQ(spans[2].style.color->g, 1);
    EXPECT_NEAR(spans[2].style.color->a, 128 / 255.f, 1e-4);
    EXPECT_FALSE(spans[2].style.bold);
    ASSERT_TRUE(spans[3].style.sizeScale);
    EXPECT_FLOAT_EQ(*spans[3].style.sizeScale, 0.5f);
    EXPECT_TRUE(spans[4].style.underline && spans[4].style.strike);
}

TEST(RichText, ManyUnclosedBracketsStayText)
{
    // Each '<' looks no further than the next '<' for its '>'.
    std::string const open(200000, '<');
    EXPECT_EQ(Plain(RichText::Parse(open)), open);
    std::string mixed;
    for (int i = 0; i < 20000; ++i)
        mixed += "<b x <i>y";
    std::string shown;
    for (int i = 0; i < 20000; ++i)
        shown += "<b x y";
    auto const spans = RichText::Parse(mixed + ">");
    EXPECT_EQ(Plain(spans), shown + ">");
    EXPECT_TRUE(spans.back().style.italic);
}

TEST(RichText, OffShowsTagsAsText)
{
    EXPECT_EQ(Plain(RichText::Parse("<b>x</b>", false)), "<b>x</b>");
}

class LabelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto& canvasObject = t.Scene().CreateObject("Canvas", nullptr, true);
        canvasObject.AddComponent<engine::Canvas>();
        canvasObject.AddComponent<engine::CanvasScaler>();
        auto& object = t.Scene().CreateObject("Label", &canvasObject.GetTransform(), true);
        object.GetRectTransform()->SetSizeDelta({ 300, 200 });
        label = &object.AddComponent<engine::Label>();
        label->SetFontSize(30);
        label->SetColor(engine::Color::White());
    }

    TestRuntime t;
    engine::Label* label { nullptr };
};

TEST_F(LabelTest, AnUnchangedLabelIsNotLaidOutAgain)
{
    label->SetText("안녕하세요 <b>world</b>");
    auto surface = testing_support::RenderFrame(t);
    int const built = label->RebuildCount();
    EXPECT_EQ(built, 1);
    surface->Render(t.Scene());
    surface->Render(t.Scene());
    EXPECT_EQ(label->RebuildCount(), built);
    // Alpha is applied when drawing; colour and text need a new texture.
    label->SetAlpha(0.5f);
    surface->Render(t.Scene());
    EXPECT_EQ(label->RebuildCount(), built);
    label->SetText("changed");
    surface->Render(t.Scene());
    EXPECT_EQ(label->RebuildCount(), built + 1);
}

TEST_F(LabelTest, WrapsToItsWidthAndReportsPreferredSizes)
{
    label->SetText("one two three four five six seven eight nine ten");
    float const oneLine = label->LineHeight();
    EXPECT_GT(oneLine, 30);
    EXPECT_GT(label->PreferredWidth(), 300);
    int const lines = label->LineCount();
    EXPECT_GE(lines, 2);
    EXPECT_NEAR(label->PreferredHeight(), oneLine * static_cast<float>(lines), 2);

    label->SetWrapping(false);
    EXPECT_EQ(label->LineCount(), 1);
    label->SetText("a<br>b\nc");
    EXPECT_EQ(label->LineCount(), 3);
    label->SetLineSpacing(2);
    EXPECT_NEAR(label->PreferredHeight(), oneLine * 6, 3);
}

TEST_F(LabelTest, TruncatedTextDrawsOnlyTheLinesThatFit)
{
    label->SetText("one two three four five six seven eight nine ten eleven twelve thirteen fourteen fifteen sixteen");
    label->SetOverflow(engine::Label::kOVERFLOW::Truncate);
    ASSERT_GT(label->PreferredHeight(), 200);
    testing_support::RenderFrame(t);
    ASSERT_NE(label->MainTexture(), nullptr);
    EXPECT_LE(label->MainTexture()->Height(), 200);
    EXPECT_GT(label->MainTexture()->Height(), 200 - label->LineHeight() - 1);
    label->SetOverflow(engine::Label::kOVERFLOW::Overflow);
    testing_support::RenderFrame(t);
    EXPECT_GT(label->MainTexture()->Height(), 200);
}

TEST_F(LabelTest, LongWordsBreakBetweenCharactersAndCjkBreaksAnywhere)
{
    label->SetText("Supercalifragilisticexpialidocious-and-then-some-more-letters");
    EXPECT_GE(label->LineCount(), 2);
    label->SetText("日本語の文章は空白がなくても行を折り返します。日本語の文章は空白がなくても行を折り返します。");
    EXPECT_GE(label->LineCount(), 2);
    label->SetText("");
    EXPECT_EQ(label->LineCount(), 0);
    EXPECT_EQ(label->PreferredWidth(), 0);
}

TEST_F(LabelTest, MalformedMarkupNeverBreaksLayout)
{
    for (char const* text : { "<", "<<<>>>", "<color=>", "<size=0>x", "<size=99999>x", "</color></size></b>", "\xFF\xFE broken utf8 \xE0\x80" }) {
        label->SetText(text);
        EXPECT_GE(label->LineCount(), 1) << text;
        EXPECT_GT(label->PreferredWidth(), 0) << text;
        auto surface = testing_support::RenderFrame(t);
        EXPECT_TRUE(surface->IsReady());
    }
}

TEST(FontLibrary, KeepsAFewSizesOpenAndEveryFaceOfTheFrameValid)
{
    TestRuntime t;
    auto& fonts = engine::FontLibrary::Current();
    // Sizes asked for frame after frame, as table texts of many <size=N> would: the open faces stay few.
    for (int size = 1; size <= 600; ++size) {
        ASSERT_NE(fonts.Face("English", size, false, false).font, nullptr) << size;
        if (size % 4 == 0)
            t.Step();
        EXPECT_LE(fonts.OpenFaceCount(), engine::FontLibrary::kKEPT_FACES + 4) << size;
    }
    // Within one frame every face asked for stays open, however many there are: a layout holds them.
    t.Step();
    std::vector<engine::Font*> faces;
    for (int size = 100; size < 100 + 2 * static_cast<int>(engine::FontLibrary::kKEPT_FACES); ++size)
        faces.push_back(fonts.Face("English", size, false, false).font);
    std::set<engine::Font*> const distinct(faces.begin(), faces.end());
    EXPECT_EQ(distinct.size(), faces.size());
    EXPECT_EQ(distinct.count(nullptr), 0u);
    EXPECT_GE(fonts.OpenFaceCount(), faces.size()) << "a face was closed within its frame";
    t.Step();
    fonts.Face("English", 24, false, false);
    EXPECT_LE(fonts.OpenFaceCount(), engine::FontLibrary::kKEPT_FACES);

    // A label of many sizes lays out and draws in one frame.
    std::string text;
    for (int size = 1; size <= 100; ++size)
        text += "<size=" + std::to_string(size) + ">a</size>";
    auto& object = t.Scene().CreateObject("Label", nullptr, true);
    auto& label = object.AddComponent<engine::Label>();
    label.SetText(text);
    EXPECT_GT(label.PreferredWidth(), 100.f);
}

// Widths are kept per face and style: a synthetic bold run, measured after the same text upright in the same
// face, gets a width of its own, and each comes back the same when measured again.
TEST(FontLibrary, AWidthMeasuredOnceIsKeptForItsStyleOnly)
{
    TestRuntime t;
    auto& fonts = engine::FontLibrary::Current();
    std::vector<std::string> problems;
    ASSERT_TRUE(fonts.LoadSettings(engine::Json::parse(R"({ "languages": { "OneFace": { "family": "DejaVu Sans", "style": "Book", "boldStyle": "Book" } } })"), problems));
    engine::TextLayoutSettings settings;
    settings.language = "OneFace";
    settings.pixelSize = 40;
    auto const width = [&](std::string const& text) { return engine::TextLayout::Layout(engine::RichText::Parse(text), settings).width; };
    float const upright = width("Measured twice");
    float const bold = width("<b>Measured twice</b>");
    ASSERT_GT(upright, 0.f);
    EXPECT_GT(bold, upright) << "the bold run took the upright run's width";
    EXPECT_EQ(width("Measured twice"), upright);
    EXPECT_EQ(width("<b>Measured twice</b>"), bold);
    // A slanted run advances as far as an upright one.
    EXPECT_EQ(width("<i>Measured twice</i>"), upright);
}

TEST(FontLibrary, EveryLanguageOfTheSettingsHasAnInstalledFont)
{
    TestRuntime t;
    auto& fonts = engine::FontLibrary::Current();
    for (char const* language : { "Korean", "English", "Japanese", "ChineseSimplified", "ChineseTraditional" }) {
        EXPECT_TRUE(fonts.HasLanguage(language)) << language;
        EXPECT_NE(fonts.Face(language, 24, false, false).font, nullptr) << language;
        EXPECT_NE(fonts.Face(language, 24, true, false).font, nullptr) << language;
    }
    EXPECT_FALSE(fonts.SetLanguage("Klingon"));
    EXPECT_EQ(fonts.Language(), "Korean");
    EXPECT_TRUE(t.Problems().size() == 1);
}

}
