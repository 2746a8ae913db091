/*
 * Checks how scroll content is sized and put back. Each test adds a layout group to the fixture's
 * content object, passes it with the scroll rect to ScrollRectExtension and reads the content's
 * rectangle afterwards. The sizes are sums of cell lengths, the gaps between them and the padding
 * along the axis concerned; for grids, UtilManager computes the size and the extension applies it.
 */
#include "tests/support/TestRuntime.h"

#include "framework/extension/ScrollRectExtension.h"
#include "framework/util/UtilManager.h"

#include "engine/core/Transform.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/ScrollRect.h"

#include <gtest/gtest.h>

namespace {

using Varnock::ScrollRectExtension;
using Varnock::UtilManager;
using C = engine::GridLayoutGroup::kCONSTRAINT;

// A 400 x 300 view with a content child. The scene inside t owns the objects, so the plain
// pointers are valid as long as the fixture is.
class ScrollRectExtensionTest : public ::testing::Test {
protected:
    ScrollRectExtensionTest()
    {
        auto& view = t.Scene().CreateObject("View", nullptr, true);
        view.GetRectTransform()->SetSizeDelta({ 400, 300 });
        auto& contentObject = t.Scene().CreateObject("Content", &view.GetTransform(), true);
        content = contentObject.GetRectTransform();
        // Neither number fits any expected result of the sizing calls, so an axis that should stay
        // untouched can be told from one that was written.
        content->SetSizeDelta({ 50, 80 });
        scroll = &view.AddComponent<engine::ScrollRect>();
        scroll->SetContent(content);
        object = &contentObject;
    }

    testing_support::TestRuntime t;
    engine::SceneObject* object { nullptr };
    engine::RectTransform* content { nullptr };
    engine::ScrollRect* scroll { nullptr };
};

TEST_F(ScrollRectExtensionTest, ResetScrollBringsTheContentBackToTheOrigin)
{
    // The depth is set as well, since the reset covers all three coordinates and not just the
    // scrolled ones.
    content->SetLocalPosition({ 30, -120, 4 });
    ScrollRectExtension::ResetScroll(*scroll);
    engine::Vec3 const p = content->LocalPosition();
    EXPECT_FLOAT_EQ(p.x, 0);
    EXPECT_FLOAT_EQ(p.y, 0);
    EXPECT_FLOAT_EQ(p.z, 0);

    engine::ScrollRect& empty = t.Scene().CreateObject("Empty", nullptr, true).AddComponent<engine::ScrollRect>();
    ScrollRectExtension::ResetScroll(empty); // no content: nothing to move, and no crash
}

TEST_F(ScrollRectExtensionTest, LinearListsCountEachPaddingOnceAndKeepTheOtherAxis)
{
    auto& row = object->AddComponent<engine::HorizontalLayoutGroup>();
    row.SetSpacing(10);
    // Padding is given as left, right, top, bottom. The two 100s belong to the other axis and
    // would stand out in the width if they were added by mistake.
    row.SetPadding({ 5, 7, 100, 100 });
    ScrollRectExtension::SetContentSizeHorizontalScroll(*scroll, row, 300, 4);
    // Four items have three gaps: 300 + 30 + 12 = 342. The 300 is the length of all items
    // together, not of one.
    EXPECT_FLOAT_EQ(content->GetRect().width, 300 + 3 * 10 + 5 + 7);
    EXPECT_FLOAT_EQ(content->GetRect().height, 80);

    auto& column = object->AddComponent<engine::VerticalLayoutGroup>();
    column.SetSpacing(4);
    column.SetPadding({ 100, 100, 3, 9 });
    ScrollRectExtension::SetContentSizeVeticalScroll(*scroll, column, 200, 5);
    // Still the 342 from the row call, because the vertical call writes only the height: 200 + 16
    // + 12 = 228.
    EXPECT_FLOAT_EQ(content->GetRect().width, 342);
    EXPECT_FLOAT_EQ(content->GetRect().height, 200 + 4 * 4 + 3 + 9);

    // Zero items must count as zero gaps. Taking count - 1 as it stands would give -1 gap and a
    // width of 12 - 10 = 2.
    ScrollRectExtension::SetContentSizeHorizontalScroll(*scroll, row, 0, 0);
    EXPECT_FLOAT_EQ(content->GetRect().width, 12) << "an empty list is its padding, never less";
}

TEST_F(ScrollRectExtensionTest, GridSizeFollowsItsConstraint)
{
    struct Case {
        C constraint;
        int count;
        int cells;
        float width;
        float height;
    };
    // Cells 100 x 50, spacing (10, 20), padding left 1, right 2, top 3, bottom 4.
    Case const cases[] = {
        { C::FixedColumnCount, 3, 7, 3 * 100 + 2 * 10 + 3, 3 * 50 + 2 * 20 + 7 },
        { C::FixedColumnCount, 3, 6, 3 * 100 + 2 * 10 + 3, 2 * 50 + 20 + 7 },
        { C::FixedRowCount, 2, 5, 3 * 100 + 2 * 10 + 3, 2 * 50 + 20 + 7 },
        { C::FixedColumnCount, 4, 0, 4 * 100 + 3 * 10 + 3, 7 },
        { C::Flexible, 3, 7, 3, 7 },
    };
    auto& grid = object->AddComponent<engine::GridLayoutGroup>();
    grid.SetCellSize({ 100, 50 });
    grid.SetSpacing({ 10, 20 });
    grid.SetPadding({ 1, 2, 3, 4 });
    for (Case const& c : cases) {
        grid.SetConstraint(c.constraint, c.count);
        // A started row or column counts as a full one: 7 cells in 3 columns need 3 rows, so 150 +
        // 40 + 7 = 197 high, while 6 cells need 2 and give 127. Five cells in 2 rows need 3
        // columns, 323 wide. With no cells the 4 fixed columns keep their 433 of width and the
        // height is the padding. Flexible fixes neither count, so only the padding is left.
        engine::Vec2 const size = UtilManager::GetGridScrollContentSize(grid, c.cells);
        EXPECT_FLOAT_EQ(size.x, c.width) << c.cells << " cells";
        EXPECT_FLOAT_EQ(size.y, c.height) << c.cells << " cells";
        ScrollRectExtension::SetContentSizeGridScroll(*scroll, grid, c.cells);
        EXPECT_FLOAT_EQ(content->GetRect().width, c.width);
        EXPECT_FLOAT_EQ(content->GetRect().height, c.height);
    }
}

}
