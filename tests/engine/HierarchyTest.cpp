/*
 * Checks the tree of scene objects: sibling order, reparenting, rectangle layout, active state,
 * and lookup by path, tag and component type. Each test builds a small scene in its own
 * TestRuntime, changes it through the transforms, and reads the result back at once; the deferred
 * destroy is the one case that needs a frame step. The third argument of CreateObject gives the
 * object a RectTransform, which the layout tests depend on. Expected positions follow from
 * applying scale, rotation and offset up the parent chain, with anchors as fractions of the
 * parent's rectangle.
 */
#include "tests/support/TestRuntime.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using testing_support::TestRuntime;

// Reads the names in sibling order, which is what the reordering tests compare.
std::vector<std::string> ChildNames(engine::Transform const& parent)
{
    std::vector<std::string> names;
    for (int i = 0; i < parent.ChildCount(); ++i)
        names.push_back(parent.GetChild(i)->GetSceneObject().Name());
    return names;
}

TEST(Hierarchy, SiblingIndexOperationsReorderChildren)
{
    TestRuntime t;
    auto& root = t.Scene().CreateObject("Root");
    for (char const* name : { "a", "b", "c", "d" })
        t.Scene().CreateObject(name, &root.GetTransform());
    auto* a = root.GetTransform().GetChild(0);
    auto* d = root.GetTransform().GetChild(3);

    // The index counts places after the child has been taken out: without a the row is b, c, d,
    // and place 2 lies between c and d.
    a->SetSiblingIndex(2);
    EXPECT_EQ(ChildNames(root.GetTransform()), (std::vector<std::string> { "b", "c", "a", "d" }));
    d->SetAsFirstSibling();
    EXPECT_EQ(ChildNames(root.GetTransform()), (std::vector<std::string> { "d", "b", "c", "a" }));
    d->SetAsLastSibling();
    EXPECT_EQ(ChildNames(root.GetTransform()), (std::vector<std::string> { "b", "c", "a", "d" }));
    // With four children the last place is 3.
    a->SetSiblingIndex(99);
    EXPECT_EQ(a->GetSiblingIndex(), 3) << "indices past the end clamp to the last place";
}

TEST(Hierarchy, ReparentKeepsWorldPositionWhenAsked)
{
    TestRuntime t;
    auto& left = t.Scene().CreateObject("Left");
    left.GetTransform().SetLocalPosition({ 100, 50, 0 });
    left.GetTransform().SetLocalScale({ 2, 2, 1 });
    auto& right = t.Scene().CreateObject("Right");
    right.GetTransform().SetLocalPosition({ -300, 10, 0 });
    right.GetTransform().SetLocalRotation(90);

    auto& item = t.Scene().CreateObject("Item", &left.GetTransform());
    item.GetTransform().SetLocalPosition({ 10, 0, 0 });
    engine::Vec2 const before = item.GetTransform().WorldPosition();
    // The parent's scale applies to the child's offset before its position is added: 100 + 2 * 10
    // = 120.
    EXPECT_NEAR(before.x, 120, 1e-4);

    // Right differs from Left in position, rotation and scale, so keeping the world position means
    // working out new local values. Seen from Right the item lies at an offset of (420, 40), which
    // the 90 degree turn swaps between the axes; the rounding in this is why the comparison has a
    // tolerance.
    item.GetTransform().SetParent(&right.GetTransform(), true);
    engine::Vec2 const after = item.GetTransform().WorldPosition();
    EXPECT_NEAR(after.x, before.x, 1e-3);
    EXPECT_NEAR(after.y, before.y, 1e-3);
    EXPECT_EQ(item.Parent(), &right);
    EXPECT_EQ(right.GetTransform().GetChild(0), &item.GetTransform());

    engine::Vec3 const localUnderRight = item.GetTransform().LocalPosition();
    // The opposite case: the local values are carried over untouched, so the item may move in the
    // world.
    item.GetTransform().SetParent(&left.GetTransform(), false);
    EXPECT_EQ(item.GetTransform().LocalPosition(), localUnderRight) << "without worldPositionStays the local values stay";
}

