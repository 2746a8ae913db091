/*
 * Checks that the canvas pass can reuse work from earlier frames without drawing anything stale.
 * Scenes are built in code, stepped, and drawn by a long-lived CanvasRenderer into a
 * FrameRecorder, which tells whether the frame changed, or into a CallLog, which turns the draw
 * calls into text. The usual proof draws a frame with what was kept, then again after
 * StateChanges::MarkChanged has made all of it stale, and asks for equal logs. The masked list
 * tests also hold the pointer's walk to the answers of the drawing walk. Scene state carries over
 * between the cases of a test, so their order matters.
 */
#include "tests/support/TestRuntime.h"

#include "engine/core/SceneObject.h"
#include "engine/core/StateChanges.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasRenderer.h"
#include "engine/ui/CanvasTraversal.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/FrameRecorder.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/Mask.h"
#include "engine/ui/ParticleSystem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

using testing_support::TestRuntime;

// Writes down every call it gets, to compare two ways of drawing the same frame call for call.
class CallLog final : public engine::Renderer {
public:
    // One string per logged call. Numbers go through std::to_string, which writes six decimals, so
    // smaller differences do not show.
    std::vector<std::string> calls;

    void BeginFrame(engine::Vec2 size) override { calls.push_back("begin " + std::to_string(size.x) + "x" + std::to_string(size.y)); }
    // A clip is not logged by itself but becomes part of the text of each draw after it. Two ways
    // of drawing may set it a different number of times and still match, as long as every draw
    // happens under the same clip.
    void SetClip(std::optional<engine::Rect> clip) override
    {
        pendingClip = clip ? std::to_string(clip->x) + "," + std::to_string(clip->y) + "," + std::to_string(clip->width) + "," + std::to_string(clip->height) : "none";
    }
    // Only part of each vertex is written: position, red, alpha and the u coordinate. Of the
    // texture it is the id, not the pixels. A case that expects two logs to differ has to change
    // one of these; a change of blue alone would go unseen.
    void DrawGeometry(engine::Texture const* texture, std::span<engine::UIVertex const> vertices, std::span<int const> indices) override
    {
        std::string call = "draw clip=" + pendingClip + " texture=" + (texture ? std::to_string(texture->Id()) : "none");
        for (auto const& v : vertices)
            call += " " + std::to_string(v.position.x) + "," + std::to_string(v.position.y) + "," + std::to_string(v.color.r) + ","
                + std::to_string(v.color.a) + "," + std::to_string(v.uv.x);
        for (int i : indices)
            call += " " + std::to_string(i);
        calls.push_back(call);
    }
    void EndFrame() override { calls.push_back("end"); }

private:
    std::string pendingClip { "none" };
};

// A small screen: a panel with a picture, a label, and a masked list of rows of which only the first few
// are in view.
class UIRedraw : public ::testing::Test {
protected:
    void SetUp() override
    {
        canvas = &t.Scene().CreateObject("Canvas", nullptr, true);
        canvas->AddComponent<engine::Canvas>();
        canvas->AddComponent<engine::CanvasScaler>();
        canvas->AddComponent<engine::GraphicRaycaster>();
        panel = &Box("Panel", *canvas, { 600, 400 }, { -300, 0 });
        panel->AddComponent<engine::Image>().SetColor({ 0.2f, 0.3f, 0.4f, 1 });
        group = &panel->AddComponent<engine::CanvasGroup>();
        picture = &Box("Picture", *panel, { 64, 64 }, { 0, 100 }).AddComponent<engine::RawImage>();
        texture = std::make_shared<engine::Texture>(2, 2, std::vector<std::uint8_t>(16, 200));
        picture->SetTexture(texture);
        label = &Box("Label", *panel, { 300, 60 }, { 0, -100 }).AddComponent<engine::Label>();
        label->SetText("Hello");
        label->SetFontSize(30);

        list = &Box("List", *canvas, { 400, 300 }, { 400, 0 });
        list->AddComponent<engine::Image>().SetColor({ 0.1f, 0.1f, 0.1f, 1 });
        list->AddComponent<engine::Mask>();
        // Row centres start at 125 and go down by 58, and a row is 50 high. The list covers 150 to
        // -150, so row 4 (-82 to -132) is inside, row 5 (-140 to -190) crosses the lower edge, and
        // row 6 (-198 to -248) is outside.
        for (int i = 0; i < 20; ++i)
            rows.push_back(&Box("Row" + std::to_string(i), *list, { 380, 50 }, { 0, 125.f - 58.f * static_cast<float>(i) }).AddComponent<engine::Image>());
    }

