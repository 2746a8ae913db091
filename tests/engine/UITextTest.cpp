#include "tests/support/Screenshot.h"
#include "tests/support/TestRuntime.h"

#include "engine/assets/FontLibrary.h"
#include "engine/render/Texture.h"
#include "engine/core/SceneObject.h"
#include "engine/render/UIMesh.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Label.h"
#include "engine/ui/RichText.h"
#include "engine/ui/TextLayout.h"


#include <functional>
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

// The unwrapped width measured along with a wrapped layout is the width the same text has laid out with no
// wrapping: spaces and tabs that end a line (in a run of their own or at the end of a word's run) left out,
// runs of another face, style or colour measured apart, every paragraph counted.
TEST(TextLayout, TheUnwrappedWidthIsThatOfTheTextOnOneLine)
{
    TestRuntime t;
    char const* const texts[] = {
        "one two three four five six seven eight nine ten",
        "trailing spaces   ",
        "tab at the end\t",
        "a bold end <b>word</b>   ",
        "spaces before a style <b>  </b>",
        "word <b>bold </b>  <i> </i>",
        "<color=#FF0000>red  </color><color=#00FF00> </color>",
        "short<br>a much longer second paragraph than the first<br>",
        "\n\nafter empty lines \n",
        "   ",
        "한국어 문장과 English words together ",
        "日本語の文章は空白がなくても行を折り返します。\u3000",
        "ideographic space\u3000 ",
        "<size=50>big</size> small <size=20>tiny </size>",
        "Supercalifragilisticexpialidocious-and-then-some-more-letters ",
    };
    engine::TextLayoutSettings unwrapped;
    unwrapped.pixelSize = 30;
    for (char const* text : texts) {
        auto const spans = RichText::Parse(text);
        float const expected = engine::TextLayout::Layout(spans, unwrapped).width;
        for (float wrap : { 0.f, 90.f, 300.f, 5000.f }) {
            engine::TextLayoutSettings settings = unwrapped;
            settings.wrapWidth = wrap;
            auto const plain = engine::TextLayout::Layout(spans, settings);
            settings.measureUnwrapped = true;
            auto const measured = engine::TextLayout::Layout(spans, settings);
            EXPECT_EQ(measured.unwrappedWidth, expected) << text << " wrapped at " << wrap;
            // Asking for it changes nothing else.
            EXPECT_EQ(measured.width, plain.width) << text;
            EXPECT_EQ(measured.lines.size(), plain.lines.size()) << text;
        }
    }
}

// A label drawn and then changed measures and draws as a label made with the new settings: nothing of its
// earlier layout, faces or widths carries over.
TEST(LabelChanges, AChangedLabelLaysOutAsAFreshOne)
{
    struct Case {
        char const* name;
        std::function<void(engine::Label&)> change;
    };
    Case const cases[] = {
        { "bigger font", [](engine::Label& l) { l.SetFontSize(44); } },
        { "smaller font", [](engine::Label& l) { l.SetFontSize(17); } },
        { "new text", [](engine::Label& l) { l.SetText("a different text that wraps onto a few more lines than before, surely"); } },
        { "shorter text", [](engine::Label& l) { l.SetText("short"); } },
        { "bold text", [](engine::Label& l) { l.SetText("<b>one two three four five six seven eight nine ten</b>"); } },
        { "markup off", [](engine::Label& l) { l.SetRichText(false); } },
        { "no wrapping", [](engine::Label& l) { l.SetWrapping(false); } },
        { "another language", [](engine::Label& l) { l.SetFont("English"); } },
        { "line spacing", [](engine::Label& l) { l.SetLineSpacing(1.5f); } },
    };
    for (auto const& c : cases) {
        TestRuntime t;
        auto& canvasObject = t.Scene().CreateObject("Canvas", nullptr, true);
        canvasObject.AddComponent<engine::Canvas>();
        canvasObject.AddComponent<engine::CanvasScaler>();
        auto const make = [&](std::string const& name) -> engine::Label& {
            auto& object = t.Scene().CreateObject(name, &canvasObject.GetTransform(), true);
            object.GetRectTransform()->SetSizeDelta({ 300, 200 });
            auto& label = object.AddComponent<engine::Label>();
            label.SetFontSize(30);
            label.SetText("one <b>two</b> three four five six seven eight nine ten");
            return label;
        };
        engine::Label& changed = make("Changed");
        testing_support::RenderFrame(t);
        t.Step();
        ASSERT_NE(changed.MainTexture(), nullptr);
        c.change(changed);
        engine::Label& fresh = make("Fresh");
        c.change(fresh);
        // Measured in the frame that draws them, as a layout pass does, and again after.
        for (int frame = 0; frame < 2; ++frame) {
            EXPECT_EQ(changed.PreferredWidth(), fresh.PreferredWidth()) << c.name;
            EXPECT_EQ(changed.PreferredHeight(), fresh.PreferredHeight()) << c.name;
            EXPECT_EQ(changed.LineCount(), fresh.LineCount()) << c.name;
            EXPECT_EQ(changed.LineHeight(), fresh.LineHeight()) << c.name;
            testing_support::RenderFrame(t);
            ASSERT_NE(changed.MainTexture(), nullptr) << c.name;
            ASSERT_NE(fresh.MainTexture(), nullptr) << c.name;
            EXPECT_EQ(changed.MainTexture()->Width(), fresh.MainTexture()->Width()) << c.name;
            EXPECT_EQ(changed.MainTexture()->Height(), fresh.MainTexture()->Height()) << c.name;
            EXPECT_TRUE(changed.MainTexture()->Pixels() == fresh.MainTexture()->Pixels()) << c.name << ": drawn differently";
            t.Step();
        }
    }
}