TEST(Hierarchy, RectTransformReparentKeepsWorldPosition)
{
    TestRuntime t;
    auto& canvas = t.Scene().CreateObject("Canvas", nullptr, true);
    canvas.GetRectTransform()->SetSizeDelta({ 1920, 1080 });
    auto& panel = t.Scene().CreateObject("Panel", &canvas.GetTransform(), true);
    // Both anchors on the lower left corner put the panel at (-960 + 200, -540 + 100) = (-760,
    // -440) from the canvas centre. The item's new local values must therefore be measured against
    // a parent whose rectangle lies elsewhere.
    panel.GetRectTransform()->SetAnchorMin({ 0, 0 });
    panel.GetRectTransform()->SetAnchorMax({ 0, 0 });
    panel.GetRectTransform()->SetAnchoredPosition({ 200, 100 });
    auto& item = t.Scene().CreateObject("Item", &canvas.GetTransform(), true);
    item.GetRectTransform()->SetAnchoredPosition({ 30, 40 });
    engine::Vec2 const before = item.GetTransform().WorldPosition();

    item.GetTransform().SetParent(&panel.GetTransform(), true);
    engine::Vec2 const after = item.GetTransform().WorldPosition();
    EXPECT_NEAR(after.x, before.x, 1e-3);
    EXPECT_NEAR(after.y, before.y, 1e-3);
}

TEST(Hierarchy, RectLayoutFollowsAnchorsAndPivot)
{
    TestRuntime t;
    auto& parent = t.Scene().CreateObject("Parent", nullptr, true);
    parent.GetRectTransform()->SetSizeDelta({ 1000, 500 });
    auto& child = t.Scene().CreateObject("Child", &parent.GetTransform(), true);
    auto* rect = child.GetRectTransform();
    // Stretched horizontally with 50 px margins, 100 high, pinned to the top edge.
    rect->SetAnchorMin({ 0, 1 });
    rect->SetAnchorMax({ 1, 1 });
    // With the pivot in the middle of the top edge, an anchored position of zero puts that edge
    // exactly on the parent's top edge.
    rect->SetPivot({ 0.5f, 1 });
    // The size delta is added to the span between the anchors: 1000 - 100 = 900 wide. Vertically
    // the anchors coincide, so the span is 0 and the delta is the height itself.
    rect->SetSizeDelta({ -100, 100 });
    rect->SetAnchoredPosition({ 0, 0 });
    engine::Rect const r = rect->GetRect();
    EXPECT_FLOAT_EQ(r.width, 900);
    EXPECT_FLOAT_EQ(r.height, 100);
    // Corners run from the bottom left by way of the top left and top right to the bottom right.
    // The parent is centred on the origin, so its left edge is -500 and its top 250: the child's
    // left is -500 + 50 = -450 and its bottom 250 - 100 = 150.
    auto const corners = rect->GetWorldCorners();
    EXPECT_FLOAT_EQ(corners[1].x, -450) << "top-left";
    EXPECT_FLOAT_EQ(corners[1].y, 250);
    EXPECT_FLOAT_EQ(corners[3].y, 150) << "bottom-right";

    // Axis 0 is the width. The anchors stay, so the delta has to make up the difference to their
    // span of 1000: 300 - 1000 = -700.
    rect->SetSizeWithCurrentAnchors(0, 300);
    EXPECT_FLOAT_EQ(rect->GetRect().width, 300);
}

TEST(Hierarchy, FindWalksNamesAndTagsSeeOnlyActiveObjects)
{
    TestRuntime t;
    auto& root = t.Scene().CreateObject("Root");
    auto& panel = t.Scene().CreateObject("Panel", &root.GetTransform());
    auto& button = t.Scene().CreateObject("Button", &panel.GetTransform());
    button.SetTag("Special");
    EXPECT_EQ(t.Scene().Find("Root/Panel/Button"), &button);
    EXPECT_EQ(t.Scene().Find("Root/Nothing"), nullptr);
    EXPECT_EQ(t.Scene().FindWithTag("Special"), &button);
    // The button's own flag stays on; hiding its parent is enough to take it out of the tag
    // lookup.
    panel.SetActive(false);
    EXPECT_EQ(t.Scene().FindWithTag("Special"), nullptr);
    EXPECT_EQ(t.Scene().Find("Root/Panel/Button"), &button) << "paths find inactive objects too";
}

