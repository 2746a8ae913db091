/*
 * Turns a group's rectangle, padding and alignment into sizes and positions for its children, in a
 * line or in a grid. PreferredSize and Arrange both start from LayoutChildren, so measuring and
 * placing agree on which children count. Offsets are worked out from the top-left corner with y
 * growing downwards, and Place alone converts them to anchored positions, where y grows upwards.
 * The linear group calculates along and across its direction, so one path serves rows and columns.
 */
#include "engine/ui/LayoutGroup.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/LayoutRebuilder.h"

#include <algorithm>
#include <cmath>

namespace engine {

// Keeps the order of Children(). A disabled LayoutElement cannot take its object out. ActiveSelf
// is asked rather than the state of the hierarchy, so an inactive parent does not empty the list.
// The pointers are borrowed and the list is built anew on each call.
std::vector<RectTransform*> LayoutGroup::LayoutChildren() const
{
    std::vector<RectTransform*> children;
    for (auto const& child : GetSceneObject().Children()) {
        if (!child->ActiveSelf() || !child->GetRectTransform())
            continue;
        if (auto* element = child->GetComponent<LayoutElement>(); element && element->Enabled() && element->IgnoreLayout())
            continue;
        children.push_back(child->GetRectTransform());
    }
    return children;
}

// x and y lead from the group's top-left corner to the child's. Both anchors sit in one point, so
// the size delta is the size itself. The pivot then has to be added: a 100 by 40 child with a
// centred pivot at x 10, y 20 gets the anchored position (60, -40).
void LayoutGroup::Place(RectTransform& child, float x, float y, float width, float height)
{
    child.SetAnchorMin({ 0, 1 });
    child.SetAnchorMax({ 0, 1 });
    child.SetSizeDelta({ width, height });
    Vec2 const pivot = child.Pivot();
    child.SetAnchoredPosition({ x + pivot.x * width, -(y + (1 - pivot.y) * height) });
}

// A controlled axis takes the size the child's content asks for; the other keeps the child's
// present size, which Place then writes back unchanged.
Vec2 LinearLayoutGroup::ChildSize(RectTransform& child) const
{
    Vec2 const preferred = LayoutRebuilder::PreferredSize(child.GetSceneObject());
    Vec2 const current = child.GetRect().Size();
    return { m_ChildControlWidth ? preferred.x : current.x, m_ChildControlHeight ? preferred.y : current.y };
}

// Adds sizes up along the direction and takes the largest across it. A column of 100 by 20 and 80
// by 30 with spacing 5 and padding 10 on each side wants 120 by 75.
Vec2 LinearLayoutGroup::PreferredSize() const
{
    auto const children = LayoutChildren();
    float along = 0;
    float across = 0;
    for (auto* child : children) {
        Vec2 const size = ChildSize(*child);
        along += m_Vertical ? size.y : size.x;
        across = std::max(across, m_Vertical ? size.x : size.y);
    }
    // The count is unsigned, so subtracting one from an empty list would wrap round to a huge
    // spacing; an empty group asks for its padding only.
    if (!children.empty())
        along += m_Spacing * static_cast<float>(children.size() - 1);
    float const padAlong = m_Vertical ? m_Padding.top + m_Padding.bottom : m_Padding.left + m_Padding.right;
    float const padAcross = m_Vertical ? m_Padding.left + m_Padding.right : m_Padding.top + m_Padding.bottom;
    return m_Vertical ? Vec2 { across + padAcross, along + padAlong } : Vec2 { along + padAlong, across + padAcross };
}

// Gives each child a slot along the direction and places it inside. With an inner width of 300,
// children of 50 and 100 and spacing 10, 140 is left over; expanding adds 70 to each, so the slots
// are 120 and 170 and the second starts 130 after the first.
void LinearLayoutGroup::Arrange()
{
    RectTransform* self = GetRectTransform();
    if (!self)
        return;
    auto const children = LayoutChildren();
    if (children.empty())
        return;
    Rect const rect = self->GetRect();
    float const innerWidth = rect.width - m_Padding.left - m_Padding.right;
    float const innerHeight = rect.height - m_Padding.top - m_Padding.bottom;
    float const innerAlong = m_Vertical ? innerHeight : innerWidth;
    float const innerAcross = m_Vertical ? innerWidth : innerHeight;
    // The fraction of free space that goes before the content: 0 keeps it at the left or top, 0.5
    // centres it.
    Vec2 const align = AlignmentFraction(m_ChildAlignment);
    float const alignAlong = m_Vertical ? align.y : align.x;
    float const alignAcross = m_Vertical ? align.x : align.y;
    bool const controlAlong = m_Vertical ? m_ChildControlHeight : m_ChildControlWidth;
    bool const controlAcross = m_Vertical ? m_ChildControlWidth : m_ChildControlHeight;
    bool const expandAlong = m_Vertical ? m_ChildForceExpandHeight : m_ChildForceExpandWidth;
    bool const expandAcross = m_Vertical ? m_ChildForceExpandWidth : m_ChildForceExpandHeight;

    // All sizes are needed before the first child is placed, because the leftover space depends on
    // their sum.
    std::vector<Vec2> sizes;
    float total = m_Spacing * static_cast<float>(children.size() - 1);
    for (auto* child : children) {
        sizes.push_back(ChildSize(*child));
        total += m_Vertical ? sizes.back().y : sizes.back().x;
    }
    // Never negative: children that need more than there is keep their sizes and run past the far
    // edge, starting at the near one whatever the alignment.
    float const extra = std::max(0.f, innerAlong - total);
    float const share = expandAlong ? extra / static_cast<float>(children.size()) : 0.f;
    // When expanding, the leftover is already inside the slots, so shifting the start as well
    // would count it twice.
    float cursor = (m_Vertical ? m_Padding.top : m_Padding.left) + (expandAlong ? 0.f : extra * alignAlong);

    for (std::size_t i = 0; i < children.size(); ++i) {
        float sizeAlong = m_Vertical ? sizes[i].y : sizes[i].x;
        float sizeAcross = m_Vertical ? sizes[i].x : sizes[i].y;
        float const slot = sizeAlong + share;
        float offsetAlong = 0;
        // A controlled child fills its slot. Otherwise it keeps its size and is aligned within: 50
        // in a slot of 120, centred, moves by 35.
        if (controlAlong)
            sizeAlong = slot;
        else
            offsetAlong = (slot - sizeAlong) * alignAlong;
        // Stretching across needs both flags; force expand alone leaves the child's size as it is.
        if (controlAcross && expandAcross)
            sizeAcross = innerAcross;
        // Not clamped, unlike the space along: a centred child larger than the group sticks out
        // evenly on both sides.
        float const offsetAcross = (m_Vertical ? m_Padding.left : m_Padding.top) + (innerAcross - sizeAcross) * alignAcross;
        if (m_Vertical)
            Place(*children[i], offsetAcross, cursor + offsetAlong, sizeAcross, sizeAlong);
        else
            Place(*children[i], cursor + offsetAlong, offsetAcross, sizeAlong, sizeAcross);
        cursor += slot + m_Spacing;
    }
}

// At least 1 in each mode, since callers divide by the result. The child count matters only for a
// fixed row count, the width only for a flexible grid.
int GridLayoutGroup::Columns(int childCount, float innerWidth) const
{
    if (m_Constraint == kCONSTRAINT::FixedColumnCount)
        return std::max(1, m_ConstraintCount);
    if (m_Constraint == kCONSTRAINT::FixedRowCount) {
        int const rows = std::max(1, m_ConstraintCount);
        // Rounds up so that the rows can hold all children: 7 children in 3 rows need 3 columns.
        return std::max(1, (childCount + rows - 1) / rows);
    }
    // A row has one gap fewer than cells, so one gap is added to the width before dividing: 320
    // with cells of 100 and gaps of 10 gives 330 / 110 = 3. The small addend keeps rounding from
    // losing a column that just fits. A step of zero or less cannot be divided by and gives one
    // column.
    float const step = m_CellSize.x + m_Spacing.x;
    return step > 0 ? std::max(1, static_cast<int>(std::floor((innerWidth + m_Spacing.x + 0.001f) / step))) : 1;
}

// A flexible grid's answer depends on the width it has now. Five cells of 100 by 50 in 3 fixed
// columns with gaps of 10 want 320 by 110 plus padding. Without children the height is padding
// only, while the width still includes one cell.
Vec2 GridLayoutGroup::PreferredSize() const
{
    int const count = static_cast<int>(LayoutChildren().size());
    RectTransform const* self = GetRectTransform();
    float const innerWidth = self ? self->GetRect().width - m_Padding.left - m_Padding.right : 0;
    int const columns = m_Constraint == kCONSTRAINT::Flexible ? std::max(1, std::min(count, Columns(count, innerWidth))) : Columns(count, innerWidth);
    int const rows = count == 0 ? 0 : (count + columns - 1) / columns;
    int const shownColumns = std::min(columns, std::max(count, 1));
    return { m_Padding.left + m_Padding.right + static_cast<float>(shownColumns) * m_CellSize.x + static_cast<float>(std::max(shownColumns - 1, 0)) * m_Spacing.x,
        m_Padding.top + m_Padding.bottom + static_cast<float>(rows) * m_CellSize.y + static_cast<float>(std::max(rows - 1, 0)) * m_Spacing.y };
}

// Aligns the cells as one block, so a short last row starts at the block's left edge rather than
// being aligned by itself. Children are resized to the cell whatever they prefer.
void GridLayoutGroup::Arrange()
{
    RectTransform* self = GetRectTransform();
    if (!self)
        return;
    auto const children = LayoutChildren();
    int const count = static_cast<int>(children.size());
    if (count == 0)
        return;
    Rect const rect = self->GetRect();
    float const innerWidth = rect.width - m_Padding.left - m_Padding.right;
    float const innerHeight = rect.height - m_Padding.top - m_Padding.bottom;
    int const columns = Columns(count, innerWidth);
    int const rows = (count + columns - 1) / columns;
    // Fewer children than columns make a narrower block, so alignment goes by the cells in use.
    int const usedColumns = std::min(columns, count);
    float const blockWidth = static_cast<float>(usedColumns) * m_CellSize.x + static_cast<float>(usedColumns - 1) * m_Spacing.x;
    float const blockHeight = static_cast<float>(rows) * m_CellSize.y + static_cast<float>(rows - 1) * m_Spacing.y;
    Vec2 const align = AlignmentFraction(m_ChildAlignment);
    float const startX = m_Padding.left + (innerWidth - blockWidth) * align.x;
    float const startY = m_Padding.top + (innerHeight - blockHeight) * align.y;
    for (int i = 0; i < count; ++i) {
        // With 3 columns, child 4 lands in column 1 of row 1, both counted from 0.
        int const column = i % columns;
        int const row = i / columns;
        Place(*children[static_cast<std::size_t>(i)], startX + static_cast<float>(column) * (m_CellSize.x + m_Spacing.x),
            startY + static_cast<float>(row) * (m_CellSize.y + m_Spacing.y), m_CellSize.x, m_CellSize.y);
    }
}

}
