#pragma once

#include "engine/core/EnumNames.h"

#include <optional>
#include <string_view>

namespace engine {

// A value of any named enumeration, as screens pass notices to one another. The receiver converts it to
// its own enumeration by member name, so two enumerations that share a member name understand each other.
class EnumValue {
public:
    EnumValue() = default;

    template<NamedEnum E>
    EnumValue(E value)
        : m_Type(TypeKey<E>())
        , m_Raw(EnumRaw(value))
        , m_Name(EnumName(value))
    {
    }

    bool IsEmpty() const { return m_Type == nullptr; }
    std::int64_t Raw() const { return m_Raw; }
    std::string_view Name() const { return m_Name; }

    template<NamedEnum E>
    bool Is() const { return m_Type == TypeKey<E>(); }

    // The member of E with the same name, or nothing when E declares no such member.
    template<NamedEnum E>
    std::optional<E> As() const
    {
        if (m_Name.empty())
            return std::nullopt;
        return EnumParse<E>(m_Name);
    }

    bool operator==(EnumValue const& other) const { return m_Type == other.m_Type && m_Raw == other.m_Raw; }

private:
    template<typename E>
    static void const* TypeKey()
    {
        static char const key = 0;
        return &key;
    }

    void const* m_Type { nullptr };
    std::int64_t m_Raw { 0 };
    std::string_view m_Name;
};

}
