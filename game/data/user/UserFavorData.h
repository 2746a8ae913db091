#pragma once

// Favor is worked out from the route each time it is asked for; this record is kept for the save format's
// sake and nothing stores it.
struct UserFavorData {
    int CHAR_INDEX { 0 };
    float FAVOR { 0 };

    bool operator==(UserFavorData const&) const = default;

    template<typename F>
    static void Fields(F& field)
    {
        field("CHAR_INDEX", &UserFavorData::CHAR_INDEX);
        field("FAVOR", &UserFavorData::FAVOR);
    }
};
