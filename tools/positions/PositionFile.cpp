/*
 * Reads and writes the files of the position tables and converts between text and numbers for
 * them. A save uses FormatDirectory for its path, TableNumber for its coordinates and WriteTable
 * for the file; ParseIndexName turns a node's name back into its INDEX.
 */
#include "PositionFile.h"

#include "JsonFormat.h"

#include "engine/core/Log.h"

#include <charconv>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <system_error>

namespace positions {

std::string FormatDirectory(std::string_view pattern, std::string_view name)
{
    std::string text(pattern);
    // Only the first {0} is replaced; a pattern without one comes back unchanged.
    if (auto const at = text.find("{0}"); at != std::string::npos)
        text.replace(at, 3, name);
    return text;
}

double TableNumber(float value)
{
    char buffer[32];
    auto const [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    if (error != std::errc {})
        return value;
    // Parsing the float's shortest digits as a double gives 12.3 for 12.3f, where a plain widening
    // gives about 12.30000019.
    double shortest = value;
    std::from_chars(buffer, end, shortest);
    return shortest;
}

std::optional<std::string> ReadFile(std::filesystem::path const& file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad())
        return std::nullopt;
    return text;
}

bool WriteTable(std::filesystem::path const& file, nlohmann::ordered_json const& rows)
{
    std::error_code error;
    if (file.has_parent_path())
        std::filesystem::create_directories(file.parent_path(), error);
    if (error) {
        engine::Log::Error("The folder of '", file.string(), "' could not be made: ", error.message());
        return false;
    }
    std::filesystem::path const temporary = file.string() + ".writing";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << jsonformat::Format(rows);
        // Flushed before the check, because a full disk may show only when the buffer is written
        // out.
        out.flush();
        if (!out) {
            engine::Log::Error("The table '", file.string(), "' could not be written");
            out.close();
            std::filesystem::remove(temporary, error);
            return false;
        }
    }
    // The block above has closed the stream by now; Windows can refuse to rename a file that is
    // still open.
    std::filesystem::rename(temporary, file, error);
    if (error) {
        engine::Log::Error("The table '", file.string(), "' could not be replaced: ", error.message());
        std::filesystem::remove(temporary, error);
        return false;
    }
    return true;
}

std::optional<int> ParseIndexName(std::string_view name)
{
    int value = 0;
    // from_chars stops at the first character it cannot use, so the end is compared too: -4 is
    // read, 12a is not.
    auto const [end, error] = std::from_chars(name.data(), name.data() + name.size(), value);
    if (name.empty() || error != std::errc {} || end != name.data() + name.size())
        return std::nullopt;
    return value;
}

}