    engine::SceneObject& Box(std::string name, engine::SceneObject& parent, engine::Vec2 size, engine::Vec2 position)
    {
        auto& object = t.Scene().CreateObject(std::move(name), &parent.GetTransform(), true);
        object.GetRectTransform()->SetSizeDelta(size);
        object.GetRectTransform()->SetAnchoredPosition(position);
        return object;
    }

    // One frame as the window shows it: the update, then the frame drawn into the record.
    bool StepAndRecord()
    {
        // The step comes first so that the record shows the updated scene. Changed() compares with
        // the frame recorded before, so every frame has to pass through here for the answer to be
        // about one step.
        t.Step();
        drawer.Draw(t.Scene(), recorder, t.Platform().ScreenSize());
        return recorder.Changed();
    }

    // Declared first and so destroyed last: the runtime outlives the renderer and the recorder
    // below.
    TestRuntime t;
    engine::SceneObject* canvas { nullptr };
    engine::SceneObject* panel { nullptr };
    engine::SceneObject* list { nullptr };
    engine::CanvasGroup* group { nullptr };
    engine::RawImage* picture { nullptr };
    engine::Label* label { nullptr };
    std::shared_ptr<engine::Texture> texture;
    std::vector<engine::Image*> rows;
    engine::CanvasRenderer drawer;
    engine::FrameRecorder recorder;
};

// The cases share one scene and build on each other: the picture is switched off by one case and
// on again by the next, and Late is made by one and destroyed by the next. A change has to show in
// the very next frame and be over in the one after, because the first still frame of the following
// stretch must already count as unchanged.
TEST_F(UIRedraw, AStillScreenIsRecordedUnchangedAndAnyChangeAfterAnIdleStretchIsSeenInTheNextFrame)
{
    struct Case {
        char const* what;
        std::function<void()> change;
    };
    Case const cases[] = {
        { "a colour", [&] { panel->GetComponent<engine::Image>()->SetColor({ 0.2f, 0.3f, 0.5f, 1 }); } },
        { "a tint", [&] { picture->SetTint({ 0.5f, 0.5f, 0.5f, 1 }); } },
        { "a position", [&] { panel->GetRectTransform()->SetAnchoredPosition({ -299, 0 }); } },
        { "a parent's size", [&] { list->GetRectTransform()->SetSizeDelta({ 400, 310 }); } },
        { "a text", [&] { label->SetText("Hello!"); } },
        { "a group's alpha", [&] { group->SetAlpha(0.5f); } },
        { "new pixels in the same texture (a video frame)", [&] { texture->Replace(2, 2, std::vector<std::uint8_t>(16, 100)); } },
        { "an object switched off", [&] { picture->GetSceneObject().SetActive(false); } },
        { "an object switched back on", [&] { picture->GetSceneObject().SetActive(true); } },
        { "a row scrolled into view", [&] { rows[10]->GetRectTransform()->SetAnchoredPosition({ 0, 0 }); } },
        { "a new object", [&] { Box("Late", *panel, { 10, 10 }, {}).AddComponent<engine::Image>(); } },
        { "an object destroyed", [&] { t.Scene().Destroy(*panel->GetTransform().Find("Late")->GetSceneObject().GetComponent<engine::Image>()); } },
    };
    EXPECT_TRUE(StepAndRecord()) << "the first frame is always new";
    for (auto const& c : cases) {
        // The long still stretch lets everything kept between frames settle, so a change that gets
        // overlooked because of it would show up here.
        for (int frame = 0; frame < 30; ++frame)
            ASSERT_FALSE(StepAndRecord()) << "frame " << frame << " of the still stretch before " << c.what;
        c.change();
        EXPECT_TRUE(StepAndRecord()) << c.what;
    }
    EXPECT_FALSE(StepAndRecord()) << "still again after the last change";
}

TEST_F(UIRedraw, AReplayedFrameMakesTheSameCallsAsDrawingDirectly)
{
    for (int frame = 0; frame < 3; ++frame)
        StepAndRecord();
    // No step runs between the two draws, so both see the same scene. The recorder must report no
    // change before it is replayed, which shows that it holds this very frame.
    CallLog direct;
    drawer.Draw(t.Scene(), direct, t.Platform().ScreenSize());
    CallLog replayed;
    drawer.Draw(t.Scene(), recorder, t.Platform().ScreenSize());
    ASSERT_FALSE(recorder.Changed());
    recorder.Replay(replayed);
    EXPECT_EQ(replayed.calls, direct.calls);
    // Two empty logs would be equal too; begin, end and at least three draws rule that out.
    EXPECT_GT(direct.calls.size(), 4u);
}

