#pragma once

#include "engine/core/EnumNames.h"
#include "engine/core/Transform.h"

#include <array>
#include <cstdint>

// Where a rectangle is anchored in its parent. The names are the ones screens and tools already use.
enum class AnchorPresets : std::int32_t {
    TopLeft = 0,
    TopCenter = 1,
    TopRight = 2,
    MiddleLeft = 3,
    MiddleCenter = 4,
    MiddleRight = 5,
    BottomLeft = 6,
    BottonCenter = 7,
    BottomRight = 8,
    BottomStretch = 9,
    VertStretchLeft = 10,
    VertStretchRight = 11,
    VertStretchCenter = 12,
    HorStretchTop = 13,
    HorStretchMiddle = 14,
    HorStretchBottom = 15,
    StretchAll = 16,
};

constexpr auto EnumNameTable(AnchorPresets)
{
    using E = AnchorPresets;
    return std::to_array<engine::EnumEntry<E>>({ { E::TopLeft, "TopLeft" }, { E::TopCenter, "TopCenter" }, { E::TopRight, "TopRight" },
        { E::MiddleLeft, "MiddleLeft" }, { E::MiddleCenter, "MiddleCenter" }, { E::MiddleRight, "MiddleRight" },
        { E::BottomLeft, "BottomLeft" }, { E::BottonCenter, "BottonCenter" }, { E::BottomRight, "BottomRight" },
        { E::BottomStretch, "BottomStretch" }, { E::VertStretchLeft, "VertStretchLeft" }, { E::VertStretchRight, "VertStretchRight" },
        { E::VertStretchCenter, "VertStretchCenter" }, { E::HorStretchTop, "HorStretchTop" }, { E::HorStretchMiddle, "HorStretchMiddle" },
        { E::HorStretchBottom, "HorStretchBottom" }, { E::StretchAll, "StretchAll" } });
}

class RectTransformExtensions {
public:
    // Puts the rectangle at (offsetX, offsetY) from the preset's anchors. BottomStretch keeps the anchors.
    static void SetAnchor(engine::RectTransform& source, AnchorPresets allign, int offsetX = 0, int offsetY = 0);
};
