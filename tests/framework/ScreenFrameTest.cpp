/*
 * Checks the components that fit the UI and cameras to a screen's shape, together with a gradient,
 * an invisible hit area and the anchor presets. Most tests follow one path: set a screen size or
 * safe area, step so that the canvas or component reacts, then compare rectangles, anchors or
 * camera viewports with a table of numbers. The fixture supplies a tagged canvas that matches
 * screen height, so canvas units equal pixels at 1080 lines. Component settings that are not
 * public are filled in through ApplyTemplateRecord, which returns an empty list when it has
 * nothing to report.
 */
#include "tests/support/TemplateRecord.h"
#include "tests/support/TestRuntime.h"

#include "framework/extension/RectTransformExtensions.h"
#include "framework/ui/AspectRatioController.h"
#include "framework/ui/CanvasManager.h"
#include "framework/ui/CanvasScalerHelper.h"
#include "framework/ui/Frame.h"
#include "framework/ui/LetterboxController.h"
#include "framework/ui/NonDrawingImage.h"
#include "framework/ui/NotchFrame.h"
#include "framework/ui/SafeArea.h"
#include "framework/ui/UIGradient.h"

#include "engine/core/SceneObject.h"
#include "engine/render/UIMesh.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasTraversal.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

namespace {

using testing_support::TestRuntime;

constexpr std::array kCanvasTags { kTAG::UICanvas };

class ScreenFrameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        canvas = &t.Scene().CreateObject("UICanvas", nullptr, true);
        // The tag and the canvas components are in place before CanvasManager is initialised with
        // that same tag at the end.
        canvas->SetTag("UICanvas");
        canvas->AddComponent<engine::Canvas>();
        // A match of 1 scales by height alone: a screen 2160 pixels high has a scale of 2.
        canvas->AddComponent<engine::CanvasScaler>().SetMatchWidthOrHeight(1);
        canvas->AddComponent<engine::GraphicRaycaster>();
        Varnock::CanvasManager::Instance().Initilaization(kCanvasTags);
    }

    // A child of the canvas stretched over it.
    engine::SceneObject& Stretched(char const* name)
    {
        auto& object = t.Scene().CreateObject(name, &canvas->GetTransform(), true);
        // With anchors at opposite corners, the rectangle's size is its parent's size plus
        // SizeDelta. Starting from zero, any trim a component applies can be read straight from
        // SizeDelta: -480 on a 2400-unit parent gives 1920.
        object.GetRectTransform()->SetAnchorMin({ 0, 0 });
        object.GetRectTransform()->SetAnchorMax({ 1, 1 });
        object.GetRectTransform()->SetPivot({ 0.5f, 0.5f });
        object.GetRectTransform()->SetSizeDelta({ 0, 0 });
        object.GetRectTransform()->SetAnchoredPosition({ 0, 0 });
        return object;
    }

    TestRuntime t;
    engine::SceneObject* canvas { nullptr };
};

TEST_F(ScreenFrameTest, TheScalerHelperMatchesHeightOnlyOnScreensWiderThanTheReference)
{
    struct Case {
        engine::Vec2 screen;
        float match;
    };
    // 2400 / 1080 is about 2.22, wider than 16:9 at 1.78, so height is matched. 1440 / 1080 is
    // 1.33 and the last two are exactly 16:9; an equal aspect counts as not wider and gives 0.
    for (Case const c : { Case { { 2400, 1080 }, 1 }, Case { { 1440, 1080 }, 0 }, Case { { 1920, 1080 }, 0 }, Case { { 1280, 720 }, 0 } }) {
        SCOPED_TRACE(testing::Message() << c.screen.x << " x " << c.screen.y);
        t.Platform().SetScreenSize(c.screen);
        auto& object = t.Scene().CreateObject("Scaled", nullptr, true);
        auto& scaler = object.AddComponent<engine::CanvasScaler>();
        // Neither expected result is 0.5, so a helper that did nothing would fail in every row.
        scaler.SetMatchWidthOrHeight(0.5f);
        // The helper acts as it is added, with no frame in between, so the screen size has to be
        // set beforehand.
        object.AddComponent<CanvasScalerHelper>();
        EXPECT_FLOAT_EQ(scaler.MatchWidthOrHeight(), c.match);
        t.Scene().DestroyImmediate(object);
    }
}

