/*
 * Computes how far the screen's shape exceeds the design shape and takes that off the rectangle's
 * size delta. Awake finds the rectangle and trims it once; UpdateAnchors first restores the
 * parent's size.
 */
#include "framework/ui/Frame.h"

#include "engine/core/Screen.h"

#include <algorithm>

namespace {

constexpr engine::Vec2 kDESIGN { 1920, 1080 };

}

engine::Vec2 Frame::TrimFor(engine::Vec2 screen)
{
    if (screen.x <= 0 || screen.y <= 0)
        return {};
    float const tall = screen.y / kDESIGN.y;
    float const wide = screen.x / kDESIGN.x;
    // 1920 x 1440 gives 1.33 against 1, so the height loses 1920 / 1920 * 1440 - 1080 = 360.
    if (tall > wide)
        return { 0, std::max(0.f, kDESIGN.x / screen.x * screen.y - kDESIGN.y) };
    // 2400 x 1080 gives 1 against 1.25, so the width loses 2400 - 1920 = 480.
    if (tall < wide)
        return { std::max(0.f, kDESIGN.y / screen.y * screen.x - kDESIGN.x), 0 };
    return {};
}

void Frame::Awake()
{
    if (!m_RectTransform)
        m_RectTransform = engine::Ref<engine::RectTransform>(GetRectTransform());
    UpdateFrame();
}

void Frame::UpdateFrame()
{
    engine::RectTransform* rect = m_RectTransform.Get();
    if (!rect)
        return;
    engine::Vec2 const trim = TrimFor(engine::Screen::Size());
    engine::Vec2 const size = rect->SizeDelta();
    rect->SetSizeDelta({ size.x - trim.x, size.y - trim.y });
}

void Frame::UpdateAnchors()
{
    engine::RectTransform* rect = m_RectTransform.Get();
    engine::SceneObject* parent = rect ? GetSceneObject().Parent() : nullptr;
    engine::RectTransform* parentRect = parent ? parent->GetRectTransform() : nullptr;
    if (!parentRect)
        return;
    engine::Vec2 const before = rect->SizeDelta();
    engine::Rect const bounds = parentRect->GetRect();
    rect->SetSizeWithCurrentAnchors(0, bounds.width);
    rect->SetSizeWithCurrentAnchors(1, bounds.height);
    // UpdateFrame subtracts from whatever size is there, so it must follow a reset to the full
    // parent size.
    if (rect->SizeDelta() != before)
        UpdateFrame();
}
