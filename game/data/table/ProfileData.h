#pragma once

#include "game/data/table/IndexData.h"

#include <string>
#include <vector>

// A character's album profile: picture and the text ids of its facts.
struct ProfileData {
    int CHAR_CODE { 0 };
    std::string IMAGE_NAME;
    std::vector<IndexData> ARTICLE;

    template<typename F>
    static void Fields(F& field)
    {
        field("CHAR_CODE", &ProfileData::CHAR_CODE);
        field("IMAGE_NAME", &ProfileData::IMAGE_NAME);
        field("ARTICLE", &ProfileData::ARTICLE);
    }
};