TEST_F(ScreenFrameTest, TheFrameTrimsAStretchedRectangleToTheDesignArea)
{
    struct Case {
        engine::Vec2 screen;
        engine::Vec2 size; // of the frame, in canvas units
    };
    // The canvas matches height: it is 1080 units high and as wide as the screen's aspect makes it.
    Case const cases[] = {
        { { 2400, 1080 }, { 1920, 1080 } },   // 480 narrower than its 2400-unit parent
        { { 1920, 1080 }, { 1920, 1080 } },   // nothing changes
        { { 1440, 1080 }, { 1440, 720 } },    // 360 lower than its parent
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(testing::Message() << c.screen.x << " x " << c.screen.y);
        t.Platform().SetScreenSize(c.screen);
        // Lets the canvas take on the new screen size before the frame measures its parent.
        t.Step();
        auto& object = Stretched("Frame");
        Frame& frame = object.AddComponent<Frame>();
        EXPECT_EQ(object.GetRectTransform()->GetRect().Size(), c.size);
        // Calling it again must not trim twice: on the 2400-unit canvas a second cut of 480 would
        // leave 1440 instead of 1920.
        frame.UpdateAnchors();
        EXPECT_EQ(object.GetRectTransform()->GetRect().Size(), c.size) << "a frame already trimmed keeps its parent's size less the trim";
        t.Scene().DestroyImmediate(object);
    }
    // The wide case is 2400 - 1080 x 16/9 = 480 off the width. In the other case 360 comes off the
    // height, leaving 720 of 1080. One axis is trimmed at a time.
    EXPECT_EQ(Frame::TrimFor({ 2400, 1080 }), (engine::Vec2 { 480, 0 }));
    EXPECT_EQ(Frame::TrimFor({ 1440, 1080 }), (engine::Vec2 { 0, 360 }));
}

TEST_F(ScreenFrameTest, TheNotchFrameMovesAndShrinksByTheCutOutsItNames)
{
    using D = NotchFrame::kNOTCH_DIRECTION;
    using P = NotchFrame::kPROPERTY;
    struct Case {
        char const* name;
        engine::Rect safe; // pixels of a 1920 x 1080 screen
        D directions;
        P properties;
        engine::Vec2 sizeDelta;
        engine::Vec2 position;
    };
    // Both enumerations are used as bit flags: P { 6 } asks for size and position, P { 0 } for
    // neither, and D { 6 } for top and bottom. With both properties, a left inset of 80 shrinks
    // the width by 80 and shifts the centre by half, 40, so the right edge stays put. Alone, each
    // property behaves differently: size gives +80 and position the full 80. In the two-sided row
    // the insets are 30 below and 1080 - 1030 = 50 above, so the height loses 80 and the centre
    // moves (30 - 50) / 2 = -10.
    Case const cases[] = {
        { "no cut-out", { 0, 0, 1920, 1080 }, D::Top, P { 6 }, { 0, 0 }, { 0, 0 } },
        { "left inset, both", { 80, 0, 1840, 1080 }, D::Left, P { 6 }, { -80, 0 }, { 40, 0 } },
        { "left inset, size only", { 80, 0, 1840, 1080 }, D::Left, P::RectSize, { 80, 0 }, { 0, 0 } },
        { "left inset, position only", { 80, 0, 1840, 1080 }, D::Left, P::Position, { 0, 0 }, { 80, 0 } },
        { "left inset, neither", { 80, 0, 1840, 1080 }, D::Left, P { 0 }, { 0, 0 }, { 0, 0 } },
        { "top and bottom insets", { 0, 30, 1920, 1000 }, D { 6 }, P { 6 }, { 0, -80 }, { 0, -10 } },
        { "right inset, not asked for", { 0, 0, 1800, 1080 }, D::Left, P { 6 }, { 0, 0 }, { 0, 0 } },
        { "right inset", { 0, 0, 1800, 1080 }, D::Right, P { 6 }, { -120, 0 }, { -60, 0 } },
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        Varnock::SafeArea::SetOverride(c.safe);
        auto& object = Stretched("Safe");
        auto& notch = object.AddComponent<NotchFrame>();
        // The record has to be applied before the first frame, since that is when the component
        // reads its directions and properties.
        EXPECT_EQ(testing_support::ApplyTemplateRecord(notch, { { "m_NotchDirection", static_cast<int>(c.directions) }, { "m_EditProperty", static_cast<int>(c.properties) } }),
            std::vector<std::string> {});
        t.Step(); // the offsets are applied at the first frame
        EXPECT_EQ(object.GetRectTransform()->SizeDelta(), c.sizeDelta);
        engine::Vec3 const position = object.GetRectTransform()->LocalPosition();
        EXPECT_EQ((engine::Vec2 { position.x, position.y }), c.position);
        t.Scene().DestroyImmediate(object);
    }
}

