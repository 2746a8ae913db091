#pragma once

#include "engine/core/EnumNames.h"
#include "engine/core/EnumValue.h"
#include "engine/core/TypeName.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace Varnock {

// Operations on named enumerations: membership, cycling, and the conversion by member name through which
// screens understand each other's notices.
class EnumExtension {
public:
    template<engine::NamedEnum T>
    static bool IsDefined(T value) { return engine::EnumIsDefined(value); }

    template<engine::NamedEnum T>
    static bool IsDefined(int value) { return engine::EnumIsDefined(static_cast<T>(value)); }

    // The member after value in order of value, wrapping from the last to the first; an undeclared value
    // gives the first member.
    template<engine::NamedEnum T>
    static T Next(T value)
    {
        std::vector<T> values;
        for (auto const& entry : engine::EnumMembers<T>())
            values.push_back(entry.value);
        std::stable_sort(values.begin(), values.end(), [](T a, T b) { return engine::EnumRaw(a) < engine::EnumRaw(b); });
        values.erase(std::unique(values.begin(), values.end()), values.end());
        auto it = std::find(values.begin(), values.end(), value);
        if (it == values.end() || std::next(it) == values.end())
            return values.front();
        return *std::next(it);
    }

    // The member of T named like value's member (an unnamed value by its number). Sending a notice that
    // the receiver does not declare is a programming error.
    template<engine::NamedEnum T>
    static T Parse(engine::EnumValue const& value)
    {
        if (value.Name().empty())
            return static_cast<T>(value.Raw());
        if (auto parsed = engine::EnumParse<T>(value.Name()))
            return *parsed;
        throw std::invalid_argument("'" + std::string(value.Name()) + "' is not a member of " + engine::TypeName<T>());
    }

    template<engine::NamedEnum T>
    static T Parse(int value) { return static_cast<T>(value); }

    // The member named text (case-sensitive), or a number written as text; nothing otherwise.
    template<engine::NamedEnum T>
    static std::optional<T> Parse(std::string_view text)
    {
        if (auto parsed = engine::EnumParse<T>(text))
            return parsed;
        std::int64_t number = 0;
        auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
        if (text.empty() || error != std::errc() || end != text.data() + text.size())
            return std::nullopt;
        return static_cast<T>(number);
    }
};

}
