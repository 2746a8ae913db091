#include "tests/support/TestRuntime.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"

#include <gtest/gtest.h>

namespace {

using testing_support::TestRuntime;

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

    a->SetSiblingIndex(2);
    EXPECT_EQ(ChildNames(root.GetTransform()), (std::vector<std::string> { "b", "c", "a", "d" }));
    d->SetAsFirstSibling();
    EXPECT_EQ(ChildNames(root.GetTransform()), (std::vector<std::string> { "d", "b", "c", "a" }));
    d->SetAsLastSibling();
    EXPECT_EQ(ChildNames(root.GetTransform()), (std::vector<std::string> { "b", "c", "a", "d" }));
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
    EXPECT_NEAR(before.x, 120, 1e-4);

    item.GetTransform().SetParent(&right.GetTransform(), true);
    engine::Vec2 const after = item.GetTransform().WorldPosition();
    EXPECT_NEAR(after.x, before.x, 1e-3);
    EXPECT_NEAR(after.y, before.y, 1e-3);
    EXPECT_EQ(item.Parent(), &right);
    EXPECT_EQ(right.GetTransform().GetChild(0), &item.GetTransform());

    engine::Vec3 const localUnderRight = item.GetTransform().LocalPosition();
    item.GetTransform().SetParent(&left.GetTransform(), false);
    EXPECT_EQ(item.GetTransform().LocalPosition(), localUnderRight) << "without worldPositionStays the local values stay";
}

TEST(Hierarchy, RectTransformReparentKeepsWorldPosition)
{
    TestRuntime t;
    auto& canvas = t.Scene().CreateObject("Canvas", nullptr, true);
    canvas.GetRectTransform()->SetSizeDelta({ 1920, 1080 });
    auto& panel = t.Scene().CreateObject("Panel", &canvas.GetTransform(), true);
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
    rect->SetPivot({ 0.5f, 1 });
    rect->SetSizeDelta({ -100, 100 });
    rect->SetAnchoredPosition({ 0, 0 });
    engine::Rect const r = rect->GetRect();
    EXPECT_FLOAT_EQ(r.width, 900);
    EXPECT_FLOAT_EQ(r.height, 100);
    auto const corners = rect->GetWorldCorners();
    EXPECT_FLOAT_EQ(corners[1].x, -450) << "top-left";
    EXPECT_FLOAT_EQ(corners[1].y, 250);
    EXPECT_FLOAT_EQ(corners[3].y, 150) << "bottom-right";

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
    panel.SetActive(false);
    EXPECT_EQ(t.Scene().FindWithTag("Special"), nullptr);
    EXPECT_EQ(t.Scene().Find("Root/Panel/Button"), &button) << "paths find inactive objects too";
}

TEST(Hierarchy, AnObjectCannotBecomeItsOwnDescendant)
{
    TestRuntime t;
    auto& root = t.Scene().CreateObject("Root");
    auto& child = t.Scene().CreateObject("Child", &root.GetTransform());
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
    item.GetTransform().SetParent(&hidden.GetTransform());
    EXPECT_FALSE(item.ActiveInHierarchy());
    EXPECT_TRUE(item.ActiveSelf());
}

}
