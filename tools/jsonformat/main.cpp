// jsonformat: prints JSON files in the project's one layout (see JsonFormat.h).
//
//     jsonformat FILE                 the canonical text of FILE on standard output
//     jsonformat --check PATH...      lists every file not in canonical form; fails if there is one
//     jsonformat --write PATH...      rewrites every file not in canonical form
//
// A PATH that is a folder stands for every .json file below it.
#include "JsonFormat.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

bool ReadFile(fs::path const& path, std::string& text)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream buffer;
    buffer << in.rdbuf();
    text = buffer.str();
    return static_cast<bool>(in) || in.eof();
}

bool WriteFile(fs::path const& path, std::string const& text)
{
    // Written beside the file and moved over it, so a failed write never leaves half a file.
    fs::path const temporary = path.string() + ".jsonformat";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << text;
        if (!out.flush()) {
            std::error_code ignored;
            fs::remove(temporary, ignored);
            return false;
        }
    }
    std::error_code error;
    fs::rename(temporary, path, error);
    return !error;
}

std::vector<fs::path> Expand(std::vector<std::string> const& arguments)
{
    std::vector<fs::path> files;
    for (auto const& argument : arguments) {
        fs::path const path(argument);
        if (fs::is_directory(path)) {
            std::vector<fs::path> found;
            for (auto const& entry : fs::recursive_directory_iterator(path))
                if (entry.is_regular_file() && entry.path().extension() == ".json")
                    found.push_back(entry.path());
            std::sort(found.begin(), found.end());
            files.insert(files.end(), found.begin(), found.end());
        } else {
            files.push_back(path);
        }
    }
    return files;
}

int Usage()
{
    std::cerr << "usage: jsonformat FILE | jsonformat --check PATH... | jsonformat --write PATH...\n";
    return 2;
}

}

int main(int argc, char** argv)
{
    std::vector<std::string> arguments(argv + 1, argv + argc);
    if (arguments.empty())
        return Usage();
    std::string mode = "print";
    if (arguments.front() == "--check" || arguments.front() == "--write") {
        mode = arguments.front().substr(2);
        arguments.erase(arguments.begin());
        if (arguments.empty())
            return Usage();
    } else if (arguments.size() != 1 || arguments.front().starts_with("-")) {
        return Usage();
    }

    std::vector<fs::path> const files = Expand(arguments);
    std::vector<fs::path> differing;
    bool failed = false;
    for (auto const& file : files) {
        std::string text;
        if (!ReadFile(file, text)) {
            std::cerr << file.string() << ": cannot be read\n";
            failed = true;
            continue;
        }
        std::string canonical;
        try {
            canonical = jsonformat::FormatText(text);
        } catch (nlohmann::json::exception const& error) {
            std::cerr << file.string() << ": not JSON: " << error.what() << "\n";
            failed = true;
            continue;
        }
        // The layout must never change what a file says; refuse rather than write a different value.
        if (!jsonformat::SameJson(text, canonical)) {
            std::cerr << file.string() << ": the canonical print reads back differently; left alone\n";
            failed = true;
            continue;
        }
        if (mode == "print") {
            std::cout << canonical;
            continue;
        }
        if (canonical == text)
            continue;
        differing.push_back(file);
        if (mode == "write" && !WriteFile(file, canonical)) {
            std::cerr << file.string() << ": cannot be written\n";
            failed = true;
        }
    }

    if (mode == "check" && !differing.empty()) {
        std::cerr << differing.size() << " JSON file(s) not in the canonical layout:\n";
        for (auto const& file : differing)
            std::cerr << "  " << file.string() << "\n";
        std::cerr << "Fix them with: scripts/format-json (or jsonformat --write <files>)\n";
        return 1;
    }
    if (mode == "write")
        for (auto const& file : differing)
            std::cout << "formatted " << file.string() << "\n";
    return failed ? 1 : 0;
}