TEST(Hierarchy, AnObjectCannotBecomeItsOwnDescendant)
{
    TestRuntime t;
    auto& root = t.Scene().CreateObject("Root");
    auto& child = t.Scene().CreateObject("Child", &root.GetTransform());
    // Root below its own child would form a ring without a top, and a walk up the parents would
    // not end. The call must leave both links as they were and report a problem.
    root.GetTransform().SetParent(&child.GetTransform());
    EXPECT_EQ(child.Parent(), &root);
    EXPECT_EQ(root.Parent(), nullptr);
    EXPECT_FALSE(t.Problems().empty());
}

TEST(Hierarchy, ReparentUnderInactiveParentDeactivatesInHierarchy)
{
    TestRuntime t;
    auto& hidden = t.Scene().CreateObject("Hidden");
    hidden.SetActive(false);
    auto& item = t.Scene().CreateObject("Item");
    EXPECT_TRUE(item.ActiveInHierarchy());
    // The new parent changes the state the item inherits, not its own flag, so it would show again
    // under an active parent.
    item.GetTransform().SetParent(&hidden.GetTransform());
    EXPECT_FALSE(item.ActiveInHierarchy());
    EXPECT_TRUE(item.ActiveSelf());
}

// Rectangles and world matrices are remembered between changes; a change anywhere up the chain must reach
// every object below it at once, within the frame.
TEST(Hierarchy, RectsAndWorldMatricesFollowEveryChangeAboveThem)
{
    TestRuntime t;
    auto& outer = t.Scene().CreateObject("Outer", nullptr, true);
    outer.GetRectTransform()->SetSizeDelta({ 400, 200 });
    auto& middle = t.Scene().CreateObject("Middle", &outer.GetTransform(), true);
    // Middle fills Outer with no margin and Inner sits on Middle's upper right corner, so Inner's
    // position reveals changes to the size as well as the place of what lies above it.
    middle.GetRectTransform()->SetAnchorMin({ 0, 0 });
    middle.GetRectTransform()->SetAnchorMax({ 1, 1 });
    middle.GetRectTransform()->SetSizeDelta({ 0, 0 });
    auto& inner = t.Scene().CreateObject("Inner", &middle.GetTransform(), true);
    inner.GetRectTransform()->SetAnchorMin({ 1, 1 });
    inner.GetRectTransform()->SetAnchorMax({ 1, 1 });
    inner.GetRectTransform()->SetSizeDelta({ 10, 10 });
    // Keeps its default size, which the row for the new parent relies on: 100 by 100.
    auto& other = t.Scene().CreateObject("Other", nullptr, true);
    other.GetRectTransform()->SetLocalPosition({ 1000, 0, 0 });

    // The rectangle width is local and ignores scale, while the inner width is measured in the
    // world and includes it. That is why doubling the outer scale leaves 600 as it is but turns 10
    // into 20.
    struct Case {
        char const* what;
        std::function<void()> change;
        engine::Vec2 innerWorld;
        float middleWidth;
        float innerWorldWidth;
    };
    // The changes pile up, so the order of the rows matters and a new one shifts the numbers after
    // it. By the scale row Outer is 600 by 200 at (50, 20), and its upper right corner (300, 100)
    // lands at (50 + 2 * 300, 20 + 2 * 100) = (650, 220).
    Case const cases[] = {
        { "as built", [] {}, { 200, 100 }, 400, 10 },
        { "the outer size", [&] { outer.GetRectTransform()->SetSizeDelta({ 600, 200 }); }, { 300, 100 }, 600, 10 },
        { "the outer position", [&] { outer.GetTransform().SetLocalPosition({ 50, 20, 0 }); }, { 350, 120 }, 600, 10 },
        { "the outer scale", [&] { outer.GetTransform().SetLocalScale({ 2, 2, 1 }); }, { 650, 220 }, 600, 20 },
        { "the middle anchors", [&] { middle.GetRectTransform()->SetAnchorMax({ 0.5f, 1 }); }, { 50, 220 }, 300, 20 },
        { "a size set through the anchors", [&] { middle.GetRectTransform()->SetSizeWithCurrentAnchors(0, 600); }, { 350, 220 }, 600, 20 },
        { "a new parent keeping local values", [&] { middle.GetTransform().SetParent(&other.GetTransform(), false); }, { 1150, 50 }, 350, 10 },
        { "back under the first parent", [&] { middle.GetTransform().SetParent(&outer.GetTransform(), false); }, { 350, 220 }, 600, 20 },
    };
    // The later rows continue from there. Halving the anchors leaves Middle the left half, -300 to
    // 0, so Inner lands at 50 + 2 * 0 = 50. Widening it to 600 grows both sides from the centre at
    // -150, so the right edge is 150 and Inner is at 50 + 2 * 150 = 350. The delta is now 300, so
    // under Other the width is 50 + 300 = 350, centred at -25, with the right edge at 1000 - 25 +
    // 175 = 1150.
    for (auto const& c : cases) {
        c.change();
        engine::Vec2 const world = inner.GetTransform().WorldPosition();
        EXPECT_NEAR(world.x, c.innerWorld.x, 1e-3f) << c.what;
        EXPECT_NEAR(world.y, c.innerWorld.y, 1e-3f) << c.what;
        EXPECT_NEAR(middle.GetRectTransform()->GetRect().width, c.middleWidth, 1e-3f) << c.what;
        auto const corners = inner.GetRectTransform()->GetWorldCorners();
        // Top right minus bottom left, which gives the width as nothing here is rotated.
        EXPECT_NEAR(corners[2].x - corners[0].x, c.innerWorldWidth, 1e-3f) << c.what;
    }
}

