/*
 * Checks where UI objects end up, when layout runs again, and what is drawn and hit as a result.
 * The layout tests build a tree under the fixture's canvas, let frames or a forced rebuild place
 * it, and compare world rectangles; a column that counts its passes shows whether a frame laid
 * anything out. Comparing the transform generation before and after a full rebuild then tells
 * whether skipped work would have mattered. The last tests stand apart from that fixture and cover
 * template bindings, shared textures and the mapping of pointer pixels.
 */
#include "tests/support/Screenshot.h"
#include "tests/support/TestRuntime.h"

#include "engine/assets/ActionList.h"
#include "engine/assets/Resources.h"
#include "engine/assets/TemplateLoader.h"
#include "engine/core/SceneObject.h"
#include "engine/core/StateChanges.h"
#include "engine/core/Transform.h"
#include "engine/platform/sdl/SdlPlatform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasTraversal.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/render/UIMesh.h"
#include "engine/ui/Toggle.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using testing_support::TestRuntime;

class UILayout : public ::testing::Test {
protected:
    // Gives each test a root canvas with a scaler and a raycaster. The default screen matches the
    // design size of 1920 x 1080, so one unit is one pixel unless a test changes the screen.
    void SetUp() override
    {
        canvas = &t.Scene().CreateObject("Canvas", nullptr, true);
        canvas->AddComponent<engine::Canvas>();
        canvas->AddComponent<engine::CanvasScaler>();
        canvas->AddComponent<engine::GraphicRaycaster>();
    }

    // Passes true so that the object gets a RectTransform, which the next lines use unchecked.
    // With the default position the box is centred on its parent, as the tests of drawing and hits
    // rely on.
    engine::SceneObject& Box(std::string name, engine::SceneObject& parent, engine::Vec2 size, engine::Vec2 position = {})
    {
        auto& object = t.Scene().CreateObject(std::move(name), &parent.GetTransform(), true);
        object.GetRectTransform()->SetSizeDelta(size);
        object.GetRectTransform()->SetAnchoredPosition(position);
        return object;
    }

    // Builds the rectangle from two opposite corners, lower left and upper right, so it holds only
    // for objects that are not rotated. Y points up: the top edge is y + height.
    static engine::Rect WorldRect(engine::SceneObject& object)
    {
        auto const c = object.GetRectTransform()->GetWorldCorners();
        return { c[0].x, c[0].y, c[2].x - c[0].x, c[2].y - c[0].y };
    }

    TestRuntime t;
    engine::SceneObject* canvas { nullptr };
};

TEST_F(UILayout, CanvasScalerFitsTheDesignSizeToOtherScreens)
{
    struct Case {
        engine::Vec2 screen;
        float match;
        float scale;
    };
    // Match 0 fits the width and 1 the height. On a 1080 x 1080 screen that gives 1080 / 1920 =
    // 0.5625 or 1080 / 1080 = 1; on screens of the design's shape both agree, and the match makes
    // no difference.
    Case const cases[] = { { { 1920, 1080 }, 0, 1 }, { { 1280, 720 }, 1, 2.f / 3 }, { { 3840, 2160 }, 0.5f, 2 }, { { 1080, 1080 }, 1, 1 }, { { 1080, 1080 }, 0, 0.5625f } };
    for (auto const& c : cases) {
        t.Platform().SetScreenSize(c.screen);
        canvas->GetComponent<engine::CanvasScaler>()->SetMatchWidthOrHeight(c.match);
        // The scaler picks up the new screen and match during the frame, not in the setters.
        t.Step();
        EXPECT_NEAR(canvas->GetComponent<engine::Canvas>()->ScaleFactor(), c.scale, 1e-4) << c.screen.x << "x" << c.screen.y;
        // World units are screen pixels, so the canvas always covers the whole screen whatever its
        // scale.
        engine::Rect const r = WorldRect(*canvas);
        EXPECT_NEAR(r.width, c.screen.x, 0.01f);
        EXPECT_NEAR(r.height, c.screen.y, 0.01f);
    }
}

