/*
 * Gives a fixed set of extra languages an enum and a compile-time table that pairs each member
 * with its name. The enum and the table are separate lists that have to be kept in step by hand: a
 * new language needs a member in one and an entry in the other.
 */
#pragma once

#include "engine/core/EnumNames.h"

#include <array>

namespace Varnock {

// A supported language that the device's language list has no member for; its member name is the
// language's name everywhere (stored choice, font table, text column).
struct UnknownLanguageData {
    // Values run without gaps from 0 to 36 in alphabetical order. They are written out, so
    // inserting a language does not silently renumber those after it.
    enum class kLANGUAGE : int {
        Albanian = 0, Amharic = 1, Armenian = 2, Assamese = 3, Azerbaijani = 4, Bangla = 5, Bosnian = 6,
        Croatian = 7, Filipino = 8, Galician = 9, Hausa = 10, Hawaiian = 11, Hindi = 12, Irish = 13,
        Kalaallisut = 14, Kazakh = 15, Khmer = 16, Kyrgyz = 17, Macedonian = 18, Malay = 19, Mongolian = 20,
        Nepali = 21, Oromo = 22, Pashto = 23, Persian = 24, Romansh = 25, Serbian = 26, Sinhala = 27,
        Somali = 28, Tagalog = 29, Tibetan = 30, Tigrinya = 31, Turkmen = 32, Urdu = 33, Uzbek = 34,
        Welsh = 35, Yoruba = 36,
    };

    // Zero is a real language here, so a default-constructed value reads as Albanian and cannot
    // stand for "none chosen".
    kLANGUAGE m_Language { kLANGUAGE::Albanian };
};

// The unnamed parameter serves only to select this overload by enum type; its value is ignored.
constexpr auto EnumNameTable(UnknownLanguageData::kLANGUAGE)
{
    using E = UnknownLanguageData::kLANGUAGE;
    // to_array deduces the length, so an added entry needs no count changed.
    return std::to_array<engine::EnumEntry<E>>({
        { E::Albanian, "Albanian" }, { E::Amharic, "Amharic" }, { E::Armenian, "Armenian" },
        { E::Assamese, "Assamese" }, { E::Azerbaijani, "Azerbaijani" }, { E::Bangla, "Bangla" },
        { E::Bosnian, "Bosnian" }, { E::Croatian, "Croatian" }, { E::Filipino, "Filipino" },
        { E::Galician, "Galician" }, { E::Hausa, "Hausa" }, { E::Hawaiian, "Hawaiian" }, { E::Hindi, "Hindi" },
        { E::Irish, "Irish" }, { E::Kalaallisut, "Kalaallisut" }, { E::Kazakh, "Kazakh" }, { E::Khmer, "Khmer" },
        { E::Kyrgyz, "Kyrgyz" }, { E::Macedonian, "Macedonian" }, { E::Malay, "Malay" },
        { E::Mongolian, "Mongolian" }, { E::Nepali, "Nepali" }, { E::Oromo, "Oromo" }, { E::Pashto, "Pashto" },
        { E::Persian, "Persian" }, { E::Romansh, "Romansh" }, { E::Serbian, "Serbian" },
        { E::Sinhala, "Sinhala" }, { E::Somali, "Somali" }, { E::Tagalog, "Tagalog" }, { E::Tibetan, "Tibetan" },
        { E::Tigrinya, "Tigrinya" }, { E::Turkmen, "Turkmen" }, { E::Urdu, "Urdu" }, { E::Uzbek, "Uzbek" },
        { E::Welsh, "Welsh" }, { E::Yoruba, "Yoruba" },
    });
}

}
