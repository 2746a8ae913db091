/*
 * Declares the components that size and place UI children, with the settings they work from. A
 * LayoutGroup answers two questions: how big it wants to be, and where its children go in the
 * rectangle it has. LayoutElement and ContentSizeFitter calculate nothing themselves; the groups
 * and the rebuilder read their settings. Setters report changes through AssignState or
 * MarkStateChanged, so a new setting that affects layout should do the same.
 */
#pragma once

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Component.h"
#include "engine/core/StateChanges.h"
#include "engine/ui/Alignment.h"

#include <vector>

namespace engine {

class RectTransform;
class SceneObject;

// Inner margins of a layout group: left, right, top, bottom.
struct Padding {
    float left { 0 };
    float right { 0 };
    float top { 0 };
    float bottom { 0 };

    template<typename T>
    static void Describe(TypeBuilder<T>& type)
    {
        type.Field("left", &Padding::left);
        type.Field("right", &Padding::right);
        type.Field("top", &Padding::top);
        type.Field("bottom", &Padding::bottom);
    }
};

// Overrides what a layout asks of an object, or takes it out of its parent's layout.
class LayoutElement : public Component {
public:
    float PreferredWidth() const { return m_PreferredWidth; }
    void SetPreferredWidth(float value) { AssignState(m_PreferredWidth, value); }
    float PreferredHeight() const { return m_PreferredHeight; }
    void SetPreferredHeight(float value) { AssignState(m_PreferredHeight, value); }
    bool IgnoreLayout() const { return m_IgnoreLayout; }
    void SetIgnoreLayout(bool value) { AssignState(m_IgnoreLayout, value); }

    template<typename T>
    static void Describe(TypeBuilder<T>& type)
    {
        type.Field("preferredWidth", &LayoutElement::m_PreferredWidth);
        type.Field("preferredHeight", &LayoutElement::m_PreferredHeight);
        type.Field("ignoreLayout", &LayoutElement::m_IgnoreLayout);
    }

private:
    // Zero is a size that can be asked for, so only a negative value can mean "not set". Each axis
    // is overridden on its own.
    float m_PreferredWidth { -1 };  // negative: not set
    float m_PreferredHeight { -1 };
    // Concerns the parent's group only: the preferred sizes above still count when the object
    // itself is measured.
    bool m_IgnoreLayout { false };
};

// Places its active children (those not ignoring layout) inside its rectangle. Children are put at the
// top-left anchors, as a layout owns their position.
class LayoutGroup : public Component {
public:
    Padding const& GetPadding() const { return m_Padding; }
    // Reports a change on each call, even with equal margins, as Padding declares no equality to
    // compare them with.
    void SetPadding(Padding padding)
    {
        m_Padding = padding;
        MarkStateChanged();
    }
    kALIGNMENT ChildAlignment() const { return m_ChildAlignment; }
    void SetChildAlignment(kALIGNMENT alignment) { AssignState(m_ChildAlignment, alignment); }

    // A constant answer, whether or not the group is enabled or has children.
    bool PlacesChildren() const override { return true; }

    // The size the group wants for its children as they are.
    virtual Vec2 PreferredSize() const = 0;
    // Sizes and places the children in the current rectangle.
    virtual void Arrange() = 0;

protected:
    // A derived group should take its children from here both for measuring and for arranging, or
    // the size it asks for will not match what it places.
    std::vector<RectTransform*> LayoutChildren() const;
    // Expects x and y to include the padding already, with y growing downwards. It overwrites the
    // child's anchors, size and position but reads and keeps its pivot.
    static void Place(RectTransform& child, float x, float y, float width, float height);

    // Derived groups call this first in their own Describe, so each carries the shared fields
    // beside its own.
    template<typename T>
    static void DescribeBase(TypeBuilder<T>& type)
    {
        type.Field("padding", &LayoutGroup::m_Padding);
        type.Field("childAlignment", &LayoutGroup::m_ChildAlignment);
    }

    Padding m_Padding;
    kALIGNMENT m_ChildAlignment { kALIGNMENT::UpperLeft };
};

// Children in a row (horizontal) or a column (vertical) with spacing between them.
class LinearLayoutGroup : public LayoutGroup {
public:
    explicit LinearLayoutGroup(bool vertical)
        : m_Vertical(vertical)
    {
    }

    float Spacing() const { return m_Spacing; }
    void SetSpacing(float spacing) { AssignState(m_Spacing, spacing); }
    // Whether the group sets a child's width and height from what its content prefers. Both flags
    // are stored before the single change report.
    void SetChildControl(bool width, bool height)
    {
        m_ChildControlWidth = width;
        m_ChildControlHeight = height;
        MarkStateChanged();
    }
    // Along the direction, leftover space is split evenly between the children's slots, and a
    // child grows into its slot only if that axis is controlled as well. Across it, the flag has
    // an effect only together with child control.
    void SetChildForceExpand(bool width, bool height)
    {
        m_ChildForceExpandWidth = width;
        m_ChildForceExpandHeight = height;
        MarkStateChanged();
    }

    Vec2 PreferredSize() const override;
    void Arrange() override;

