#pragma once

#include <httplib.h>

#include <chrono>
#include <string>
#include <thread>

namespace testing_support {

// An HTTP server on the loopback address for one test, serving on its own thread from Start to Stop.
class LoopbackHttpServer {
public:
    httplib::Server server;

    LoopbackHttpServer()
    {
        // One request per connection, so stopping never waits for an idle kept-alive one.
        server.set_keep_alive_max_count(1);
    }
    ~LoopbackHttpServer() { Stop(); }

    LoopbackHttpServer(LoopbackHttpServer const&) = delete;
    LoopbackHttpServer& operator=(LoopbackHttpServer const&) = delete;

    // Binds a free port and serves; returns the base address ("http://127.0.0.1:PORT").
    std::string Start()
    {
        int const port = server.bind_to_any_port("127.0.0.1");
        m_Thread = std::thread([this] { server.listen_after_bind(); });
        while (!server.is_running())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return "http://127.0.0.1:" + std::to_string(port);
    }

    void Stop()
    {
        if (m_Thread.joinable()) {
            server.stop();
            m_Thread.join();
        }
    }

private:
    std::thread m_Thread;
};

}