TEST_F(UILayout, VerticalGroupStacksChildrenWithPaddingAndSpacing)
{
    auto& panel = Box("Panel", *canvas, { 300, 500 });
    auto& group = panel.AddComponent<engine::VerticalLayoutGroup>();
    // Left, right, top, bottom, as the expectations below show.
    group.SetPadding({ 10, 20, 30, 40 });
    group.SetSpacing(5);
    // The group sets the widths but leaves the heights to the children: 50 wide becomes 270, while
    // 100 and 60 stay.
    group.SetChildControl(true, false);
    group.SetChildForceExpand(true, false);
    auto& a = Box("A", panel, { 50, 100 });
    auto& b = Box("B", panel, { 50, 60 });
    auto& hidden = Box("Hidden", panel, { 50, 60 });
    // An inactive child takes no room and no spacing, so it is missing from the preferred height
    // of 235 as well.
    hidden.SetActive(false);
    // Lays the panel out at once, so no frame has to run before the positions are read.
    engine::LayoutRebuilder::ForceRebuildLayoutImmediate(*panel.GetRectTransform());

    engine::Rect const p = WorldRect(panel);
    engine::Rect const ra = WorldRect(a);
    engine::Rect const rb = WorldRect(b);
    EXPECT_FLOAT_EQ(ra.x, p.x + 10);
    EXPECT_FLOAT_EQ(ra.width, 300 - 30);
    EXPECT_FLOAT_EQ(ra.y + ra.height, p.y + p.height - 30);
    EXPECT_FLOAT_EQ(ra.height, 100);
    EXPECT_FLOAT_EQ(rb.y + rb.height, ra.y - 5);
    EXPECT_FLOAT_EQ(group.PreferredSize().y, 30 + 100 + 5 + 60 + 40);
}

// A column that counts its layout passes.
class CountingColumn : public engine::VerticalLayoutGroup {
public:
    // Only differences between two readings mean anything; the tests do not assume how many calls
    // one layout makes.
    int arranged { 0 };
    void Arrange() override
    {
        ++arranged;
        // The base class does the placing; without this call the column would count but leave its
        // children where they are.
        VerticalLayoutGroup::Arrange();
    }
};

TEST_F(UILayout, ASettledTreeIsNotLaidOutAgainUntilSomethingItReadsChanges)
{
    // A column fitted to its content: a wrapped label, a picture sized by a layout element, a plain box.
    auto& panel = Box("Panel", *canvas, { 300, 10 });
    auto& column = panel.AddComponent<CountingColumn>();
    column.SetChildControl(true, true);
    column.SetChildForceExpand(true, false);
    panel.AddComponent<engine::ContentSizeFitter>().SetVerticalFit(engine::ContentSizeFitter::kFIT::PreferredSize);
    auto& text = Box("Text", panel, { 10, 10 });
    auto& label = text.AddComponent<engine::Label>();
    label.SetText("One line");
    label.SetFontSize(30);
    auto& picture = Box("Picture", panel, { 10, 10 });
    picture.AddComponent<engine::Image>();
    auto& pictureSize = picture.AddComponent<engine::LayoutElement>();
    pictureSize.SetPreferredHeight(40);
    auto& plain = Box("Plain", panel, { 10, 10 });
    plain.AddComponent<engine::LayoutElement>().SetPreferredHeight(25);

    struct Case {
        char const* what;
        std::function<void()> change;
    };
    // The cases run in this order on one tree and build on each other: the picture is switched off
    // before it is switched on, and the layout element of the plain box is destroyed last, after
    // the cases that need it.
    Case const cases[] = {
        { "a longer text", [&] { label.SetText("A text long enough to wrap onto a second line in three hundred units"); } },
        { "a font size", [&] { label.SetFontSize(20); } },
        { "a preferred height", [&] { pictureSize.SetPreferredHeight(70); } },
        { "a child switched off", [&] { picture.SetActive(false); } },
        { "a child switched back on", [&] { picture.SetActive(true); } },
        { "a sibling order", [&] { plain.GetTransform().SetAsFirstSibling(); } },
        { "a child's layout element switched off", [&] { pictureSize.SetEnabled(false); } },
        { "a spacing", [&] { column.SetSpacing(12); } },
        { "a size a script set", [&] { plain.GetRectTransform()->SetSizeDelta({ 10, 90 }); } },
        { "the panel's width", [&] { panel.GetRectTransform()->SetSizeDelta({ 200, panel.GetRectTransform()->SizeDelta().y }); } },
        { "a new child", [&] { Box("Late", panel, { 10, 10 }).AddComponent<engine::LayoutElement>().SetPreferredHeight(33); } },
        { "a child's component destroyed", [&] { t.Scene().Destroy(*plain.GetComponent<engine::LayoutElement>()); } },
    };
    // Whether a full pass would still change something: the tree the frames left must be the laid-out one.
    auto settled = [&] {
        // The generation changes when a transform does. A full rebuild that leaves it alone found
        // each object already in place, so the frames had skipped nothing that mattered.
        std::uint64_t const before = engine::Transform::Generation();
        engine::LayoutRebuilder::RebuildTree(*canvas);
        return engine::Transform::Generation() == before;
    };
    // Lets the first layouts finish, so the counts below start from a tree at rest.
    t.Step(3);
    for (auto const& c : cases) {
        int const arranged = column.arranged;
        // With nothing changed, five frames must not add a single pass.
        t.Step(5);
        EXPECT_EQ(column.arranged, arranged) << "still frames before " << c.what;
        // Read before the change, so that a case which moved nothing would be caught below.
        std::uint64_t const placed = engine::Transform::Generation();
        c.change();
        // A text wrapped to a new width is measured again only in the pass after the one that sized it.
        t.Step(4);
        EXPECT_GT(column.arranged, arranged) << c.what;
        EXPECT_TRUE(settled()) << c.what;
        // Guards the test itself: a change without effect on the tree would prove little about the
        // layout.
        EXPECT_NE(engine::Transform::Generation(), placed) << c.what << " moved something";
    }
}

