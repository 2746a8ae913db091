#pragma once

#include <string>
#include <string_view>

namespace devserver {

// bytes random bytes from the system's generator, as lower-case hex.
std::string RandomHex(std::size_t bytes);
// SHA-256 of text, as lower-case hex.
std::string Sha256Hex(std::string_view text);
// Compares two texts in time that does not depend on where they differ.
bool SameText(std::string_view a, std::string_view b);

}
