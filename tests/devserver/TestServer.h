#pragma once

#include "PgCluster.h"
#include "Server.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <memory>
#include <string>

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

constexpr char const* kDEVELOPER_TOKEN = "developer-token-of-the-tests";

// A server on a free loopback port with the test fixtures, its own data folder and database.
class TestServer {
public:
    explicit TestServer(std::string const& store);
    ~TestServer();

    void Start();
    void Stop();
    // Stops and starts on the same data folder and database (on another port).
    void Restart();

    devserver::Server& Get() { return *m_Server; }
    devserver::Storage& Db() { return m_Server->GetStorage(); }
    int Port() const { return m_Server->Port(); }
    std::filesystem::path const& ContentDir() const { return m_Content; }
    // Options of another server on this one's database and settings, with a data folder of its own.
    devserver::ServerOptions OptionsSharingTheStore(std::filesystem::path const& dataDir) const
    {
        auto options = m_Options;
        options.dataDir = dataDir;
        return options;
    }

    // Requests; the reply's status and parsed body (null when the body is not JSON).
    struct Reply {
        int status { 0 };
        std::string body;
        nlohmann::json json;
        httplib::Headers headers;
    };
    Reply Post(std::string const& path, std::string const& body, std::string const& token = {});
    Reply Get(std::string const& path, std::string const& token = {}, httplib::Headers extra = {});
    Reply Send(std::string const& method, std::string const& path, std::string const& token = {});
    Reply Call(std::string const& function, std::string const& body, std::string const& token = {})
    {
        return Post("/api/functions/" + function, body, token);
    }

    // A new guest: (uid, token).
    std::pair<std::string, std::string> Guest();
    // A one-time code of the development provider for the player account named player.
    std::string ProviderCode(std::string const& player);

private:
    TempDir m_Dir;
    std::filesystem::path m_Content;
    devserver::ServerOptions m_Options;
    std::unique_ptr<devserver::Server> m_Server;
};
