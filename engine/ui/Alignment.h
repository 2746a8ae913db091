#pragma once

#include "engine/core/EnumNames.h"
#include "engine/core/Math.h"

#include <array>

namespace engine {

// A place in a rectangle's nine-cell grid, for text and for children of a layout group.
enum class kALIGNMENT { UpperLeft = 0, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };

constexpr auto EnumNameTable(kALIGNMENT)
{
    using E = kALIGNMENT;
    return std::to_array<EnumEntry<E>>({ { E::UpperLeft, "UpperLeft" }, { E::UpperCenter, "UpperCenter" }, { E::UpperRight, "UpperRight" },
        { E::MiddleLeft, "MiddleLeft" }, { E::MiddleCenter, "MiddleCenter" }, { E::MiddleRight, "MiddleRight" }, { E::LowerLeft, "LowerLeft" },
        { E::LowerCenter, "LowerCenter" }, { E::LowerRight, "LowerRight" } });
}

// 0 left / 0.5 centre / 1 right, and 0 top / 0.5 middle / 1 bottom.
constexpr Vec2 AlignmentFraction(kALIGNMENT alignment)
{
    int const value = static_cast<int>(alignment);
    return { static_cast<float>(value % 3) * 0.5f, static_cast<float>(value / 3) * 0.5f };
}

}