TEST_F(ScreenFrameTest, NotchesAreInCanvasUnits)
{
    t.Platform().SetScreenSize({ 3840, 2160 });
    // The canvas needs a frame to reach its scale of 2 before pixels can be converted to canvas
    // units.
    t.Step();
    Varnock::SafeArea::SetOverride(engine::Rect { 160, 0, 3680, 2160 });
    auto& object = Stretched("Safe");
    auto& notch = object.AddComponent<NotchFrame>();
    EXPECT_FLOAT_EQ(notch.GetNotch(NotchFrame::kNOTCH_DIRECTION::Left), 80) << "160 pixels at a scale of 2";
    // 160 + 3680 reaches the full width of 3840, so nothing is cut off on the right.
    EXPECT_FLOAT_EQ(notch.GetNotch(NotchFrame::kNOTCH_DIRECTION::Right), 0);
    // An empty optional removes the override, and Current falls back to the platform's screen.
    Varnock::SafeArea::SetOverride(std::nullopt);
    EXPECT_EQ(Varnock::SafeArea::Current(), (engine::Rect { 0, 0, 3840, 2160 })) << "the whole screen on a desktop";
}

TEST_F(ScreenFrameTest, TheCameraLetterboxKeepsTheGameAspect)
{
    struct Case {
        engine::Vec2 screen;
        engine::Rect viewport;
    };
    // Viewports are fractions of the screen. At 1440 x 1080 a 16:9 picture is 810 high, 810 / 1080
    // = 0.75, and the remaining 0.25 is split into two bars of 0.125. At 2520 x 1080 it is 1920
    // wide, 1920 / 2520 = 0.762, with 0.119 on either side.
    Case const cases[] = {
        { { 1440, 1080 }, { 0, 0.125f, 1, 0.75f } },            // 4:3: bars above and below
        { { 2520, 1080 }, { 0.1190476f, 0, 0.7619048f, 1 } },   // 21:9: bars left and right
        { { 1920, 1080 }, { 0, 0, 1, 1 } },
    };
    auto& object = t.Scene().CreateObject("Letterbox");
    auto& letterbox = object.AddComponent<LetterboxController>();
    // The camera is created below the letterbox object because the record refers to it by name and
    // is given that object to search from.
    auto& camera = t.Scene().CreateObject("Camera", &object.GetTransform()).AddComponent<Varnock::Camera>();
    ASSERT_EQ(testing_support::ApplyTemplateRecord(letterbox, { { "m_TYPE", "Camera" }, { "m_Cameras", engine::Json::array({ "Camera" }) } }, &object), std::vector<std::string> {});
    letterbox.SetAspect(16.f / 9);
    // Repeating the call with the same value must not change the results in the table.
    letterbox.SetAspect(16.f / 9);
    for (Case const& c : cases) {
        SCOPED_TRACE(testing::Message() << c.screen.x << " x " << c.screen.y);
        t.Platform().SetScreenSize(c.screen);
        t.Step();
        engine::Rect const v = camera.Rect();
        EXPECT_NEAR(v.x, c.viewport.x, 1e-4f);
        EXPECT_NEAR(v.y, c.viewport.y, 1e-4f);
        EXPECT_NEAR(v.width, c.viewport.width, 1e-4f);
        EXPECT_NEAR(v.height, c.viewport.height, 1e-4f);
    }
    // A new aspect on an unchanged screen waits for the screen's aspect to change.
    letterbox.SetAspect(4.f / 3);
    t.Step();
    // Still the full width left by the last row, 1920 x 1080 at 16:9.
    EXPECT_FLOAT_EQ(camera.Rect().width, 1);
    t.Platform().SetScreenSize({ 1920, 1000 });
    t.Step();
    // The screen's aspect is now 1.92, so the 4:3 set earlier takes effect: 1.333 / 1.92 is about
    // 0.694.
    EXPECT_NEAR(camera.Rect().width, (4.f / 3) / (1920.f / 1000), 1e-4f);
}

