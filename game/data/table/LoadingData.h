#pragma once

// A loading tip of the download screen (a local text id).
struct LoadingData {
    int INDEX { 0 };
    int STRING_INDEX { 0 };

    template<typename F>
    static void Fields(F& field)
    {
        field("INDEX", &LoadingData::INDEX);
        field("STRING_INDEX", &LoadingData::STRING_INDEX);
    }
};
