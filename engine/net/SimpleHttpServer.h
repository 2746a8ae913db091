#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

namespace engine {

// Serves one video held in memory over HTTP on this device's loopback interface, so that a player that
// plays only from an address can play bytes the game holds itself. Every request, whatever its path or
// method, gets the whole video as "video/mp4"; requests are answered one after the other on a thread of
// its own. An error while waiting for or answering a request ends the serving; it is not restarted.
class SimpleHttpServer {
public:
    // url: the address prefix, "http://127.0.0.1:8080/video/" (any 127.x.x.x, "localhost" or "[::1]"; port 0
    // takes a free port, see Port). Any other host is refused: the video must never reach the network.
    SimpleHttpServer(std::vector<std::uint8_t> decryptedData, std::string url);
    ~SimpleHttpServer();
    SimpleHttpServer(SimpleHttpServer const&) = delete;
    SimpleHttpServer& operator=(SimpleHttpServer const&) = delete;

    // Whether the address was accepted (a loopback http prefix with a port).
    bool IsValid() const { return m_IsValid; }
    // Starts listening and serving; false (logged) when the address was refused or cannot be bound.
    bool Start();
    // Stops listening and waits for the serving to end. Safe to call more than once.
    void Stop();

    // Until Stop, or an error, ends the serving.
    bool IsServing() const { return m_IsServing; }
    // The bound port once started (the chosen one for port 0).
    int Port() const { return m_Port; }
    // The prefix with the bound port, for the player.
    std::string Url() const;

private:
    void Serve();
    bool Answer(int client);

    std::vector<std::uint8_t> videoData;
    std::string m_Host;
    std::string m_Path;
    int m_Port { 0 };
    bool m_IsValid { false };
    bool m_IsIpv6 { false };
    int m_Listener { -1 };
    int m_Wake[2] { -1, -1 };
    std::thread m_Thread;
    std::atomic<bool> m_IsServing { false };
};

}