// Each change is checked twice. The log after it must differ from the one before, so the change
// was not missed, and it must equal a draw made with everything kept thrown away, so no part of it
// was left stale.
TEST_F(UIRedraw, AGraphicThatChangesIsDrawnAnewTheNextFrameAndAsAFreshPassDrawsIt)
{
    auto* panelImage = panel->GetComponent<engine::Image>();
    auto& fill = Box("Fill", *panel, { 200, 20 }, { 0, 160 }).AddComponent<engine::Image>();
    struct Case {
        char const* what;
        std::function<void()> change;
    };
    Case const cases[] = {
        { "an image's colour", [&] { panelImage->SetColor({ 0.6f, 0.3f, 0.4f, 1 }); } },
        { "an image's alpha", [&] { panelImage->SetAlpha(0.5f); } },
        { "a tint", [&] { panelImage->SetTint({ 0.5f, 1, 1, 1 }); } },
        { "a fill amount", [&] {
             // The type and the quarter fill stay set for the next case, which moves the origin of
             // this partly filled picture.
             fill.SetType(engine::Image::kTYPE::Filled);
             fill.SetFillAmount(0.25f);
         } },
        { "a fill origin", [&] { fill.SetFillOrigin(1); } },
        { "a text", [&] { label->SetText("Hello again"); } },
        { "a font size", [&] { label->SetFontSize(36); } },
        { "a text's alpha", [&] { label->SetAlpha(0.5f); } },
        { "a size", [&] { label->GetRectTransform()->SetSizeDelta({ 120, 60 }); } },
        { "a parent's size, which its stretched child follows", [&] {
             // With anchors that span the panel's full width, the picture's width follows the
             // panel's when that goes from 600 to 640, though the picture's own size is not
             // touched.
             picture->GetRectTransform()->SetAnchorMin({ 0, 0 });
             picture->GetRectTransform()->SetAnchorMax({ 1, 0 });
             panel->GetRectTransform()->SetSizeDelta({ 640, 400 });
         } },
        { "a parent's position", [&] { panel->GetRectTransform()->SetAnchoredPosition({ -280, 30 }); } },
        { "a parent's scale", [&] { panel->GetTransform().SetLocalScale({ 1.5f, 1.5f, 1 }); } },
        { "a parent's rotation", [&] { panel->GetTransform().SetLocalRotation(10); } },
        { "a group's alpha", [&] { group->SetAlpha(0.7f); } },
    };
    auto drawn = [&] {
        CallLog log;
        drawer.Draw(t.Scene(), log, t.Platform().ScreenSize());
        return log.calls;
    };
    t.Step();
    drawn();
    for (auto const& c : cases) {
        // A step and a draw without a change come first, so the renderer has kept this state by
        // the time the change is made.
        t.Step();
        std::vector<std::string> const before = drawn();
        c.change();
        t.Step();
        std::vector<std::string> const after = drawn();
        EXPECT_NE(after, before) << c.what;
        // Everything kept from earlier frames made stale by a change that names no object.
        engine::StateChanges::MarkChanged();
        EXPECT_EQ(drawn(), after) << c.what;
    }

    // A text's colour is in its texture's pixels: the text is drawn into it again.
    int const rebuilt = label->RebuildCount();
    // The alpha is passed on as it is, so only red, green and blue change. The count has to rise
    // by exactly one: at 0 the texture would keep the old colour, and at 2 the text would have
    // been drawn twice for one change.
    label->SetColor({ 0.8f, 0.1f, 0.1f, label->Alpha() });
    t.Step();
    drawn();
    EXPECT_EQ(label->RebuildCount(), rebuilt + 1);
}

