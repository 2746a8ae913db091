#pragma once

#include "engine/assets/Json.h"

#include <string>
#include <string_view>
#include <type_traits>

namespace engine {

// Reads object[key] into out when it holds a T (a text or a truth value); a missing key leaves out as it
// is. False when object is no object or the key holds something else, which the caller reports:
// Json::value would throw there, and outside data must never be able to make a loader throw.
template<typename T>
bool ReadJsonField(Json const& object, std::string_view key, T& out)
{
    static_assert(std::is_same_v<T, std::string> || std::is_same_v<T, bool>);
    if (!object.is_object())
        return false;
    auto const it = object.find(key);
    if (it == object.end())
        return true;
    if constexpr (std::is_same_v<T, std::string>) {
        if (!it->is_string())
            return false;
    } else if (!it->is_boolean()) {
        return false;
    }
    out = it->template get<T>();
    return true;
}

}
