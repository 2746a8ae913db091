#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

namespace engine {

// One argument of a composite format: a number or a text.
class FormatArg {
public:
    FormatArg(bool value) : m_Value(std::string(value ? "True" : "False")) { }
    template<typename T>
        requires(std::is_integral_v<T> && !std::is_same_v<T, bool> && std::is_signed_v<T>)
    FormatArg(T value) : m_Value(static_cast<std::int64_t>(value)) { }
    template<typename T>
        requires(std::is_integral_v<T> && !std::is_same_v<T, bool> && std::is_unsigned_v<T>)
    FormatArg(T value) : m_Value(static_cast<std::uint64_t>(value)) { }
    // A float keeps the digits it shows as a float: 0.1f formats as 0.1, not 0.10000000149011612.
    FormatArg(float value);
    FormatArg(double value) : m_Value(value) { }
    FormatArg(long double value) : m_Value(static_cast<double>(value)) { }
    FormatArg(std::string_view value) : m_Value(std::string(value)) { }
    FormatArg(char const* value) : m_Value(std::string(value ? value : "")) { }
    FormatArg(std::string const& value) : m_Value(value) { }

    using Value = std::variant<std::int64_t, std::uint64_t, double, std::string>;
    Value const& Get() const { return m_Value; }

private:
    Value m_Value;
};

// Composite formatting of the texts in the game's tables: "{0}", "{1:D2}", "{0:00}", "{0:N0}", "{0:0.00}",
// "{0,-6}", "{{" and "}}", always in the invariant culture. The patterns come from downloaded tables, so
// nothing here throws: a brace that does not open a valid item, an index without an argument or an
// unknown format is written out as it stands.
class TextFormat {
public:
    static std::string Format(std::string_view pattern, std::initializer_list<FormatArg> args);

    template<typename... Args>
    static std::string Format(std::string_view pattern, Args const&... args)
    {
        return Format(pattern, { FormatArg(args)... });
    }

    // One value with its format (the part after the colon).
    static std::string FormatValue(FormatArg const& arg, std::string_view spec);
};

}