    template<typename T>
    static void Describe(TypeBuilder<T>& type)
    {
        LayoutGroup::DescribeBase(type);
        type.Field("spacing", &LinearLayoutGroup::m_Spacing);
        type.Field("childControlWidth", &LinearLayoutGroup::m_ChildControlWidth);
        type.Field("childControlHeight", &LinearLayoutGroup::m_ChildControlHeight);
        type.Field("childForceExpandWidth", &LinearLayoutGroup::m_ChildForceExpandWidth);
        type.Field("childForceExpandHeight", &LinearLayoutGroup::m_ChildForceExpandHeight);
    }

private:
    // Serves both PreferredSize and Arrange, so a child is measured by the same rule in each.
    Vec2 ChildSize(RectTransform& child) const;

    // Set by the constructor and left out of Describe: the direction comes from the class, not
    // from a described field.
    bool m_Vertical;
    float m_Spacing { 0 };
    // With all four flags off, children keep their sizes and are only moved.
    bool m_ChildControlWidth { false };
    bool m_ChildControlHeight { false };
    bool m_ChildForceExpandWidth { false };
    bool m_ChildForceExpandHeight { false };
};

// Gives a row a type that needs no constructor argument. It inherits Describe, so rows and columns
// share their field names.
class HorizontalLayoutGroup : public LinearLayoutGroup {
public:
    HorizontalLayoutGroup()
        : LinearLayoutGroup(false)
    {
    }
};

// The column counterpart. Width and height settings keep their meaning here; what changes is which
// of them runs along the stacking direction.
class VerticalLayoutGroup : public LinearLayoutGroup {
public:
    VerticalLayoutGroup()
        : LinearLayoutGroup(true)
    {
    }
};

// Children in cells of one size, row by row from the top-left.
class GridLayoutGroup : public LayoutGroup {
public:
    // Decides where the number of columns comes from: the width available, the count itself, or
    // the child count divided by the wanted rows. Children fill row by row in all three modes.
    enum class kCONSTRAINT { Flexible = 0, FixedColumnCount = 1, FixedRowCount = 2 };

    Vec2 CellSize() const { return m_CellSize; }
    void SetCellSize(Vec2 size) { AssignState(m_CellSize, size); }
    Vec2 Spacing() const { return m_Spacing; }
    void SetSpacing(Vec2 spacing) { AssignState(m_Spacing, spacing); }
    // Sets mode and count together, with one change report. A count below 1 is stored as given but
    // treated as 1 when columns are worked out.
    void SetConstraint(kCONSTRAINT constraint, int count)
    {
        m_Constraint = constraint;
        m_ConstraintCount = count;
        MarkStateChanged();
    }
    kCONSTRAINT Constraint() const { return m_Constraint; }
    int ConstraintCount() const { return m_ConstraintCount; }

    Vec2 PreferredSize() const override;
    void Arrange() override;

    template<typename T>
    static void Describe(TypeBuilder<T>& type)
    {
        LayoutGroup::DescribeBase(type);
        type.Field("cellSize", &GridLayoutGroup::m_CellSize);
        type.Field("spacing", &GridLayoutGroup::m_Spacing);
        type.Field("constraint", &GridLayoutGroup::m_Constraint);
        type.Field("constraintCount", &GridLayoutGroup::m_ConstraintCount);
    }

private:
    // Arrange and PreferredSize both rely on this being at least 1.
    int Columns(int childCount, float innerWidth) const;

    Vec2 m_CellSize { 100, 100 };
    Vec2 m_Spacing {};
    kCONSTRAINT m_Constraint { kCONSTRAINT::Flexible };
    // Not used while the constraint is Flexible.
    int m_ConstraintCount { 2 };
};

// The unnamed argument only selects the overload by its type. An enumerator added to kCONSTRAINT
// needs its own entry here, as nothing derives the list.
constexpr auto EnumNameTable(GridLayoutGroup::kCONSTRAINT)
{
    using E = GridLayoutGroup::kCONSTRAINT;
    return std::to_array<EnumEntry<E>>({ { E::Flexible, "Flexible" }, { E::FixedColumnCount, "FixedColumnCount" }, { E::FixedRowCount, "FixedRowCount" } });
}

// Makes its object as big as its content wants (its layout group, or its graphic's preferred size).
class ContentSizeFitter : public Component {
public:
    // Chosen for each axis separately; Unconstrained leaves that axis at the size it has.
    enum class kFIT { Unconstrained = 0, PreferredSize = 1 };

    kFIT HorizontalFit() const { return m_HorizontalFit; }
    void SetHorizontalFit(kFIT fit) { AssignState(m_HorizontalFit, fit); }
    kFIT VerticalFit() const { return m_VerticalFit; }
    void SetVerticalFit(kFIT fit) { AssignState(m_VerticalFit, fit); }
    // Called after the fitter has sized an axis (0 width, 1 height), for fitters that limit the size.
    virtual void OnAxisFitted(RectTransform& rect, int axis) { (void)rect, (void)axis; }

    template<typename T>
    static void Describe(TypeBuilder<T>& type)
    {
        type.Field("horizontalFit", &ContentSizeFitter::m_HorizontalFit);
        type.Field("verticalFit", &ContentSizeFitter::m_VerticalFit);
    }

private:
    // Both axes start unconstrained, so a new fitter resizes nothing until one is set.
    kFIT m_HorizontalFit { kFIT::Unconstrained };
    kFIT m_VerticalFit { kFIT::Unconstrained };
};

// Has to be kept in step with kFIT by hand.
constexpr auto EnumNameTable(ContentSizeFitter::kFIT)
{
    using E = ContentSizeFitter::kFIT;
    return std::to_array<EnumEntry<E>>({ { E::Unconstrained, "Unconstrained" }, { E::PreferredSize, "PreferredSize" } });
}

}
