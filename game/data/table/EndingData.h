/*
 * Describes an ending as a plain row and supplies the text names of its kinds.
 */
#pragma once

#include "engine/core/EnumNames.h"

#include <array>

// An ending node (INDEX is its episode) and what follows it.
struct EndingData {
    enum class kTYPE : int { None = 0, Hidden = 1, Bad = 2, Good = 3 };

    int INDEX { 0 };
    kTYPE TYPE { kTYPE::None };
    int STRING_INDEX { 0 };
    bool IS_CREDITS { false };

    template<typename F>
    static void Fields(F& field)
    {
        field("INDEX", &EndingData::INDEX);
        field("TYPE", &EndingData::TYPE);
        field("STRING_INDEX", &EndingData::STRING_INDEX);
        field("IS_CREDITS", &EndingData::IS_CREDITS);
    }
};

// The unnamed argument only picks the overload by enum type; its value is ignored.
constexpr auto EnumNameTable(EndingData::kTYPE)
{
    using E = EndingData::kTYPE;
    // A new enumerator needs its own entry here; std::to_array takes the length from the list.
    return std::to_array<engine::EnumEntry<E>>({ { E::None, "None" }, { E::Hidden, "Hidden" }, { E::Bad, "Bad" }, { E::Good, "Good" } });
}
