// A story table of the scripts pack, read into its rows the way the game reads it. The first byte of an
// input picks the table; the rest is the table's JSON.
#include "FuzzSupport.h"

#include "game/data/table/AchieveData.h"
#include "game/data/table/AlbumData.h"
#include "game/data/table/ChapterIndividualSeqData.h"
#include "game/data/table/ChapterSeqData.h"
#include "game/data/table/ChatScriptData.h"
#include "game/data/table/ObjectData.h"
#include "game/data/table/ProfileData.h"
#include "game/data/table/RankingData.h"
#include "game/data/table/SelectData.h"

#include "engine/storage/JsonRecord.h"

namespace {

// Parses the text as rows of T and hands each to use, which is there to run the row's own
// calculations; their results are dropped.
template<engine::JsonRecord T, typename Use>
void Read(std::string_view text, Use use)
{
    // The loop binds to a member of the temporary result, which keeps that result alive until the
    // last row.
    for (auto const& row : engine::ParseRecordArray<T>(text).records)
        use(row);
}

}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzing::QuietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    // Without a first byte there is no table to pick, and size - 1 below would wrap around.
    if (size == 0)
        return 0;
    std::string_view const text = fuzzing::AsText(data + 1, size - 1);
    // The remainder gives every byte a table: 10 picks case 1. The divisor must equal the number
    // of cases, and reordering them changes which table a stored input reaches.
    switch (data[0] % 9) {
    case 0: Read<ChapterSeqData>(text, [](ChapterSeqData const& row) { row.GetAffectionMax(); }); break;
    case 1: Read<ChapterIndividualSeqData>(text, [](auto const&) {}); break;
    case 2: Read<SelectData>(text, [](auto const&) {}); break;
    case 3: Read<ObjectData>(text, [](ObjectData const& row) { row.GetRequiredSearchCount(); }); break;
    case 4: Read<AlbumData>(text, [](AlbumData const& row) { row.IsTagged(2); }); break;
    case 5: Read<AchieveData>(text, [](auto const&) {}); break;
    case 6: Read<RankingData>(text, [](auto const&) {}); break;
    case 7: Read<ProfileData>(text, [](auto const&) {}); break;
    case 8: Read<ChatScriptData>(text, [](auto const&) {}); break;
    }
    return 0;
}