TEST_F(UILayout, AMoveIsLaidOutAgainOnlyWhereALayoutGroupPlacesTheMovedObject)
{
    // A column in a scrolling panel: the column places its rows; nothing places the panel or a row's badge.
    auto& panel = Box("Panel", *canvas, { 300, 10 });
    auto& column = panel.AddComponent<CountingColumn>();
    column.SetChildControl(true, true);
    column.SetChildForceExpand(true, false);
    panel.AddComponent<engine::ContentSizeFitter>().SetVerticalFit(engine::ContentSizeFitter::kFIT::PreferredSize);
    auto& first = Box("First", panel, { 10, 10 });
    first.AddComponent<engine::LayoutElement>().SetPreferredHeight(40);
    auto& second = Box("Second", panel, { 10, 10 });
    second.AddComponent<engine::LayoutElement>().SetPreferredHeight(60);
    auto& badge = Box("Badge", second, { 20, 20 });
    badge.AddComponent<engine::Image>();

    struct Case {
        char const* what;
        std::function<void()> move;
        // Whether the move must cause a pass: true only for the rows, whose places the column
        // decides.
        bool laidOut;
    };
    Case const cases[] = {
        { "the panel scrolled", [&] { panel.GetRectTransform()->SetAnchoredPosition({ 0, 250 }); }, false },
        { "the panel scrolled by its local position", [&] { panel.GetTransform().SetLocalPosition({ 10, -40, 0 }); }, false },
        { "the panel turned and scaled", [&] {
             panel.GetTransform().SetLocalRotation(5);
             panel.GetTransform().SetLocalScale({ 1.5f, 1.5f, 1 });
         }, false },
        { "a badge on a row moved", [&] { badge.GetRectTransform()->SetAnchoredPosition({ 30, 0 }); }, false },
        { "a row the column places moved", [&] { second.GetRectTransform()->SetAnchoredPosition({ 70, 500 }); }, true },
        { "a row the column places moved by its local position", [&] { first.GetTransform().SetLocalPosition({ -90, 12, 0 }); }, true },
    };
    auto settled = [&] {
        std::uint64_t const before = engine::Transform::Generation();
        engine::LayoutRebuilder::RebuildTree(*canvas);
        return engine::Transform::Generation() == before;
    };
    t.Step(3);
    // Taken once the tree has settled; later cases compare with these places, also after the panel
    // itself has moved, because anchored positions are relative to the parent.
    engine::Vec2 const firstPlace = first.GetRectTransform()->AnchoredPosition();
    engine::Vec2 const secondPlace = second.GetRectTransform()->AnchoredPosition();
    for (auto const& c : cases) {
        t.Step(2);
        int const arranged = column.arranged;
        c.move();
        t.Step(2);
        // Checks both directions: no pass where none is due, and at least one where a row was
        // moved.
        EXPECT_EQ(column.arranged > arranged, c.laidOut) << c.what;
        // For the cases without a pass this shows that leaving it out was right.
        EXPECT_TRUE(settled()) << c.what;
        EXPECT_EQ(first.GetRectTransform()->AnchoredPosition(), firstPlace) << c.what << ": the column's rows stay where it places them";
        EXPECT_EQ(second.GetRectTransform()->AnchoredPosition(), secondPlace) << c.what;
    }
}