TEST_F(ScreenFrameTest, TheImageLetterboxPlacesItsBarsAndHidesThemOnAMatchingScreen)
{
    auto& top = Stretched("Top");
    auto& bottom = Stretched("Bottom");
    auto& object = t.Scene().CreateObject("Letterbox");
    auto& letterbox = object.AddComponent<LetterboxController>();
    ASSERT_EQ(testing_support::ApplyTemplateRecord(letterbox, { { "m_TYPE", "Image" }, { "m_LetterBoxOfTop", "Top" }, { "m_LetterBoxOfBottom", "Bottom" } }, canvas),
        std::vector<std::string> {});
    struct Case {
        engine::Vec2 screen;
        engine::Vec2 topMin, topMax, bottomMin, bottomMax;
    };
    // The same two images serve both directions. On the narrow screen they are the top and bottom
    // eighths; on the wide one, where 1920 / 2880 leaves a third, Top becomes the right sixth and
    // Bottom the left sixth. On a matching screen the anchors collapse to a single point, which
    // with a zero SizeDelta leaves no area.
    Case const cases[] = {
        { { 1440, 1080 }, { 0, 0.875f }, { 1, 1 }, { 0, 0 }, { 1, 0.125f } },
        { { 2880, 1080 }, { 5.f / 6, 0 }, { 1, 1 }, { 0, 0 }, { 1.f / 6, 1 } },
        { { 1920, 1080 }, { 0, 0 }, { 0, 0 }, { 0, 0 }, { 0, 0 } },
    };
    letterbox.SetAspect(16.f / 9);
    for (Case const& c : cases) {
        SCOPED_TRACE(testing::Message() << c.screen.x << " x " << c.screen.y);
        t.Platform().SetScreenSize(c.screen);
        t.Step();
        // Anchors are compared with a tolerance because fractions such as 5/6 have no exact float
        // value.
        auto near = [](engine::Vec2 a, engine::Vec2 b) { return std::abs(a.x - b.x) < 1e-4f && std::abs(a.y - b.y) < 1e-4f; };
        EXPECT_TRUE(near(top.GetRectTransform()->AnchorMin(), c.topMin));
        EXPECT_TRUE(near(top.GetRectTransform()->AnchorMax(), c.topMax));
        EXPECT_TRUE(near(bottom.GetRectTransform()->AnchorMin(), c.bottomMin));
        EXPECT_TRUE(near(bottom.GetRectTransform()->AnchorMax(), c.bottomMax));
        EXPECT_EQ(top.GetRectTransform()->SizeDelta(), (engine::Vec2 { 0, 0 })) << "the bar fills its anchors";
    }
}

