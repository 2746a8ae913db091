#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

namespace testing_support {

// Runs a tool of the build through the shell, its standard output dropped; the exit status.
inline int RunCommand(std::string const& command)
{
    return std::system((command + " > /dev/null").c_str());
}

// A path as one shell word (the test's own temporary paths: no quote inside).
inline std::string Quote(std::filesystem::path const& path)
{
    return "'" + path.string() + "'";
}

}