// Two renderers draw every frame: drawer, which lives through all 80 frames and can reuse its
// earlier work, and one made new in each pass of the loop, which has nothing to reuse. Their logs
// must match in each frame, also while the picture changes and while particles come and go.
TEST_F(UIRedraw, RawImagesAndParticlesKeptFromFrameToFrameDrawAsAFreshPassDoes)
{
    auto& particles = Box("Sparks", *panel, { 20, 20 }, { 100, 0 }).AddComponent<engine::ParticleSystem>();
    particles.SetColor({ 1, 1, 1, 1 });
    particles.SetBurstCount(3);
    particles.SetDuration(0.2f);
    particles.SetSpeed({ 40, 90 });
    particles.SetLifetime({ 0.3f, 0.5f });
    particles.SetSize({ 12, 4 });
    particles.Play();
    // What changes about the picture, and in which frame.
    std::pair<int, std::function<void()>> const changes[] = {
        { 5, [&] { picture->SetUVRect({ 0.25f, 0.25f, 0.5f, 0.5f }); } },
        { 10, [&] { picture->SetColor({ 0.5f, 1, 1, 0.8f }); } },
        { 15, [&] { texture->Replace(2, 2, std::vector<std::uint8_t>(16, 90)); } },
        { 20, [&] { picture->SetTexture(std::make_shared<engine::Texture>(4, 4, std::vector<std::uint8_t>(64, 60))); } },
        { 25, [&] { picture->GetRectTransform()->SetSizeDelta({ 80, 40 }); } },
        { 50, [&] { particles.Play(); } },
    };
    auto drawnBy = [&](engine::CanvasRenderer& renderer) {
        CallLog log;
        renderer.Draw(t.Scene(), log, t.Platform().ScreenSize());
        return log.calls;
    };
    std::vector<std::string> last;
    bool wasIdle = false;
    for (int frame = 0; frame < 80; ++frame) {
        // Changes are made before the step. One that the log can show must not fall between two
        // frames without particles, because the check below expects such frames to be equal.
        for (auto const& [when, change] : changes)
            if (when == frame)
                change();
        t.Step();
        std::vector<std::string> const kept = drawnBy(drawer);
        engine::CanvasRenderer fresh;
        EXPECT_EQ(kept, drawnBy(fresh)) << "frame " << frame;
        // The frame in which the last particle goes still differs from the one before it, so
        // equality is only asked from the second empty frame on. In frame 0 the last log is empty,
        // so the check for movement holds by itself.
        bool const idle = particles.Particles().empty();
        if (idle && wasIdle) {
            EXPECT_EQ(kept, last) << "frame " << frame << ": nothing moves";
        } else if (!idle) {
            EXPECT_NE(kept, last) << "frame " << frame << ": the particles moved";
        }
        last = kept;
        wasIdle = idle;
    }
}

TEST_F(UIRedraw, GeometryWhollyOutsideItsMaskIsNotDrawnButOverflowingTextIs)
{
    // Rows 0-4 lie in the list's 300 pixels, row 5 straddles its lower edge, the rest are far below it.
    t.Step();
    CallLog log;
    drawer.Draw(t.Scene(), log, t.Platform().ScreenSize());
    std::size_t const drawn = drawer.LastDrawCount();
    EXPECT_EQ(drawn, 4u + 6u) << "panel, picture, label, list, and the six rows in view";

    // A label whose rectangle lies outside the mask while its text hangs into it is still drawn.
    auto& tall = Box("Tall", *list, { 380, 10 }, { 0, 160 });
    // With its pivot on the lower edge the label covers 160 to 170, just above the list's top at
    // 150. Upper alignment makes the four lines run out below this thin rectangle and down into
    // the list.
    tall.GetRectTransform()->SetPivot({ 0.5f, 0 });
    auto& overflowing = tall.AddComponent<engine::Label>();
    overflowing.SetText("one\ntwo\nthree\nfour");
    overflowing.SetFontSize(40);
    overflowing.SetAlignment(engine::kALIGNMENT::UpperLeft);
    t.Step();
    drawer.Draw(t.Scene(), log, t.Platform().ScreenSize());
    EXPECT_EQ(drawer.LastDrawCount(), drawn + 1);
}

// RebuildCount tells how often a label's text was drawn into its texture. A 0 therefore shows that
// the work was not done at all, where a draw count would only show that the result was left out.
// Row 8 starts at 125 - 8 * 58 = -339, well below the list's edge at -150.
TEST_F(UIRedraw, TextOutOfViewIsNotRasterisedUntilItScrollsIntoView)
{
    // Labels on rows 1, 8 and 15: the first in view, the others far below the list's lower edge.
    std::vector<engine::Label*> texts;
    for (int row : { 1, 8, 15 }) {
        auto& text = Box("Text", rows[static_cast<std::size_t>(row)]->GetSceneObject(), { 360, 40 }, {});
        texts.push_back(&text.AddComponent<engine::Label>());
        texts.back()->SetText("Row " + std::to_string(row));
        texts.back()->SetFontSize(24);
    }
    t.Step();
    CallLog log;
    drawer.Draw(t.Scene(), log, t.Platform().ScreenSize());
    std::size_t const drawn = drawer.LastDrawCount();
    EXPECT_EQ(texts[0]->RebuildCount(), 1);
    EXPECT_EQ(texts[1]->RebuildCount(), 0) << "out of view";
    EXPECT_EQ(texts[2]->RebuildCount(), 0) << "out of view";

    // Row 8 scrolled into the list's middle: its text is drawn at once, row 15's still is not.
    rows[8]->GetRectTransform()->SetAnchoredPosition({ 0, 0 });
    t.Step();
    drawer.Draw(t.Scene(), log, t.Platform().ScreenSize());
    EXPECT_EQ(texts[1]->RebuildCount(), 1);
    EXPECT_EQ(texts[2]->RebuildCount(), 0);
    EXPECT_EQ(drawer.LastDrawCount(), drawn + 2) << "row 8 and its text";
}

