#pragma once

#include "Server.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>

namespace testing_support {

// The developer token every test backend accepts (the settings file holds only its hash).
constexpr char const* kDEVELOPER_TOKEN = "developer-token-of-the-tests";

// The development backend on a free loopback port, on a database and data folder of its own. By default
// it serves the build's content host folder (or a copy of it the test may change) with the build's seed
// and its promotion host folder;
// a test of the server itself writes its own fixture files instead.
class DevBackend {
public:
    // Writes a test's own files under the backend's temporary root and points the options at them.
    using Setup = std::function<void(std::filesystem::path const& root, devserver::ServerOptions& options)>;

    // copyContent: serve a copy of the build's content host folder, so the test can add versions or
    // break packs.
    explicit DevBackend(bool copyContent = false);
    explicit DevBackend(Setup const& setup);
    ~DevBackend();
    DevBackend(DevBackend const&) = delete;
    DevBackend& operator=(DevBackend const&) = delete;

    // Starts on a new free port (after a Stop too), on the same database and content.
    void Start();
    void Stop();
    void Restart()
    {
        Stop();
        Start();
    }
    bool IsRunning() const { return m_Server != nullptr; }

    int Port() const { return m_Port; }
    std::string BaseUrl() const { return "http://127.0.0.1:" + std::to_string(m_Port); }
    std::string BackendUrl() const { return BaseUrl() + "/api"; }
    std::filesystem::path const& ContentDir() const { return m_Content; }
    std::filesystem::path const& Root() const { return m_Root; }
    devserver::Server& Server() { return *m_Server; }
    devserver::Storage& Db() { return m_Server->GetStorage(); }
    // The options this backend runs with (another server on the same store takes a data folder of its own).
    devserver::ServerOptions const& Options() const { return m_Options; }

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

    // One server for the whole test program, on the build's content, started on first use: the game
    // harness points every game at it, so a start-up downloads its content as it does in play.
    static DevBackend& Shared();

private:
    // The temporary root, its data folder and the settings with the tests' developer token.
    void MakeRoot();

    std::filesystem::path m_Root;
    std::filesystem::path m_Content;
    devserver::ServerOptions m_Options;
    std::unique_ptr<devserver::Server> m_Server;
    int m_Port { 0 };
};

}
