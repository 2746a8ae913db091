/*
 * A save record that pairs an achievement's row id with the time it was earned; Fields names each
 * member for a visitor, and those names are the record's JSON keys.
 */
#pragma once

#include <cstdint>
#include <string>
#include <utility>

struct UserAchievementData {
    // The achievement row id.
    std::string INDEX;
    // When it was achieved, milliseconds since 1970-01-01 UTC.
    std::int64_t CLEAR_DT { 0 };

    UserAchievementData() = default;
    UserAchievementData(std::string index, std::int64_t clearDt)
        : INDEX(std::move(index))
        , CLEAR_DT(clearDt)
    {
    }

    bool operator==(UserAchievementData const&) const = default;

    template<typename F>
    static void Fields(F& field)
    {
        field("INDEX", &UserAchievementData::INDEX);
        field("CLEAR_DT", &UserAchievementData::CLEAR_DT);
    }
};