TEST_F(UILayout, AChangeLaysOutAgainOnlyTheCanvasItHappenedUnder)
{
    // Two canvases, each with a column fitted to a label; a picture on the second grows every frame.
    auto& other = t.Scene().CreateObject("Other", nullptr, true);
    other.AddComponent<engine::Canvas>().SetSortingOrder(1);
    other.AddComponent<engine::CanvasScaler>();
    // Handles to one canvas's column, so the same readings can be taken on both sides.
    struct Column {
        CountingColumn* group;
        engine::Label* label;
        engine::SceneObject* panel;
    };
    // Builds the same tree under either canvas, so a difference in passes can only come from what
    // happens on that canvas.
    auto makeColumn = [&](engine::SceneObject& parent) {
        auto& panel = Box("Panel", parent, { 300, 10 });
        auto& group = panel.AddComponent<CountingColumn>();
        group.SetChildControl(true, true);
        group.SetChildForceExpand(true, false);
        panel.AddComponent<engine::ContentSizeFitter>().SetVerticalFit(engine::ContentSizeFitter::kFIT::PreferredSize);
        auto& label = Box("Text", panel, { 10, 10 }).AddComponent<engine::Label>();
        label.SetText("One line");
        label.SetFontSize(30);
        return Column { &group, &label, &panel };
    };
    Column const first = makeColumn(*canvas);
    Column const second = makeColumn(other);
    auto& moving = Box("Moving", other, { 40, 40 });
    moving.AddComponent<engine::Image>();
    float x = 40;
    // Runs frames one at a time, and with move set it widens the picture by 3 before each, so the
    // second canvas has a real change in each of them.
    auto step = [&](int frames, bool move) {
        for (int i = 0; i < frames; ++i) {
            if (move)
                moving.GetRectTransform()->SetSizeDelta({ x += 3, 40 });
            t.Step();
        }
    };
    // The picture already moves during these first frames, so both columns are laid out before the
    // counts are taken.
    step(3, true);
    int const firstBefore = first.group->arranged;
    int const secondBefore = second.group->arranged;
    step(5, true);
    EXPECT_EQ(first.group->arranged, firstBefore) << "an animation on another canvas leaves this one's layout alone";
    EXPECT_GT(second.group->arranged, secondBefore) << "the canvas that moves is laid out again";

    // Once the picture rests, a text on the first canvas wraps to two lines: its column is laid out again and
    // grows, the second canvas's is not laid out.
    step(3, false);
    int const secondResting = second.group->arranged;
    float const height = first.panel->GetRectTransform()->GetRect().height;
    // The longer text raises the label's preferred height, and the fitter passes that on to the
    // panel.
    first.label->SetText("A text long enough to wrap onto a second line in three hundred units");
    step(4, false);
    EXPECT_GT(first.group->arranged, firstBefore);
    EXPECT_GT(first.panel->GetRectTransform()->GetRect().height, height);
    EXPECT_EQ(second.group->arranged, secondResting);

    // A change that names no object (the language of every text) lays out every canvas again.
    int const settledFirst = first.group->arranged;
    step(3, false);
    // An assertion, because the next check is worth nothing if the first column was still being
    // laid out on its own.
    ASSERT_EQ(first.group->arranged, settledFirst);
    // Called without an object, so it can't be narrowed down to one canvas.
    engine::StateChanges::MarkChanged();
    step(1, false);
    EXPECT_GT(first.group->arranged, settledFirst);
    EXPECT_GT(second.group->arranged, secondResting);
}

