#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

namespace engine {

template<typename E>
struct EnumEntry {
    E value;
    std::string_view name;
};

// An enumeration takes part in name lookups by declaring, next to itself, a function found by
// argument-dependent lookup:
//
//     constexpr auto EnumNameTable(kTAG) { return std::to_array<engine::EnumEntry<kTAG>>({ ... }); }
//
// The table lists the members in declaration order.
template<typename E>
concept NamedEnum = std::is_enum_v<E> && requires(E e) {
    { EnumNameTable(e) };
};

template<NamedEnum E>
constexpr auto EnumTable()
{
    return EnumNameTable(E {});
}

template<NamedEnum E>
inline constexpr auto kEnumTable = EnumNameTable(E {});

template<NamedEnum E>
constexpr std::span<EnumEntry<E> const> EnumMembers()
{
    return std::span<EnumEntry<E> const>(kEnumTable<E>.data(), kEnumTable<E>.size());
}

// The member name of a value, or an empty view when the value is not a declared member.
template<NamedEnum E>
constexpr std::string_view EnumName(E value)
{
    for (auto const& entry : EnumMembers<E>())
        if (entry.value == value)
            return entry.name;
    return {};
}

// Member name, or the number as text for an undeclared value, so that one still makes a distinct key
// and a readable log line.
template<NamedEnum E>
std::string EnumToString(E value)
{
    auto const name = EnumName(value);
    if (!name.empty())
        return std::string(name);
    return std::to_string(static_cast<std::int64_t>(value));
}

template<NamedEnum E>
constexpr std::optional<E> EnumParse(std::string_view name)
{
    for (auto const& entry : EnumMembers<E>())
        if (entry.name == name)
            return entry.value;
    return std::nullopt;
}

template<NamedEnum E>
constexpr bool EnumIsDefined(E value)
{
    for (auto const& entry : EnumMembers<E>())
        if (entry.value == value)
            return true;
    return false;
}

template<NamedEnum E>
constexpr std::int64_t EnumRaw(E value)
{
    return static_cast<std::int64_t>(static_cast<std::underlying_type_t<E>>(value));
}

}
