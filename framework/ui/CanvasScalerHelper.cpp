/*
 * On waking, sets the canvas scaler's width-or-height match once, from the current screen size and
 * the scaler's own reference resolution.
 */
#include "framework/ui/CanvasScalerHelper.h"

#include "engine/core/Screen.h"

float CanvasScalerHelper::MatchFor(engine::Vec2 screen, engine::Vec2 reference)
{
    if (screen.x <= 0 || reference.x <= 0)
        return kMATCH_WIDTH;
    // Against 1920 x 1080 (0.5625), a 2400 x 1080 screen gives 0.45 and matches height; equal
    // ratios match width.
    return screen.y / screen.x < reference.y / reference.x ? kMATCH_HEIGHT : kMATCH_WIDTH;
}

void CanvasScalerHelper::Awake()
{
    if (!m_CanvasScaler)
        m_CanvasScaler = engine::Ref<engine::CanvasScaler>(GetSceneObject().GetComponent<engine::CanvasScaler>());
    if (engine::CanvasScaler* scaler = m_CanvasScaler.Get())
        scaler->SetMatchWidthOrHeight(MatchFor(engine::Screen::Size(), scaler->ReferenceResolution()));
}