TEST_F(UILayout, HorizontalGroupSharesSpaceAndAlignsChildren)
{
    auto& row = Box("Row", *canvas, { 400, 100 });
    auto& group = row.AddComponent<engine::HorizontalLayoutGroup>();
    group.SetSpacing(10);
    group.SetChildAlignment(engine::kALIGNMENT::MiddleRight);
    auto& a = Box("A", row, { 50, 40 });
    auto& b = Box("B", row, { 70, 40 });
    engine::LayoutRebuilder::ForceRebuildLayoutImmediate(*row.GetRectTransform());
    engine::Rect const r = WorldRect(row);
    // The children keep their own sizes here. The last one ends at the right edge, the first ends
    // 10 before it, and in height they are centred: (100 - 40) / 2 = 30.
    EXPECT_FLOAT_EQ(WorldRect(b).x + 70, r.x + 400);
    EXPECT_FLOAT_EQ(WorldRect(a).x + 50 + 10, WorldRect(b).x);
    EXPECT_FLOAT_EQ(WorldRect(a).y, r.y + 30);

    // From here the group sets the sizes as well, so the 50 and 70 given above no longer count.
    group.SetChildControl(true, true);
    group.SetChildForceExpand(true, true);
    a.AddComponent<engine::LayoutElement>().SetPreferredWidth(100);
    engine::LayoutRebuilder::ForceRebuildLayoutImmediate(*row.GetRectTransform());
    // 400 - 10 spacing = 390; preferred 100 and 0 (no content) share the rest equally.
    EXPECT_FLOAT_EQ(WorldRect(a).width, 100 + 145);
    EXPECT_FLOAT_EQ(WorldRect(b).width, 145);
    EXPECT_FLOAT_EQ(WorldRect(b).height, 100);
}

TEST_F(UILayout, GridFillsRowsAndFitterGrowsItsContent)
{
    // Three cells with two gaps need 320 and fit into 330; a fourth would need 430. Seven cells
    // therefore make three rows.
    auto& grid = Box("Grid", *canvas, { 330, 10 });
    auto& layout = grid.AddComponent<engine::GridLayoutGroup>();
    layout.SetCellSize({ 100, 50 });
    layout.SetSpacing({ 10, 5 });
    // The height of 10 is only a start; the fitter replaces it with what three rows need, 160.
    grid.AddComponent<engine::ContentSizeFitter>().SetVerticalFit(engine::ContentSizeFitter::kFIT::PreferredSize);
    std::vector<engine::SceneObject*> cells;
    for (int i = 0; i < 7; ++i)
        cells.push_back(&Box("Cell" + std::to_string(i), grid, { 1, 1 }));
    t.Step();
    engine::Rect const g = WorldRect(grid);
    EXPECT_FLOAT_EQ(g.height, 3 * 50 + 2 * 5);
    EXPECT_FLOAT_EQ(WorldRect(*cells[3]).x, g.x);
    // The second row begins one cell and one gap below the top: 50 + 5 = 55.
    EXPECT_FLOAT_EQ(WorldRect(*cells[3]).y + 50, g.y + g.height - 55);
    EXPECT_FLOAT_EQ(WorldRect(*cells[2]).x, g.x + 220);
    // The grid overrides the size of its children, which were made 1 x 1.
    EXPECT_FLOAT_EQ(WorldRect(*cells[6]).width, 100);
}