// What a label reports does not depend on what was asked first: the wrapped height and line count (which
// do not need the unwrapped width), the bounds of a label not yet drawn (an estimate), or the unwrapped width.
// And the bounds of a label not yet drawn hold the quad it then draws, at one pixel per unit and at another
// scale, after its size, text or style changed too, so a list's rows are never culled while in view.
TEST(LabelMeasures, AnswersDoNotDependOnTheOrderAskedAndBoundsHoldTheDrawnText)
{
    char const* const texts[] = {
        "one two three four five six seven eight nine ten eleven twelve",
        "<b>Hana</b>  I told you the station closes at nine, and you still missed the last train home? (12)",
        "<b>Jun</b>  어제 그 사람 다시 봤어? 나는 아직도 그 말이 무슨 뜻인지 모르겠어. (5)",
        "Supercalifragilisticexpialidocious-and-then-some-more-letters-that-break-between-characters",
        "日本語の文章は空白がなくても行を折り返します。日本語の文章は空白がなくても行を折り返します。",
        "short",
        "trailing spaces      ",
        "<i>slanted words lean over the end of the line</i> and <size=50>big</size> <u>under</u>",
        "a<br>b<br>c<br>d<br>e<br>f",
    };
    struct Change {
        char const* name;
        std::function<void(engine::Label&)> apply;
    };
    Change const changes[] = {
        { "as made", [](engine::Label&) {} },
        { "bigger font", [](engine::Label& l) { l.SetFontSize(44); } },
        { "new text", [](engine::Label& l) { l.SetText("a different text that wraps onto a few more lines than before, surely it does"); } },
        { "bold", [](engine::Label& l) { l.SetText("<b>" + l.Text() + "</b>"); } },
        { "no wrapping", [](engine::Label& l) { l.SetWrapping(false); } },
    };
    auto const contains = [](engine::Rect const& outer, engine::Rect const& inner) {
        return outer.x <= inner.x && outer.y <= inner.y && outer.x + outer.width >= inner.x + inner.width
            && outer.y + outer.height >= inner.y + inner.height;
    };
    for (char const* text : texts) {
        for (auto const& change : changes) {
            TestRuntime t;
            auto const make = [&](char const* name) -> engine::Label& {
                auto& object = t.Scene().CreateObject(name, nullptr, true);
                object.GetRectTransform()->SetSizeDelta({ 300, 60 });
                auto& label = object.AddComponent<engine::Label>();
                label.SetFontSize(26);
                label.SetText(text);
                return label;
            };
            engine::Label& widthFirst = make("WidthFirst");
            engine::Label& heightFirst = make("HeightFirst");
            engine::Label& boundsFirst = make("BoundsFirst");
            // Measured once before the change, as a label shown earlier would have been.
            for (engine::Label* label : { &widthFirst, &heightFirst, &boundsFirst })
                label->GeometryBounds({ 1 });
            for (engine::Label* label : { &widthFirst, &heightFirst, &boundsFirst })
                change.apply(*label);
            std::string const what = std::string(text) + " / " + change.name;

            float const width = widthFirst.PreferredWidth();
            float const height = widthFirst.PreferredHeight();
            int const lines = widthFirst.LineCount();
            EXPECT_EQ(heightFirst.PreferredHeight(), height) << what;
            EXPECT_EQ(heightFirst.LineCount(), lines) << what;
            EXPECT_EQ(heightFirst.PreferredWidth(), width) << what;

            for (float scale : { 1.f, 1.5f, 0.75f }) {
                auto const estimated = boundsFirst.GeometryBounds({ scale });
                ASSERT_TRUE(estimated.has_value()) << what;
                engine::UIMesh mesh;
                boundsFirst.PopulateMesh(mesh, { scale });
                auto const drawn = boundsFirst.GeometryBounds({ scale });
                ASSERT_TRUE(drawn.has_value()) << what;
                EXPECT_TRUE(contains(*estimated, *drawn)) << what << " at " << scale;
                // The drawn quad is what the mesh holds.
                ASSERT_EQ(mesh.vertices.size(), 4u) << what;
            }
            EXPECT_EQ(boundsFirst.PreferredWidth(), width) << what;
            EXPECT_EQ(boundsFirst.PreferredHeight(), height) << what;
            EXPECT_EQ(boundsFirst.LineCount(), lines) << what;
        }
    }
}

