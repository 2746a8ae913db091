#include "game/data/table/ChapterSeqData.h"

#include <algorithm>
#include <cstdint>
#include <limits>

int ChapterSeqData::GetAffectionMax() const
{
    // Quantities come from downloaded tables: summed wide (no int64 overflow from int entries), the total
    // saturates at the ends of int instead of wrapping around.
    std::int64_t sum = 0;
    for (auto const& entry : AFFECTION)
        sum += entry.QTY;
    return static_cast<int>(std::clamp<std::int64_t>(sum, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}
