/*
 * Sizes and rewinds the content of scroll views. The three sizing methods let UtilManager work out
 * the size from the cells and the layout settings, then write it through SetSize. Nothing is kept
 * between calls, so a caller must size again when the cells change.
 */
#include "framework/extension/ScrollRectExtension.h"

#include "framework/util/UtilManager.h"

#include "engine/core/Transform.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/ScrollRect.h"

namespace Varnock {

namespace {

// Axis 0 is the width and axis 1 the height.
void SetSize(engine::RectTransform& content, engine::Vec2 size)
{
    content.SetSizeWithCurrentAnchors(0, size.x);
    content.SetSizeWithCurrentAnchors(1, size.y);
}

}

void ScrollRectExtension::ResetScroll(engine::ScrollRect& scroll)
{
    if (engine::RectTransform* content = scroll.Content())
        content->SetLocalPosition({ 0, 0, 0 });
}

void ScrollRectExtension::SetContentSizeHorizontalScroll(engine::ScrollRect& scroll, engine::HorizontalLayoutGroup const& layout,
    float cellWidthSum, int cellCount)
{
    engine::RectTransform* content = scroll.Content();
    if (!content)
        return;
    // The list grows sideways, so the content's present height is handed in as the measure across
    // it.
    SetSize(*content, UtilManager::GetHorizontalScrollConstentSize(cellWidthSum, cellCount, layout.Spacing(),
                          UtilManager::ToPadding(layout.GetPadding()), content->GetRect().height));
}

void ScrollRectExtension::SetContentSizeVeticalScroll(engine::ScrollRect& scroll, engine::VerticalLayoutGroup const& layout,
    float cellheightSum, int cellCount)
{
    engine::RectTransform* content = scroll.Content();
    if (!content)
        return;
    // The axes are swapped here: cell heights are summed and the present width is handed in.
    SetSize(*content, UtilManager::GetVerticalScrollConstentSize(cellheightSum, cellCount, layout.Spacing(),
                          UtilManager::ToPadding(layout.GetPadding()), content->GetRect().width));
}

void ScrollRectExtension::SetContentSizeGridScroll(engine::ScrollRect& scroll, engine::GridLayoutGroup const& grid, int cellCount)
{
    if (engine::RectTransform* content = scroll.Content())
        SetSize(*content, UtilManager::GetGridScrollContentSize(grid, cellCount));
}

}
