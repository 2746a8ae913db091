#pragma once

// One code in a table list: an episode, character or item, by context.
struct IndexData {
    int INDEX { 0 };

    template<typename F>
    static void Fields(F& field)
    {
        field("INDEX", &IndexData::INDEX);
    }
};