TEST_F(UILayout, CanvasesDrawBySortingOrderThenHierarchy)
{
    // Two root canvases, the first with the higher order, and a nested canvas that overrides its order.
    auto& back = Box("Back", *canvas, { 100, 100 });
    back.AddComponent<engine::Image>();
    auto& nested = Box("Nested", *canvas, { 100, 100 });
    auto& nestedCanvas = nested.AddComponent<engine::Canvas>();
    // With its own order of -5 the nested canvas leaves its place between Back and Front and is
    // drawn before its parent's other graphics.
    nestedCanvas.SetOverrideSorting(true);
    nestedCanvas.SetSortingOrder(-5);
    nested.AddComponent<engine::Image>();
    auto& front = Box("Front", *canvas, { 100, 100 });
    front.AddComponent<engine::Image>();

    auto& top = t.Scene().CreateObject("TopCanvas", nullptr, true);
    top.AddComponent<engine::Canvas>().SetSortingOrder(10);
    top.AddComponent<engine::GraphicRaycaster>();
    auto& over = Box("Over", top, { 100, 100 });
    over.AddComponent<engine::Image>();
    // Still below the 10 of the other root canvas, though this one was created first.
    canvas->GetComponent<engine::Canvas>()->SetSortingOrder(1);
    t.Step();

    std::vector<std::string> order;
    // The entries come in drawing order, first drawn first.
    for (auto const& entry : engine::CanvasTraversal::Collect(t.Scene()))
        order.push_back(entry.graphic->GetSceneObject().Name());
    EXPECT_EQ(order, std::vector<std::string>({ "Nested", "Back", "Front", "Over" }));
    auto const entries = engine::CanvasTraversal::Collect(t.Scene());
    // All the boxes lie over the centre of the screen, so the hit must be the one drawn last. The
    // result is an index into entries, negative for a miss.
    int const hit = engine::CanvasTraversal::Raycast(entries, { 960, 540 });
    ASSERT_GE(hit, 0);
    EXPECT_EQ(entries[static_cast<std::size_t>(hit)].graphic->GetSceneObject().Name(), "Over");
}

TEST_F(UILayout, RotatedAndScaledRectsHitWhereTheyAreDrawn)
{
    auto& box = Box("Box", *canvas, { 200, 20 });
    box.GetTransform().SetLocalRotation(90);
    // The scale works along the box's own x, which the rotation turns upright: 200 becomes 400
    // tall, while the width stays 20.
    box.GetTransform().SetLocalScale({ 2, 1, 1 });
    box.AddComponent<engine::Image>();
    t.Step();
    auto const entries = engine::CanvasTraversal::Collect(t.Scene());
    // Turned upright and stretched: 20 wide and 400 tall about the centre of the screen.
    EXPECT_GE(engine::CanvasTraversal::Raycast(entries, { 960, 540 + 190 }), 0);
    EXPECT_LT(engine::CanvasTraversal::Raycast(entries, { 960 + 30, 540 }), 0);
    auto const surface = testing_support::RenderFrame(t);
    // The same two points as for the hits, read from the picture, so drawing and hit testing are
    // held to one geometry.
    EXPECT_FLOAT_EQ(surface->PixelAt(960, 540 + 190).r, 1);
    EXPECT_LT(surface->PixelAt(960 + 30, 540).r, 0.1f);
}

// Paints the lower half of every vertex red.
class LowerHalfRed : public engine::MeshEffect {
public:
    // Positions are relative to the box, centred on 0 here, so the two lower corners turn red and
    // the upper two keep the colour of the image.
    void ModifyMesh(engine::UIMesh& mesh) override
    {
        for (auto& vertex : mesh.vertices)
            if (vertex.position.y < 0)
                vertex.color = { 1, 0, 0, 1 };
    }
};

TEST_F(UILayout, MeshEffectsChangeTheGeometryOfTheirGraphics)
{
    auto& box = Box("Box", *canvas, { 200, 200 });
    box.AddComponent<engine::Image>().SetColor({ 0, 0, 1, 1 });
    box.AddComponent<LowerHalfRed>();
    t.Step();
    auto const surface = testing_support::RenderFrame(t);
    // 95 below the centre of a box that reaches 100. The colour blends between the corners, so it
    // is about 97 % red there, which is why the bounds are 0.9 and 0.1.
    engine::Color const bottom = surface->PixelAt(960, 445);
    engine::Color const top = surface->PixelAt(960, 635);
    EXPECT_GT(bottom.r, 0.9f);
    EXPECT_GT(top.b, 0.9f);
    EXPECT_LT(top.r, 0.1f);
}

TEST(UIBindings, BadBindingsAreTemplateErrors)
{
    TestRuntime t;
    engine::TemplateLoader loader(t.Runtime());
    auto const errors = loader.Validate("Fixtures/BadBindings");
    // Stops here on another count: the four searches below could pass while an extra error goes
    // unnoticed.
    ASSERT_EQ(errors.size(), 4u);
    // Looks for a text in any of the errors, so their order does not matter.
    auto mentions = [&](std::string const& text) {
        return std::any_of(errors.begin(), errors.end(), [&](std::string const& e) { return e.find(text) != std::string::npos; });
    };
    EXPECT_TRUE(mentions("Missing"));
    EXPECT_TRUE(mentions("'Fly'"));
    EXPECT_TRUE(mentions("takes no argument"));
    EXPECT_TRUE(mentions("'colour'"));
}

