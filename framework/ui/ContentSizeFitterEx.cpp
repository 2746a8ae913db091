/*
 * Clamps the rectangle along the one axis just fitted, reading its current size back first.
 */
#include "framework/ui/ContentSizeFitterEx.h"

#include "engine/core/Transform.h"

#include <algorithm>

void ContentSizeFitterEx::OnAxisFitted(engine::RectTransform& rect, int axis)
{
    float const low = axis == 0 ? sizeMin.x : sizeMin.y;
    float const high = axis == 0 ? sizeMax.x : sizeMax.y;
    engine::Vec2 const size = rect.GetRect().Size();
    float const current = axis == 0 ? size.x : size.y;
    // The maximum wins over a minimum authored above it.
    float const limited = std::min(std::max(current, low), high);
    // Written only on a change: under the default maximum a width of 2500 becomes 1920, while 800
    // is left untouched.
    if (limited != current)
        rect.SetSizeWithCurrentAnchors(axis, limited);
}