// GetComponent remembers what it found per type; adding, destroying and removing components must change
// the answer at once.
TEST(Hierarchy, ComponentLookupsFollowAddedAndDestroyedComponents)
{
    TestRuntime t;
    auto& object = t.Scene().CreateObject("Object", nullptr, true);
    // This miss matters for the rest of the test: if "none" were remembered past AddComponent, the
    // label would not be found below.
    EXPECT_EQ(object.GetComponent<engine::Graphic>(), nullptr);
    EXPECT_EQ(object.GetComponent<engine::Transform>(), &object.GetTransform()) << "the transform counts as a component";
    EXPECT_EQ(object.GetComponent<engine::RectTransform>(), object.GetRectTransform());

    auto& label = object.AddComponent<engine::Label>();
    EXPECT_EQ(object.GetComponent<engine::Graphic>(), &label) << "found through its base";
    EXPECT_EQ(object.GetComponent<engine::Image>(), nullptr);
    auto& image = object.AddComponent<engine::Image>();
    EXPECT_EQ(object.GetComponent<engine::Image>(), &image);
    EXPECT_EQ(object.GetComponent<engine::Graphic>(), &label) << "the first of the type, in order of adding";

    // Takes effect within the call, so the next lookup must move on to the image. The label
    // reference must not be used from here on.
    t.Scene().DestroyImmediate(label);
    EXPECT_EQ(object.GetComponent<engine::Graphic>(), &image);
    EXPECT_EQ(object.GetComponent<engine::Label>(), nullptr);

    t.Scene().Destroy(image);
    EXPECT_EQ(object.GetComponent<engine::Image>(), &image) << "a deferred destroy keeps it until the frame ends";
    // The step ends the frame and carries out the pending destroy, after which the image reference
    // is no longer valid.
    t.Step();
    EXPECT_EQ(object.GetComponent<engine::Image>(), nullptr);
    EXPECT_EQ(object.GetComponent<engine::Graphic>(), nullptr);
    EXPECT_EQ(object.GetComponents<engine::Graphic>().size(), 0u);
}

}
