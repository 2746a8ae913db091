#pragma once

#include <cstdint>

namespace Varnock {

// A calendar date and time as the game's code handles it, with the zone it is read in.
struct DateTime {
    enum class Kind { Unspecified, Utc, Local };

    int year { 1970 };
    int month { 1 };
    int day { 1 };
    int hour { 0 };
    int minute { 0 };
    int second { 0 };
    int nanosecond { 0 };
    Kind kind { Kind::Unspecified };

    bool operator==(DateTime const&) const = default;
};

// Times are milliseconds since 1970-01-01 00:00:00 UTC in 64 bits; 0 means never. Local dates use the
// device's time zone.
class TimeExtension {
public:
    // The date converted to UTC (local and unspecified dates are local time), rounded to the millisecond.
    static std::int64_t ParseToEpoch(DateTime const& date);
    static DateTime ParseToLocalTime(std::int64_t milliseconds);
    static DateTime ParseToGMTTime(std::int64_t milliseconds);
    // Milliseconds from the epoch to the date's local wall-clock reading (so the zone offset is included).
    static std::int64_t ParseToLocalEpoch(DateTime const& date);

    static DateTime UtcNow();
};

}
