#pragma once

#include <nlohmann/json.hpp>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace positions {

// "{0}" of a directory pattern replaced by name.
std::string FormatDirectory(std::string_view pattern, std::string_view name);

// A coordinate as the table writes it: the shortest decimal that reads back as the same float, so 0.1f is
// written 0.1 and not 0.100000001490116.
double TableNumber(float value);

// The whole file, or nothing when it cannot be read.
std::optional<std::string> ReadFile(std::filesystem::path const& file);

// Writes the array in the content folder's one layout (keys in their written order), replacing the file
// through a temporary beside it, so a failed write leaves the old table whole. False with the reason logged.
bool WriteTable(std::filesystem::path const& file, nlohmann::ordered_json const& rows);

// The whole text read as an integer (no sign other than '-', no blanks, nothing after it).
std::optional<int> ParseIndexName(std::string_view name);

}