TEST_F(ScreenFrameTest, TheAspectControllerHandsItsAspectToTheLetterbox)
{
    auto& letterboxObject = t.Scene().CreateObject("Letterbox");
    auto& letterbox = letterboxObject.AddComponent<LetterboxController>();
    auto& camera = t.Scene().CreateObject("Camera", &letterboxObject.GetTransform()).AddComponent<Varnock::Camera>();
    ASSERT_EQ(testing_support::ApplyTemplateRecord(letterbox, { { "m_Cameras", engine::Json::array({ "Camera" }) } }, &letterboxObject), std::vector<std::string> {});
    auto& object = t.Scene().CreateObject("Aspect", nullptr, false);
    // The object is inactive while the component is added, so the controller does not start before
    // its letterbox reference is set. Activating it afterwards is what hands the aspect over.
    object.SetActive(false);
    auto& aspect = object.AddComponent<AspectRatioController>();
    aspect.letterBoxController = engine::Ref<LetterboxController>(letterbox);
    object.SetActive(true);
    EXPECT_FLOAT_EQ(aspect.Aspect(), 16.f / 9);
    // The letterbox checks the screen from then on, at the aspect handed over.
    t.Platform().SetScreenSize({ 1440, 1080 });
    t.Step();
    EXPECT_NEAR(camera.Rect().height, 0.75f, 1e-4f) << "16:9 on a 4:3 screen";
    // With false as the last argument the controller stores 4:3 but does not pass it on, so its
    // own Aspect and the letterbox now differ.
    aspect.SetAspectRatio(4, 3, false);
    EXPECT_FLOAT_EQ(aspect.Aspect(), 4.f / 3);
    t.Platform().SetScreenSize({ 1920, 1000 });
    t.Step();
    // The new screen size forces the letterbox to recalculate. Its old 16:9 gives 1.778 / 1.92,
    // about 0.926; 4:3 would have given about 0.694.
    EXPECT_NEAR(camera.Rect().width, (16.f / 9) / (1920.f / 1000), 1e-4f) << "the new aspect was not applied";
}

TEST(UIGradientTest, AQuadRunsFromColorBToColorATimesItsColour)
{
    TestRuntime t;
    struct Case {
        UIGradient::kTYPE type;
        // Which corners take ColorA: top ones for vertical, right ones for horizontal.
        std::array<bool, 4> isA; // corners in the quad's order: bottom-left, top-left, top-right, bottom-right
    };
    // White leaves the gradient's red and blue unchanged, while the alpha of 0.5 shows that the
    // vertex colour is multiplied in and not overwritten: 1 x 0.5 = 0.5.
    engine::Color const graphic { 1, 1, 1, 0.5f };
    engine::Color const a { 1, 0, 0, 1 };
    engine::Color const b { 0, 0, 1, 1 };
    for (Case const c : { Case { UIGradient::kTYPE::Vertical, { false, true, true, false } }, Case { UIGradient::kTYPE::Horizontal, { false, false, true, true } } }) {
        engine::UIMesh mesh;
        mesh.AddQuad({ -50, -20 }, { 50, 20 }, graphic);
        UIGradient gradient;
        gradient.GradientType = c.type;
        gradient.ColorA = a;
        gradient.ColorB = b;
        gradient.ModifyMesh(mesh);
        for (std::size_t i = 0; i < 4; ++i) {
            engine::Color const want = c.isA[i] ? a : b;
            EXPECT_EQ(mesh.vertices[i].color, (engine::Color { want.r, want.g, want.b, 0.5f })) << "corner " << i;
        }
    }
}

TEST(UIGradientTest, AFlatMeshTakesColorBAndAnEmptyOneIsLeftAlone)
{
    TestRuntime t;
    engine::UIMesh mesh;
    // Both vertices have y 5, so the mesh has no height and a position within it would be 0 / 0.
    // That this counts as flat also relies on the default gradient being vertical, since the x
    // values differ.
    mesh.AddVertex({ 0, 5 }, { 1, 1, 1, 1 }, {});
    mesh.AddVertex({ 10, 5 }, { 1, 1, 1, 1 }, {});
    UIGradient gradient;
    gradient.ColorA = { 1, 0, 0, 1 };
    gradient.ColorB = { 0, 1, 0, 1 };
    gradient.ModifyMesh(mesh);
    for (auto const& vertex : mesh.vertices) {
        EXPECT_FALSE(std::isnan(vertex.color.r));
        EXPECT_EQ(vertex.color, gradient.ColorB);
    }
    // With no vertices there are no bounds to measure, and the call must return without adding
    // any.
    engine::UIMesh empty;
    gradient.ModifyMesh(empty);
    EXPECT_TRUE(empty.vertices.empty());
}

