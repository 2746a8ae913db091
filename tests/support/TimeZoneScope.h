#pragma once

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

namespace testing_support {

// The TZ variable of the test process set for one scope, and put back afterwards.
class TimeZoneScope {
public:
    explicit TimeZoneScope(char const* zone)
    {
        if (char const* old = std::getenv("TZ"))
            m_Old = old;
        ::setenv("TZ", zone, 1);
        ::tzset();
    }
    ~TimeZoneScope()
    {
        if (m_Old)
            ::setenv("TZ", m_Old->c_str(), 1);
        else
            ::unsetenv("TZ");
        ::tzset();
    }
    TimeZoneScope(TimeZoneScope const&) = delete;
    TimeZoneScope& operator=(TimeZoneScope const&) = delete;

private:
    std::optional<std::string> m_Old;
};

}
