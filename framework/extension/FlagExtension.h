#pragma once

#include <bit>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <type_traits>

namespace Varnock {

// Bit operations on flag enumerations. Only signed underlying types take part; for an unsigned flag set
// the changes give the value back unchanged and Has answers false.
class FlagExtension {
public:
    // The number an enumeration member stands for, kept signed or, for a 32- or 64-bit unsigned underlying
    // type, unsigned.
    class Value {
    public:
        std::optional<std::int64_t> Signed;
        std::optional<std::uint64_t> Unsigned() const { return m_Unsigned; }

        // Throws std::invalid_argument for a value of a type that is not an enumeration.
        template<typename T>
        static Value Of(T value)
        {
            if constexpr (!std::is_enum_v<T>) {
                (void)value;
                throw std::invalid_argument("Value provided is not an enumerated type!");
            } else {
                using U = std::underlying_type_t<T>;
                Value result;
                if constexpr (std::is_same_v<U, std::uint64_t> || std::is_same_v<U, std::uint32_t>)
                    result.m_Unsigned = static_cast<std::uint64_t>(static_cast<U>(value));
                else
                    result.Signed = static_cast<std::int64_t>(static_cast<U>(value));
                return result;
            }
        }

    private:
        std::optional<std::uint64_t> m_Unsigned;
    };

    template<typename E>
        requires std::is_enum_v<E>
    static E Add(E value, E append)
    {
        if constexpr (IsSigned<E>())
            return FromBits<E>(Bits(value) | Bits(append));
        return value;
    }

    template<typename E>
        requires std::is_enum_v<E>
    static E Remove(E value, E remove)
    {
        if constexpr (IsSigned<E>())
            return FromBits<E>(Bits(value) & ~Bits(remove));
        return value;
    }

    template<typename E>
        requires std::is_enum_v<E>
    static E Inversion(E value, E inversion)
    {
        if constexpr (IsSigned<E>())
            return FromBits<E>(Bits(value) ^ Bits(inversion));
        return value;
    }

    // Every bit of check is set in value (a check without bits always holds).
    template<typename E>
        requires std::is_enum_v<E>
    static bool Has(E value, E check)
    {
        if constexpr (IsSigned<E>())
            return (Bits(value) & Bits(check)) == Bits(check);
        return false;
    }

    template<typename E>
        requires std::is_enum_v<E>
    static bool Missing(E value, E check) { return !Has(value, check); }

    // Index of the lowest set bit of check as a 32-bit number; -1 for 0, a negative check or all 31 bits.
    template<typename E>
        requires std::is_enum_v<E>
    static int GetShiftCount(E, E check)
    {
        auto const bits = static_cast<std::int32_t>(static_cast<std::int64_t>(static_cast<std::underlying_type_t<E>>(check)));
        if (bits <= 0 || bits == 2147483647)
            return -1;
        return std::countr_zero(static_cast<std::uint32_t>(bits));
    }

private:
    template<typename E>
    static constexpr bool IsSigned() { return std::is_signed_v<std::underlying_type_t<E>>; }

    template<typename E>
    static std::int64_t Bits(E value) { return static_cast<std::int64_t>(static_cast<std::underlying_type_t<E>>(value)); }

    template<typename E>
    static E FromBits(std::int64_t bits) { return static_cast<E>(static_cast<std::underlying_type_t<E>>(bits)); }
};

}