TEST(UIBindings, BindingsSkipTargetsThatDied)
{
    TestRuntime t;
    auto* root = t.Runtime().GetResources().Instantiate("Fixtures/GoodBindings");
    ASSERT_NE(root, nullptr);
    auto* toggle = root->GetTransform().Find("Toggle")->GetSceneObject().GetComponent<engine::Toggle>();
    auto* other = root->GetTransform().Find("Other")->GetSceneObject().GetComponent<engine::Toggle>();
    // Nothing else touches the other toggle, so its state can only come from the binding.
    toggle->SetIsOn(true);
    // The binding passes the toggle's own state on.
    EXPECT_TRUE(other->IsOn());
    // Also leaves the toggle off, so switching it on after the target's death is a real change.
    toggle->SetIsOn(false);
    EXPECT_FALSE(other->IsOn());
    // The pointer to the other toggle dangles from here on and must not be used again.
    t.Scene().DestroyImmediate(other->GetSceneObject());
    toggle->SetIsOn(true);
    // A dead target is skipped quietly, without a report.
    EXPECT_TRUE(t.Problems().empty());
}

TEST(UIAssets, TexturesAreSharedAndReleasedWhenUnused)
{
    TestRuntime t;
    auto& resources = t.Runtime().GetResources();
    // The part after # names one sprite inside the atlas.
    auto a = resources.LoadSprite("Atlases/Gallery/GalleryAtlas#Panel");
    auto b = resources.LoadSprite("Atlases/Gallery/GalleryAtlas#Knob");
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->texture, b->texture);
    EXPECT_EQ(a->border[0], 16);
    // Two sprites of one atlas count as a single texture.
    EXPECT_EQ(resources.CachedTextureCount(), 1u);
    a.reset();
    resources.UnloadUnusedAssets();
    // The second sprite still uses the texture, so unloading must keep it.
    EXPECT_EQ(resources.CachedTextureCount(), 1u);
    b.reset();
    resources.UnloadUnusedAssets();
    // Dropping the last sprite is not enough by itself; the texture leaves the cache at the next
    // unload.
    EXPECT_EQ(resources.CachedTextureCount(), 0u);
    EXPECT_EQ(resources.LoadSprite("Atlases/Gallery/GalleryAtlas#Nothing"), nullptr);
    // A path that leads out of the asset folder gives null, just as the unknown sprite above does.
    EXPECT_EQ(resources.LoadTexture("../outside"), nullptr);
}

TEST(SdlPlatform, PointerPixelsMapIntoTheLetterboxedScreen)
{
    // A 2000x1000 drawable holds a 1778x1000 design area with bars of 111 at the sides.
    engine::PixelRect const viewport = engine::SdlPlatform::LetterboxFor(2000, 1000);
    // 1000 * 16 / 9 is 1777.8, rounded to 1778; the remaining 222 is split into two bars of 111.
    EXPECT_EQ(viewport.w, 1778);
    EXPECT_EQ(viewport.h, 1000);
    EXPECT_EQ(viewport.x, 111);
    struct Case {
        float px, py;
        engine::Vec2 expected;
    };
    // Pixels count down from the top and the result counts up from the bottom, in viewport pixels.
    // Points in the bars or past the edges are clamped: pixel 1999 lies at 1888 and becomes 1778,
    // pixel 0 would be -111 and becomes 0, and 2000 down ends at 0.
    Case const cases[] = { { 111, 0, { 0, 1000 } }, { 111 + 889, 500, { 889, 500 } }, { 1999, 999, { 1778, 1 } }, { 0, 500, { 0, 500 } }, { 1500, 2000, { 1389, 0 } } };
    for (auto const& c : cases) {
        engine::Vec2 const p = engine::SdlPlatform::DesignPointFromPixel(viewport, c.px, c.py);
        EXPECT_FLOAT_EQ(p.x, c.expected.x) << c.px << "," << c.py;
        EXPECT_FLOAT_EQ(p.y, c.expected.y) << c.px << "," << c.py;
    }
}

}
