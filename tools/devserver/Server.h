#pragma once

#include "ServerSettings.h"
#include "Storage.h"

#include <filesystem>
#include <memory>
#include <string>
#include <thread>

namespace httplib {
class Server;
}

namespace devserver {

struct ServerOptions {
    std::string host { "127.0.0.1" };
    int port { 0 };                       // 0: any free port
    std::filesystem::path dataDir;        // the SQLite file, the settings file and the developer token
    std::string database;                 // postgresql://... or an SQLite file; empty: <data>/cinestory.sqlite3
    std::filesystem::path settingsFile;   // empty: <data>/settings.json
    std::filesystem::path contentDir;     // the content host folder the pack builder writes
    std::filesystem::path promotionDir;   // the promotion host folder
    std::filesystem::path seedDir;        // ServerConfig.json and Ranking.json of the content build
    std::string publicUrl;                // how clients reach this server; empty: http://host:port
    int threads { 32 };
};

// The development backend: accounts, callable functions, e-mail registration, analytics and topics,
// the content host and the promotion host, on one port.
class Server {
public:
    explicit Server(ServerOptions options);
    ~Server();
    Server(Server const&) = delete;
    Server& operator=(Server const&) = delete;

    // Opens and migrates the database, seeds it and binds the port; throws std::exception on failure.
    int Bind();
    int Port() const { return m_Port; }
    std::string const& PublicUrl() const { return m_PublicUrl; }
    // Serves until Stop, on the calling thread.
    void Listen();
    // Bind, then serve on a thread of its own.
    int Start();
    void Stop();

    Storage& GetStorage() { return *m_Storage; }
    ServerSettings const& Settings() const { return m_Settings; }

private:
    struct Routes;
    ServerOptions m_Options;
    ServerSettings m_Settings;
    std::unique_ptr<Storage> m_Storage;
    std::unique_ptr<httplib::Server> m_Http;
    std::thread m_Thread;
    std::string m_PublicUrl;
    int m_Port { 0 };
};

}