// A masked list as a chat shows it: a viewport, a content object that scrolls, and rows of a picture with a
// text on it; only the rows near the content's top are in view at first.
class UIRedrawList : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto& canvas = t.Scene().CreateObject("Canvas", nullptr, true);
        canvas.AddComponent<engine::Canvas>();
        canvas.AddComponent<engine::CanvasScaler>();
        canvas.AddComponent<engine::GraphicRaycaster>();
        viewport = &Box("Viewport", canvas, { 400, 300 }, {});
        viewport->AddComponent<engine::Image>().SetColor({ 0.1f, 0.1f, 0.1f, 1 });
        viewport->AddComponent<engine::Mask>();
        content = &Box("Content", *viewport, { 0, 0 }, {});
        auto* contentRect = content->GetRectTransform();
        // The content hangs from the viewport's top edge: its anchors span the viewport's width
        // and its pivot is its own top. A positive y therefore scrolls it up and brings later rows
        // into view. The 1200 set below is room for 20 rows of 60.
        contentRect->SetAnchorMin({ 0, 1 });
        contentRect->SetAnchorMax({ 1, 1 });
        contentRect->SetPivot({ 0.5f, 1 });
        contentRect->SetSizeDelta({ 0, 1200 });
        for (int i = 0; i < 20; ++i) {
            // Rows 60 units apart from the content's top; the view shows rows 0-4.
            auto& row = Box("Row" + std::to_string(i), *content, { 0, 50 }, { 0, -30.f - 60.f * static_cast<float>(i) });
            // Rows hang from the content's top as well. Row i covers 60 * i + 5 to 60 * i + 55
            // below it, which leaves gaps of 10, and the 300-high view holds five rows.
            row.GetRectTransform()->SetAnchorMin({ 0, 1 });
            row.GetRectTransform()->SetAnchorMax({ 1, 1 });
            row.AddComponent<engine::Image>().SetColor({ 0.9f, 0.9f, 0.9f, 1 });
            // With stretched anchors a negative size is an inset: 10 at each side and 5 above and
            // below, so the text in a 400 x 50 row covers 380 x 40.
            auto& text = Box("Text", row, { -20, -10 }, {});
            text.GetRectTransform()->SetAnchorMin({ 0, 0 });
            text.GetRectTransform()->SetAnchorMax({ 1, 1 });
            auto& label = text.AddComponent<engine::Label>();
            label.SetText("Row " + std::to_string(i));
            label.SetFontSize(24);
            rows.push_back(&row);
            labels.push_back(&label);
        }
    }

    engine::SceneObject& Box(std::string name, engine::SceneObject& parent, engine::Vec2 size, engine::Vec2 position)
    {
        auto& object = t.Scene().CreateObject(std::move(name), &parent.GetTransform(), true);
        object.GetRectTransform()->SetSizeDelta(size);
        object.GetRectTransform()->SetAnchoredPosition(position);
        return object;
    }

    // The frame as the pass draws it with what it kept from earlier frames.
    std::vector<std::string> Drawn()
    {
        CallLog log;
        drawer.Draw(t.Scene(), log, t.Platform().ScreenSize());
        return log.calls;
    }

    // The same frame worked out afresh: an unscoped change makes every kept answer stale.
    std::vector<std::string> DrawnAfresh()
    {
        // Draws with the same renderer as Drawn, so what it works out afresh here is also what the
        // next Drawn call starts from.
        engine::StateChanges::MarkChanged();
        return Drawn();
    }

    TestRuntime t;
    engine::SceneObject* viewport { nullptr };
    engine::SceneObject* content { nullptr };
    std::vector<engine::SceneObject*> rows;
    std::vector<engine::Label*> labels;
    engine::CanvasRenderer drawer;
};

