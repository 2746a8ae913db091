/*
 * Converts between calendar dates and millisecond counts by way of the C library's tm. A tm holds
 * no fraction of a second, so nanoseconds travel beside it and are joined or split off at the
 * millisecond step. Going in, the date's kind picks the zone; coming out, the function called
 * picks it.
 */
#include "framework/extension/TimeExtension.h"

#include <chrono>
#include <cmath>
#include <ctime>

namespace Varnock {

namespace {

std::tm ToTm(DateTime const& date)
{
    std::tm tm {};
    tm.tm_year = date.year - 1900;
    tm.tm_mon = date.month - 1;
    tm.tm_mday = date.day;
    tm.tm_hour = date.hour;
    tm.tm_min = date.minute;
    tm.tm_sec = date.second;
    // A negative flag has mktime work out whether daylight saving applies on that date; a fixed 0
    // or 1 could shift local times by the saving.
    tm.tm_isdst = -1;
    return tm;
}

DateTime FromTm(std::tm const& tm, int nanosecond, DateTime::Kind kind)
{
    return { tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, nanosecond, kind };
}

// Whole seconds of the date taken as UTC wall-clock fields.
std::int64_t UtcSeconds(DateTime const& date)
{
    std::tm tm = ToTm(date);
    return static_cast<std::int64_t>(::timegm(&tm));
}

std::int64_t LocalSeconds(DateTime const& date)
{
    std::tm tm = ToTm(date);
    return static_cast<std::int64_t>(std::mktime(&tm));
}

std::int64_t RoundedMilliseconds(std::int64_t seconds, int nanosecond)
{
    // Rounding may carry into the next second: second 5 with 999,600,000 nanoseconds gives 5000 +
    // 1000 = 6000.
    return seconds * 1000 + static_cast<std::int64_t>(std::llround(nanosecond / 1e6));
}

void Split(std::int64_t milliseconds, std::time_t& seconds, int& nanosecond)
{
    std::int64_t whole = milliseconds / 1000;
    std::int64_t rest = milliseconds % 1000;
    // Division truncates toward zero, but the fraction must count forward from the second: -1 ms
    // gives whole 0 and rest -1, which become second -1 and 999,000,000 nanoseconds.
    if (rest < 0) {
        rest += 1000;
        --whole;
    }
    seconds = static_cast<std::time_t>(whole);
    nanosecond = static_cast<int>(rest * 1000000);
}

}

std::int64_t TimeExtension::ParseToEpoch(DateTime const& date)
{
    std::int64_t const seconds = date.kind == DateTime::Kind::Utc ? UtcSeconds(date) : LocalSeconds(date);
    return RoundedMilliseconds(seconds, date.nanosecond);
}

DateTime TimeExtension::ParseToLocalTime(std::int64_t milliseconds)
{
    std::time_t seconds;
    int nanosecond;
    Split(milliseconds, seconds, nanosecond);
    std::tm tm {};
    ::localtime_r(&seconds, &tm);
    return FromTm(tm, nanosecond, DateTime::Kind::Local);
}

DateTime TimeExtension::ParseToGMTTime(std::int64_t milliseconds)
{
    std::time_t seconds;
    int nanosecond;
    Split(milliseconds, seconds, nanosecond);
    std::tm tm {};
    ::gmtime_r(&seconds, &tm);
    return FromTm(tm, nanosecond, DateTime::Kind::Utc);
}

std::int64_t TimeExtension::ParseToLocalEpoch(DateTime const& date)
{
    DateTime local = date.kind == DateTime::Kind::Local ? date : ParseToLocalTime(ParseToEpoch(date));
    if (date.kind != DateTime::Kind::Local)
        local.nanosecond = date.nanosecond;
    // Reading the local wall-clock fields as if they were UTC keeps the zone offset in the result:
    // the epoch itself, seen at UTC+9, reads 09:00 and gives 32,400,000.
    return RoundedMilliseconds(UtcSeconds(local), local.nanosecond);
}

DateTime TimeExtension::UtcNow()
{
    auto const now = std::chrono::system_clock::now();
    auto const ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
    return ParseToGMTTime(ms);
}

}
