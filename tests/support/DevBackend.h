#pragma once

#include "Server.h"

#include <filesystem>
#include <memory>
#include <string>

namespace testing_support {

// The development backend on a free loopback port, on a database and data folder of its own, serving
// the build's content host folder (or a copy of it the test may change), the build's seed and its
// promotion host folder.
class DevBackend {
public:
    // copyContent: serve a copy of the build's content host folder, so the test can add versions or
    // break packs.
    explicit DevBackend(bool copyContent = false);
    ~DevBackend();
    DevBackend(DevBackend const&) = delete;
    DevBackend& operator=(DevBackend const&) = delete;

    // Starts on a new free port (after a Stop too), on the same database and content.
    void Start();
    void Stop();
    bool IsRunning() const { return m_Server != nullptr; }

    int Port() const { return m_Port; }
    std::string BaseUrl() const { return "http://127.0.0.1:" + std::to_string(m_Port); }
    std::string BackendUrl() const { return BaseUrl() + "/api"; }
    std::filesystem::path const& ContentDir() const { return m_Content; }
    std::filesystem::path const& Root() const { return m_Root; }

    // Points the game's deployment settings at this server.
    void UseForGame() const;

    // One server for the whole test program, on the build's content, started on first use: the game
    // harness points every game at it, so a start-up downloads its content as it does in play.
    static DevBackend& Shared();

private:
    std::filesystem::path m_Root;
    std::filesystem::path m_Content;
    devserver::ServerOptions m_Options;
    std::unique_ptr<devserver::Server> m_Server;
    int m_Port { 0 };
};

// Fills the data folder's pack cache with every pack of the build's content host folder (links to the
// host's files, filed by name and hash as a download would file them), so a game starts as a player's
// who downloaded everything before.
void WarmContentCache(std::filesystem::path const& dataFolder);

}