TEST_F(UIRedrawList, WhatIsKeptOfSubtreesOutOfViewFollowsEveryChangeThatBringsThemBack)
{
    struct Case {
        char const* what;
        std::function<void()> change;
        // When this is false the count is simply not checked. A scroll by three whole rows, for
        // example, swaps rows 0-4 for rows 3-7 and draws as much as before.
        bool moreDrawn; // something out of view came into it
    };
    Case const cases[] = {
        { "the content scrolled down by three rows", [&] { content->GetRectTransform()->SetAnchoredPosition({ 0, 180 }); }, false },
        { "the content scrolled back to its top", [&] { content->GetRectTransform()->SetAnchoredPosition({ 0, 0 }); }, false },
        { "a row moved into view", [&] { rows[12]->GetRectTransform()->SetAnchoredPosition({ 0, -60 }); }, true },
        { "a row grown upwards into view", [&] {
             // Row 8 is placed 510 below the content's top. With the pivot on its lower edge and a
             // height of 400 it reaches up to 110, well inside the 300 in view.
             rows[8]->GetRectTransform()->SetPivot({ 0.5f, 0 });
             rows[8]->GetRectTransform()->SetSizeDelta({ 0, 400 });
         }, true },
        { "a child of a row out of view hung into view past its parent", [&] { labels[15]->GetRectTransform()->SetAnchoredPosition({ 0, 840 }); }, true },
        { "a text out of view hanging into view when it grows", [&] {
             // Text aligned to the bottom overflows upwards. The text rectangle of row 6 ends 410
             // below the content's top, and five lines of size 24 come to about 120, which takes
             // them past the view's lower edge at 300.
             labels[6]->SetAlignment(engine::kALIGNMENT::LowerLeft);
             labels[6]->SetText("one\ntwo\nthree\nfour\nfive");
         }, true },
        { "the content widened, which resizes every row", [&] { content->GetRectTransform()->SetSizeDelta({ 100, 1200 }); }, false },
        { "a row out of view switched off, then one in view", [&] {
             rows[18]->SetActive(false);
             rows[1]->SetActive(false);
         }, false },
        { "a row switched back on", [&] { rows[1]->SetActive(true); }, true },
        { "a new row in view", [&] { Box("Late", *content, { 300, 20 }, { 0, 590 }).AddComponent<engine::Image>(); }, true },
        { "a text in view changed", [&] { labels[2]->SetText("Row two, changed"); }, false },
        { "the viewport made taller", [&] { viewport->GetRectTransform()->SetSizeDelta({ 400, 600 }); }, true },
    };
    t.Step();
    EXPECT_EQ(Drawn(), DrawnAfresh());
    for (auto const& c : cases) {
        // Drawn before the change, so that there is something kept for the change to make stale
        // and a count to compare with.
        Drawn();
        std::size_t const before = drawer.LastDrawCount();
        c.change();
        t.Step();
        std::vector<std::string> const kept = Drawn();
        std::size_t const drawn = drawer.LastDrawCount();
        EXPECT_EQ(kept, DrawnAfresh()) << c.what;
        if (c.moreDrawn) {
            EXPECT_GT(drawn, before) << c.what;
        }
        // Still frames after the change draw the same again.
        t.Step();
        EXPECT_EQ(Drawn(), kept) << c.what << ", a frame later";
    }
}

TEST_F(UIRedrawList, RowsOutOfViewAreNotWalkedButAreHitAndDrawnOnceScrolledIn)
{
    t.Step();
    Drawn();
    // The viewport's own picture, then rows 0-4 with their texts.
    EXPECT_EQ(drawer.LastDrawCount(), 1u + 5u * 2u);
    EXPECT_EQ(labels[10]->RebuildCount(), 0);

    // Ten rows down: row 10's picture sits where row 0's did, its text is drawn and the pointer hits it.
    content->GetRectTransform()->SetAnchoredPosition({ 0, 600 });
    t.Step();
    Drawn();
    EXPECT_EQ(drawer.LastDrawCount(), 1u + 5u * 2u);
    EXPECT_EQ(labels[10]->RebuildCount(), 1);
    EXPECT_EQ(labels[0]->RebuildCount(), 1) << "drawn once while it was in view";
    auto const entries = engine::CanvasTraversal::Collect(t.Scene());
    auto const corners = labels[10]->GetRectTransform()->GetWorldCorners();
    int const hit = engine::CanvasTraversal::Raycast(entries, (corners[0] + corners[2]) * 0.5f);
    // Raycast gives an index into the entries, or a negative number when nothing is hit, so it is
    // checked before it is used.
    ASSERT_GE(hit, 0);
    EXPECT_EQ(&entries[static_cast<std::size_t>(hit)].graphic->GetSceneObject(), &labels[10]->GetSceneObject());
    for (auto const& entry : entries)
        EXPECT_NE(&entry.graphic->GetSceneObject(), rows[0]) << "a row scrolled out of view is not walked";
}