TEST_F(ScreenFrameTest, ANonDrawingImageTakesHitsAndDrawsNothing)
{
    auto& object = Stretched("Touch");
    auto& image = object.AddComponent<NonDrawingImage>();
    engine::UIMesh mesh;
    image.PopulateMesh(mesh, {});
    EXPECT_TRUE(mesh.vertices.empty());
    // A frame runs before the canvas is collected for the hit test. The point (960, 540) is the
    // middle of a 1920 x 1080 screen, inside the stretched object.
    t.Step();
    auto const entries = engine::CanvasTraversal::Collect(t.Scene());
    EXPECT_FALSE(engine::CanvasTraversal::RaycastAll(entries, { 960, 540 }).empty()) << "the pointer hits it";
}

TEST(RectTransformExtensionsTest, SetAnchorPlacesByThePresetTable)
{
    TestRuntime t;
    struct Case {
        AnchorPresets preset;
        engine::Vec2 min;
        engine::Vec2 max;
    };
    // BottomStretch must leave the anchors as they were. These values occur in no other row, so
    // untouched anchors cannot be mistaken for a preset's result.
    engine::Vec2 const keep { 0.25f, 0.75f };
    Case const cases[] = {
        { AnchorPresets::TopLeft, { 0, 1 }, { 0, 1 } },
        { AnchorPresets::TopCenter, { 0.5f, 1 }, { 0.5f, 1 } },
        { AnchorPresets::TopRight, { 1, 1 }, { 1, 1 } },
        { AnchorPresets::MiddleLeft, { 0, 0.5f }, { 0, 0.5f } },
        { AnchorPresets::MiddleCenter, { 0.5f, 0.5f }, { 0.5f, 0.5f } },
        { AnchorPresets::MiddleRight, { 1, 0.5f }, { 1, 0.5f } },
        { AnchorPresets::BottomLeft, { 0, 0 }, { 0, 0 } },
        { AnchorPresets::BottonCenter, { 0.5f, 0 }, { 0.5f, 0 } },
        { AnchorPresets::BottomRight, { 1, 0 }, { 1, 0 } },
        { AnchorPresets::BottomStretch, keep, keep },
        { AnchorPresets::VertStretchLeft, { 0, 0 }, { 0, 1 } },
        { AnchorPresets::VertStretchRight, { 1, 0 }, { 1, 1 } },
        { AnchorPresets::VertStretchCenter, { 0.5f, 0 }, { 0.5f, 1 } },
        { AnchorPresets::HorStretchTop, { 0, 1 }, { 1, 1 } },
        { AnchorPresets::HorStretchMiddle, { 0, 0.5f }, { 1, 0.5f } },
        { AnchorPresets::HorStretchBottom, { 0, 0 }, { 1, 0 } },
        { AnchorPresets::StretchAll, { 0, 0 }, { 1, 1 } },
    };
    auto& rect = *t.Scene().CreateObject("Rect", nullptr, true).GetRectTransform();
    for (Case const& c : cases) {
        SCOPED_TRACE(engine::EnumName(c.preset));
        // One rectangle serves the whole table, so it is reset for each row; otherwise the
        // BottomStretch row would see the anchors of the row before it.
        rect.SetAnchorMin(keep);
        rect.SetAnchorMax(keep);
        RectTransformExtensions::SetAnchor(rect, c.preset, 12, -7);
        EXPECT_EQ(rect.AnchorMin(), c.min);
        EXPECT_EQ(rect.AnchorMax(), c.max);
        // The two offsets become the anchored position for every preset, including the one that
        // keeps its anchors.
        EXPECT_EQ(rect.AnchoredPosition(), (engine::Vec2 { 12, -7 }));
    }
}

}