// The estimate a label's bounds come from wraps the way the exact layout does where no glyphs kern across
// words, and stays within a few pixels of its width.
TEST(TextLayout, AnEstimateOfRunsStaysCloseToTheExactLayout)
{
    TestRuntime t;
    char const* const texts[] = {
        "one two three four five six seven eight nine ten",
        "<b>Hana</b>  Fine. Meet me by the old bookshop on the corner tomorrow, before the rain starts. (2)",
        "내일 아침에 역 앞 카페에서 만나자. 늦으면 먼저 들어가 있을게.",
        "Supercalifragilisticexpialidocious-and-then-some-more-letters",
    };
    for (char const* text : texts) {
        for (float wrap : { 0.f, 200.f, 860.f }) {
            engine::TextLayoutSettings settings;
            settings.pixelSize = 26;
            settings.wrapWidth = wrap;
            auto const spans = RichText::Parse(text);
            auto const exact = engine::TextLayout::Layout(spans, settings);
            settings.estimateRuns = true;
            auto const estimate = engine::TextLayout::Layout(spans, settings);
            EXPECT_NEAR(estimate.lines.size(), exact.lines.size(), 1) << text << " at " << wrap;
            EXPECT_NEAR(estimate.width, exact.width, 0.1f * exact.width + 8) << text << " at " << wrap;
        }
    }
}

// Sizes take turns on the fonts open on a face: text drawn at a size set on a font that drew another size
// in an earlier frame (in bold, slanted, underlined) looks as it does with a font opened at that size.
TEST(FontLibrary, ASizeSetOnAnOpenFontDrawsAsOneOpenedAtIt)
{
    std::string const text = "한국어 <b>bold</b> <i>slanted</i> <u>under</u> plain";
    auto const draw = [&](std::vector<float> const& sizes) {
        TestRuntime t;
        auto& canvasObject = t.Scene().CreateObject("Canvas", nullptr, true);
        canvasObject.AddComponent<engine::Canvas>();
        canvasObject.AddComponent<engine::CanvasScaler>();
        auto& object = t.Scene().CreateObject("Label", &canvasObject.GetTransform(), true);
        object.GetRectTransform()->SetSizeDelta({ 600, 300 });
        auto& label = object.AddComponent<engine::Label>();
        label.SetText(text);
        for (float size : sizes) {
            label.SetFontSize(size);
            testing_support::RenderFrame(t);
            t.Step();
        }
        EXPECT_NE(label.MainTexture(), nullptr);
        return label.MainTexture() ? label.MainTexture()->Pixels() : std::vector<std::uint8_t> {};
    };
    auto const opened = draw({ 44 });
    ASSERT_FALSE(opened.empty());
    EXPECT_TRUE(draw({ 17, 44 }) == opened) << "after one other size";
    EXPECT_TRUE(draw({ 20, 60, 17, 44 }) == opened) << "after several";
}

// The fonts a face opened for sizes drawn in one frame close once they have not been used for a while, but
// for one per face; text drawn afterwards at those sizes, again in one frame, looks as it did.
TEST(FontLibrary, FontsOfSizesDrawnTogetherCloseWhenIdleAndTextDrawsAsBefore)
{
    TestRuntime t;
    auto& fonts = engine::FontLibrary::Current();
    auto& canvasObject = t.Scene().CreateObject("Canvas", nullptr, true);
    canvasObject.AddComponent<engine::Canvas>();
    canvasObject.AddComponent<engine::CanvasScaler>();
    float const sizes[] = { 20, 31, 44 };
    auto const drawAll = [&](std::string const& prefix) {
        std::vector<engine::Label*> labels;
        for (float size : sizes) {
            auto& object = t.Scene().CreateObject(prefix + std::to_string(size), &canvasObject.GetTransform(), true);
            object.GetRectTransform()->SetSizeDelta({ 600, 200 });
            auto& label = object.AddComponent<engine::Label>();
            label.SetFontSize(size);
            label.SetText("한국어 <b>bold</b> <i>slanted</i> plain");
            labels.push_back(&label);
        }
        testing_support::RenderFrame(t);
        std::vector<std::vector<std::uint8_t>> pixels;
        for (auto* label : labels) {
            EXPECT_NE(label->MainTexture(), nullptr);
            pixels.push_back(label->MainTexture() ? label->MainTexture()->Pixels() : std::vector<std::uint8_t> {});
            label->GetSceneObject().SetActive(false);
        }
        return pixels;
    };
    auto const first = drawAll("First");
    std::size_t const drawnTogether = fonts.OpenFontCount();
    // The regular and the bold face, each at three sizes in one frame.
    EXPECT_GE(drawnTogether, 6u);
    t.Step(static_cast<int>(engine::FontLibrary::kIDLE_FRAMES) / 2);
    EXPECT_EQ(fonts.OpenFontCount(), drawnTogether) << "closed before they were idle";
    t.Step(static_cast<int>(engine::FontLibrary::kIDLE_FRAMES));
    EXPECT_EQ(fonts.OpenFontCount(), 2u) << "one font per face stays open";
    auto const again = drawAll("Again");
    ASSERT_EQ(again.size(), first.size());
    for (std::size_t i = 0; i < first.size(); ++i)
        EXPECT_TRUE(again[i] == first[i]) << "size " << sizes[i] << " drew differently after its font closed";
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
