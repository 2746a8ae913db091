/*
 * Tells whether one of an album row's tags carries the given character code.
 */
#include "game/data/table/AlbumData.h"

#include <algorithm>

bool AlbumData::IsTagged(int charCode) const
{
    return std::any_of(TAP.begin(), TAP.end(), [&](CharCodeData const& tag) { return tag.CHAR_CODE == charCode; });
}