TEST_F(UIRedrawList, AScrolledListShowsAndHitsTheRowsThatLieInView)
{
    // The rows a scrolled list walks, draws and hits, against where the rows lie: a row shows when its
    // rectangle meets the viewport's; a point hits the topmost of the text, the row and the viewport under it.
    auto contains = [](engine::SceneObject const& object, engine::Vec2 p) {
        auto const c = object.GetRectTransform()->GetWorldCorners();
        return p.x > c[0].x && p.x < c[2].x && p.y > c[0].y && p.y < c[2].y;
    };
    auto meets = [](engine::SceneObject const& a, engine::SceneObject const& b) {
        auto const p = a.GetRectTransform()->GetWorldCorners();
        auto const q = b.GetRectTransform()->GetWorldCorners();
        return p[0].x < q[2].x && q[0].x < p[2].x && p[0].y < q[2].y && q[0].y < p[2].y;
    };
    // The view's edges fall between rows, clear of them, at every offset.
    float const offsets[] = { 0, 30, 210, 630, 1110, 990, -90, 270, 30, 0 };
    t.Step();
    std::vector<std::string> const fresh = Drawn();
    for (float const offset : offsets) {
        content->GetRectTransform()->SetAnchoredPosition({ 0, offset });
        t.Step();
        std::vector<std::string> const kept = Drawn();
        EXPECT_EQ(kept, DrawnAfresh()) << offset;
        auto const entries = engine::CanvasTraversal::Collect(t.Scene());
        for (std::size_t i = 0; i < rows.size(); ++i) {
            bool const walked = std::any_of(entries.begin(), entries.end(), [&](auto const& e) { return &e.graphic->GetSceneObject() == rows[i]; });
            EXPECT_EQ(walked, meets(*rows[i], *viewport)) << "row " << i << " at " << offset;
        }
        auto const view = viewport->GetRectTransform()->GetWorldCorners();
        for (int gx = 0; gx < 5; ++gx)
            for (int gy = 0; gy < 23; ++gy) {
                // All points lie inside the view, so the viewport is the least that must be hit.
                // They are about 13 units apart in height, closer than a text is high, so every
                // text fully in view is tried.
                engine::Vec2 const p { view[0].x + (view[2].x - view[0].x) * (0.1f + 0.2f * static_cast<float>(gx)),
                    view[0].y + (view[2].y - view[0].y) * (0.013f + 0.0434f * static_cast<float>(gy)) };
                engine::SceneObject const* expected = viewport;
                // A text is asked before its row because a child is drawn over its parent. Rows do
                // not overlap here, so at most one of them replaces the viewport as the expected
                // hit.
                for (std::size_t i = 0; i < rows.size(); ++i) {
                    if (contains(labels[i]->GetSceneObject(), p))
                        expected = &labels[i]->GetSceneObject();
                    else if (contains(*rows[i], p))
                        expected = rows[i];
                }
                int const hit = engine::CanvasTraversal::Raycast(entries, p);
                ASSERT_GE(hit, 0) << offset;
                EXPECT_EQ(&entries[static_cast<std::size_t>(hit)].graphic->GetSceneObject(), expected) << p.x << "," << p.y << " at " << offset;
            }
    }
    EXPECT_EQ(Drawn(), fresh) << "scrolled back to the top, the list draws as it did at first";
}

