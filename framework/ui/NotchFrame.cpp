/*
 * Shifts and resizes a rectangle by the screen's cut-outs. Awake finds the rectangle, and
 * ApplyNotch then asks CacluateNotchOffset for the sum over the chosen sides, each measured by
 * GetNotch. The result is applied relative to the current size and position, so every further call
 * applies it again.
 */
#include "framework/ui/NotchFrame.h"

#include "framework/extension/FlagExtension.h"
#include "framework/object/SUI.h"
#include "framework/ui/CanvasManager.h"
#include "framework/ui/SafeArea.h"

#include "engine/core/Screen.h"
#include "engine/ui/Canvas.h"

void NotchFrame::Awake()
{
    // A reference that is already set is kept, so the frame can act on another object's rectangle.
    if (!m_RectTransform)
        m_RectTransform = engine::Ref<engine::RectTransform>(GetRectTransform());
}

bool NotchFrame::HasDirection(kNOTCH_DIRECTION direction) const { return Varnock::FlagExtension::Has(m_NotchDirection, direction); }

bool NotchFrame::HasProperty(kPROPERTY property) const { return Varnock::FlagExtension::Has(m_EditProperty, property); }

float NotchFrame::GetNotch(kNOTCH_DIRECTION direction) const
{
    engine::Vec2 const screen = engine::Screen::Size();
    engine::Rect const safe = Varnock::SafeArea::Current();
    // On a 2400 x 1080 screen with a safe area at x 90 and 2250 wide, the left cut-out is 90
    // pixels and the right one 2400 - 2250 - 90 = 60.
    float pixels = 0;
    switch (direction) {
    case kNOTCH_DIRECTION::Top:
        pixels = screen.y - safe.height - safe.y;
        break;
    case kNOTCH_DIRECTION::Bottom:
        pixels = safe.y;
        break;
    case kNOTCH_DIRECTION::Right:
        pixels = screen.x - safe.width - safe.x;
        break;
    // Covers Left, and any value that is not a single named side.
    default:
        pixels = safe.x;
        break;
    }
    engine::Canvas const* canvas = Varnock::CanvasManager::Instance().GetCanvas(m_CanvasTag);
    // Without a canvas or a positive factor, one pixel counts as one unit. With a factor of 1.5,
    // 90 pixels become 60 units.
    float const scale = canvas && canvas->ScaleFactor() > 0 ? canvas->ScaleFactor() : 1.f;
    return pixels / scale;
}

NotchFrame::Offsets NotchFrame::CacluateNotchOffset() const
{
    Offsets offsets;
    engine::RectTransform const* rect = m_RectTransform.Get();
    if (!rect)
        return offsets;
    engine::Vec2 const pivot = rect->Pivot();
    if (HasDirection(kNOTCH_DIRECTION::Top)) {
        float const n = GetNotch(kNOTCH_DIRECTION::Top);
        offsets.size.y -= n;
        // The pivot's share of the lost height: with n = 60 and a pivot of 0.5 the centre drops by
        // 30, which leaves the lower edge in place.
        offsets.position.y -= n * pivot.y;
    }
    if (HasDirection(kNOTCH_DIRECTION::Bottom)) {
        float const n = GetNotch(kNOTCH_DIRECTION::Bottom);
        offsets.size.y -= n;
        offsets.position.y += n * pivot.y;
    }
    if (HasDirection(kNOTCH_DIRECTION::Right)) {
        float const n = GetNotch(kNOTCH_DIRECTION::Right);
        offsets.size.x -= n;
        offsets.position.x -= n * pivot.x;
    }
    if (HasDirection(kNOTCH_DIRECTION::Left)) {
        float const n = GetNotch(kNOTCH_DIRECTION::Left);
        offsets.size.x -= n;
        offsets.position.x += n * pivot.x;
    }
    // Sides add up: left 90 and right 60 with a centred pivot give a width of -150 and a shift of
    // -30 + 45 = 15. A rectangle from 0 to 2400 then spans 90 to 2340.
    return offsets;
}

void NotchFrame::ApplyNotch()
{
    engine::RectTransform* rect = m_RectTransform.Get();
    if (!rect)
        return;
    Offsets const o = CacluateNotchOffset();
    engine::Vec2 const pivot = rect->Pivot();
    // Size and position are both read before the first write, so the shift starts from where the
    // rectangle stood before the resize.
    engine::Vec2 const size = rect->SizeDelta();
    engine::Vec3 const position = rect->LocalPosition();
    bool const movePosition = HasProperty(kPROPERTY::Position);
    bool const resize = HasProperty(kPROPERTY::RectSize);
    // The default case, since m_EditProperty starts at 6, which is 2 | 4.
    if (movePosition && resize) {
        rect->SetSizeDelta({ size.x + o.size.x, size.y + o.size.y });
        rect->SetLocalPosition({ position.x + o.position.x, position.y + o.position.y, position.z + o.position.z });
    } else if (movePosition) {
        rect->SetLocalPosition({ position.x + o.position.x - o.size.x * (1 - pivot.x), position.y + o.position.y - o.size.y * (1 - pivot.y),
            position.z + o.position.z });
    } else if (resize) {
        rect->SetSizeDelta({ size.x - o.size.x, size.y - o.size.y });
    }
}
