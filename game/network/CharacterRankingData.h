#pragma once

#include <cstdint>

// One entry of the characters' popularity ranking, as the backend's "ranking" function lists it.
struct CharacterRankingData {
    int CHAR_CODE { 0 };
    // 1-based place.
    int RANK { 0 };
    std::int64_t VOTE_COUNT { 0 };

    bool operator==(CharacterRankingData const&) const = default;

    template<typename F>
    static void Fields(F& field)
    {
        field("CHAR_CODE", &CharacterRankingData::CHAR_CODE);
        field("RANK", &CharacterRankingData::RANK);
        field("VOTE_COUNT", &CharacterRankingData::VOTE_COUNT);
    }
};