TEST_F(UIRedrawList, APointerTestWhileLayoutIsDueWorksOutNoBoundsAndHitsWhatTheFullWalkHits)
{
    // What a graphic under each point of a grid over the view and past its edges is, from the entries the
    // pointer test walks and from those the drawing pass walks.
    auto hits = [&](std::vector<engine::CanvasEntry> const& entries) {
        std::vector<engine::SceneObject const*> found;
        auto const view = viewport->GetRectTransform()->GetWorldCorners();
        // Going one column and two rows past the view on each side also compares points where the
        // mask leaves nothing to hit, recorded as null.
        for (int gx = -1; gx <= 5; ++gx)
            for (int gy = -2; gy <= 24; ++gy) {
                engine::Vec2 const p { view[0].x + (view[2].x - view[0].x) * (0.1f + 0.2f * static_cast<float>(gx)),
                    view[0].y + (view[2].y - view[0].y) * (0.013f + 0.0434f * static_cast<float>(gy)) };
                int const hit = engine::CanvasTraversal::Raycast(entries, p);
                found.push_back(hit < 0 ? nullptr : &entries[static_cast<std::size_t>(hit)].graphic->GetSceneObject());
            }
        return found;
    };
    auto lists = [](std::vector<engine::CanvasEntry> const& entries, engine::SceneObject const* object) {
        return std::any_of(entries.begin(), entries.end(), [&](auto const& e) { return &e.graphic->GetSceneObject() == object; });
    };
    auto* canvas = t.Scene().Roots().front()->GetComponent<engine::Canvas>();

    struct Case {
        char const* what;
        std::function<void()> change;
        // What LayoutDue must say after the change. A changed text makes layout due, moving the
        // content does not, and a step with a draw clears it.
        bool layoutDue;
    };
    Case const cases[] = {
        { "never laid out", [] {}, true },
        { "laid out and drawn", [&] { t.Step(); Drawn(); }, false },
        { "a text in view changed", [&] { labels[3]->SetText("Row three, longer now"); }, true },
        { "laid out again", [&] { t.Step(); Drawn(); }, false },
        { "scrolled, which lays nothing out", [&] { content->GetRectTransform()->SetAnchoredPosition({ 0, 300 }); }, false },
        { "a text out of view changed", [&] { t.Step(); Drawn(); labels[15]->SetText("Row fifteen, longer now"); }, true },
    };
    for (Case const& c : cases) {
        c.change();
        ASSERT_EQ(canvas->LayoutDue(), c.layoutDue) << c.what;
        // Each label's bounds counter before the pointer's walk. It is compared again before the
        // drawing walk runs, so a difference can only come from the pointer's walk.
        std::vector<std::uint64_t> before;
        for (auto* label : labels)
            before.push_back(label->GetSceneObject().DrawnBoundsCache().changes);
        auto const forPointer = engine::CanvasTraversal::CollectForRaycast(t.Scene());
        std::vector<engine::SceneObject const*> const pointerHits = hits(forPointer);
        if (c.layoutDue) {
            for (std::size_t i = 0; i < labels.size(); ++i)
                EXPECT_EQ(labels[i]->GetSceneObject().DrawnBoundsCache().changes, before[i]) << c.what << ": row " << i << "'s bounds worked out";
        }
        auto const drawn = engine::CanvasTraversal::Collect(t.Scene());
        EXPECT_EQ(pointerHits, hits(drawn)) << c.what;
        if (!c.layoutDue) {
            EXPECT_EQ(forPointer.size(), drawn.size()) << c.what << ": a laid-out canvas is walked as for drawing";
        }
        // Rows whose bounds are known to lie out of view are passed over even while layout is due.
        if (c.layoutDue && before[19] != 0) {
            // A counter of 0 means that no bounds are known yet, as in the first case, so there is
            // nothing to pass the row over by. Row 19 begins at 1145 below the content's top and
            // stays out of view even when scrolled by 300, where the view ends at 600.
            EXPECT_FALSE(lists(forPointer, rows[19])) << c.what;
        }
    }
}

TEST(EventSystems, TheCurrentOneIsTheFirstOnAnActiveObject)
{
    TestRuntime t;
    EXPECT_EQ(engine::EventSystem::Current(), nullptr);
    auto& first = t.Scene().CreateObject("First", nullptr, false);
    auto* a = &first.AddComponent<engine::EventSystem>();
    auto& second = t.Scene().CreateObject("Second", nullptr, false);
    auto* b = &second.AddComponent<engine::EventSystem>();
    EXPECT_EQ(engine::EventSystem::Current(), a) << "scene order decides between two";
    first.SetActive(false);
    EXPECT_EQ(engine::EventSystem::Current(), b);
    first.SetActive(true);
    t.Scene().DestroyImmediate(*b);
    EXPECT_EQ(engine::EventSystem::Current(), a);
    first.GetTransform().SetAsLastSibling();
    auto& third = t.Scene().CreateObject("Third", nullptr, false);
    third.SetActive(false);
    // Third comes after First, so scene order alone would also choose a here. The stricter check
    // comes once First is destroyed: Third then holds the only event system left, and Current must
    // still be null.
    third.AddComponent<engine::EventSystem>();
    EXPECT_EQ(engine::EventSystem::Current(), a) << "one on an inactive object is never current";
    t.Scene().DestroyImmediate(first);
    EXPECT_EQ(engine::EventSystem::Current(), nullptr);
}

}
