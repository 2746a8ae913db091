#include "game/data/table/ChapterSeqData.h"

int ChapterSeqData::GetAffectionMax() const
{
    int sum = 0;
    for (auto const& entry : AFFECTION)
        sum += entry.QTY;
    return sum;
}
