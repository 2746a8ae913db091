/*
 * Places a UI rectangle by a named preset. SetAnchor writes the offset as the anchored position,
 * asks AnchorsOf for the preset's pair of corners and applies it when there is one.
 */
#include "framework/extension/RectTransformExtensions.h"

#include <optional>
#include <utility>

namespace {

using Anchors = std::pair<engine::Vec2, engine::Vec2>;

// Gives the minimum and maximum anchor as fractions of the parent, with x from left to right and y
// from bottom to top. Equal corners pin to a point, as TopLeft does at (0, 1); where they differ,
// the rectangle stretches on that axis, so HorStretchTop runs from (0, 1) to (1, 1).
std::optional<Anchors> AnchorsOf(AnchorPresets preset)
{
    switch (preset) {
    case AnchorPresets::TopLeft: return Anchors { { 0, 1 }, { 0, 1 } };
    case AnchorPresets::TopCenter: return Anchors { { 0.5f, 1 }, { 0.5f, 1 } };
    case AnchorPresets::TopRight: return Anchors { { 1, 1 }, { 1, 1 } };
    case AnchorPresets::MiddleLeft: return Anchors { { 0, 0.5f }, { 0, 0.5f } };
    case AnchorPresets::MiddleCenter: return Anchors { { 0.5f, 0.5f }, { 0.5f, 0.5f } };
    case AnchorPresets::MiddleRight: return Anchors { { 1, 0.5f }, { 1, 0.5f } };
    case AnchorPresets::BottomLeft: return Anchors { { 0, 0 }, { 0, 0 } };
    case AnchorPresets::BottonCenter: return Anchors { { 0.5f, 0 }, { 0.5f, 0 } };
    case AnchorPresets::BottomRight: return Anchors { { 1, 0 }, { 1, 0 } };
    case AnchorPresets::BottomStretch: return std::nullopt;
    case AnchorPresets::VertStretchLeft: return Anchors { { 0, 0 }, { 0, 1 } };
    case AnchorPresets::VertStretchRight: return Anchors { { 1, 0 }, { 1, 1 } };
    case AnchorPresets::VertStretchCenter: return Anchors { { 0.5f, 0 }, { 0.5f, 1 } };
    case AnchorPresets::HorStretchTop: return Anchors { { 0, 1 }, { 1, 1 } };
    case AnchorPresets::HorStretchMiddle: return Anchors { { 0, 0.5f }, { 1, 0.5f } };
    case AnchorPresets::HorStretchBottom: return Anchors { { 0, 0 }, { 1, 0 } };
    case AnchorPresets::StretchAll: return Anchors { { 0, 0 }, { 1, 1 } };
    }
    // Reached by a number cast to AnchorPresets that matches no member; the anchors then stay as
    // they are.
    return std::nullopt;
}

}

void RectTransformExtensions::SetAnchor(engine::RectTransform& source, AnchorPresets allign, int offsetX, int offsetY)
{
    source.SetAnchoredPosition({ static_cast<float>(offsetX), static_cast<float>(offsetY) });
    if (auto const anchors = AnchorsOf(allign)) {
        source.SetAnchorMin(anchors->first);
        source.SetAnchorMax(anchors->second);
    }
}
