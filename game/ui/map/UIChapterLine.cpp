/*
 * Picks one of four shapes for a connector and draws it between two points. Both UpdateUI forms
 * end in Draw, which classifies the points, shows the matching shape, hides the others and then
 * sizes it. The form taking indices reads both positions from the open map, so the nodes have to
 * be placed before it runs.
 */
#include "game/ui/map/UIChapterLine.h"

#include "game/constants/Constants.h"
#include "game/manager/DataManager.h"
#include "game/ui/map/UIChapterMap.h"

#include "framework/objectpool/PoolManager.h"
#include "framework/ui/UIInstanceManager.h"

#include <algorithm>
#include <cmath>

void UIChapterLine::UpdateUI(int currentIndex, int nextIndex, bool isSelect)
{
    // Without an open map both points stay at the origin and the shape is drawn with zero length.
    engine::Vec2 start {};
    engine::Vec2 end {};
    if (UIChapterMap* map = UIInstanceManager::Instance().GetObject<UIChapterMap>()) {
        start = map->GetSlotPosition(currentIndex);
        end = map->GetSlotPosition(nextIndex);
    }
    bool const isLeftAligned = std::ranges::find(Constants::kLINE_LEFT_ALIGNED, nextIndex) != Constants::kLINE_LEFT_ALIGNED.end();
    Draw(start, end, isLeftAligned, DataManager::Instance().IsIncludeCurrentRoute(currentIndex, nextIndex, isSelect));
}

void UIChapterLine::UpdateUI(engine::Vec2 startPos, engine::Vec2 endPos, bool isActive)
{
    Draw(startPos, endPos, false, isActive);
}

void UIChapterLine::Draw(engine::Vec2 startPos, engine::Vec2 endPos, bool isLeftAligned, bool isActive)
{
    // Set before ActiveShow, which compares each shape's type with it.
    m_Type = GetType(startPos, endPos);
    ActiveShow();
    // A None line also gets here and sizes the horizontal shape, though ActiveShow has left it
    // hidden.
    if (IChapterLineStrategy* shape = GetStrategy(m_Type)) {
        shape->UpdateLine(startPos, endPos, isLeftAligned);
        shape->UpdateActive(isActive);
    }
    if (engine::Canvas* canvas = m_Canvas.Get())
        canvas->SetSortingOrder(isActive ? kORDER_ACTIVE : kORDER_UNACTIVE);
}

UIChapterLine::kTYPE UIChapterLine::GetType(engine::Vec2 start, engine::Vec2 end)
{
    // Tested before the tolerance, so a target even slightly to the left, say x 99 from 100, gives
    // None and not Vertical.
    if (start.x > end.x)
        return kTYPE::None;
    if (std::abs(start.x - end.x) < kSTRAIGHT_TOLERANCE)
        return kTYPE::Vertical;
    // Positive when the target is lower, as y grows upwards: from -100 to -300, d is 200, a
    // DownCurve if the tolerance is smaller than that.
    float const d = start.y - end.y;
    if (d > kSTRAIGHT_TOLERANCE)
        return kTYPE::DownCurve;
    if (d < -kSTRAIGHT_TOLERANCE)
        return kTYPE::UpCurve;
    return kTYPE::Horizontal;
}

void UIChapterLine::ActiveShow()
{
    // None and Horizontal share one shape: walked in declaration order, a None line ends with it hidden.
    for (kTYPE const type : { kTYPE::None, kTYPE::Vertical, kTYPE::Horizontal, kTYPE::UpCurve, kTYPE::DownCurve }) {
        IChapterLineStrategy* shape = GetStrategy(type);
        if (!shape)
            continue;
        if (type == m_Type)
            shape->Show();
        else
            shape->Hide();
    }
}

IChapterLineStrategy* UIChapterLine::GetStrategy(kTYPE type) const
{
    switch (type) {
    case kTYPE::Vertical:
        return m_LineOfVertical.Get();
    case kTYPE::UpCurve:
        return m_LineOfUpCurve.Get();
    case kTYPE::DownCurve:
        return m_LineOfDownCurve.Get();
    case kTYPE::Horizontal:
    case kTYPE::None:
        break;
    }
    // Null when the template leaves the shape unset, which is why Draw and ActiveShow test the
    // result.
    return m_LineOfHorizontal.Get();
}

void UIChapterLine::DisposeObject()
{
    Varnock::PoolManager::Instance().Push<UIChapterLine>(this);
}
