#pragma once

#include <cstdint>
#include <optional>
#include <string>

// One row of a text table once its text in the chosen language is taken out; no text at all when the row
// has no column for that language.
struct StringData {
    std::int32_t INDEX { 0 };
    std::optional<std::string> STRING;
};
