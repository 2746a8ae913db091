#pragma once

#include "PgCluster.h"
#include "Server.h"
#include "tests/support/DevBackend.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

using testing_support::DevBackend;
using testing_support::kDEVELOPER_TOKEN;

// The stores every storage and server test runs on.
inline std::string StoreName(testing::TestParamInfo<std::string> const& info)
{
    return info.param;
}

// A temporary folder removed with the object.
class TempDir {
public:
    TempDir();
    ~TempDir();
    std::filesystem::path const& Path() const { return m_Path; }

private:
    std::filesystem::path m_Path;
};

// A database address for a test: a new file in dir for "sqlite", a new database of the shared
// throwaway cluster for "postgres".
std::string NewDatabase(std::string const& store, std::filesystem::path const& dir);

// The server tests' own seed, settings, content and promotion folders, on the given store: small files
// whose every byte the tests know.
DevBackend::Setup FixtureFiles(std::string const& store);
