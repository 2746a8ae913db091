#pragma once

#include "tests/support/Waits.h"

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace testing_support {

// An HTTP server on the loopback address for one test, serving on its own thread from Start to Stop.
class LoopbackHttpServer {
public:
    // Holds back a handler until the test opens it. Handlers hold their gate (never a flag of the test
    // body, which is gone when the fixture stops the server); stopping the server opens every gate first,
    // so a test that ends early (a failed check) never leaves a handler waiting, and no wait outlasts its
    // bound.
    class Gate {
    public:
        // Lets through every handler waiting now, and every later one until Close.
        void Open()
        {
            {
                std::lock_guard lock(m_Mutex);
                m_Open = true;
                ++m_Openings;
            }
            m_Changed.notify_all();
        }
        void Close()
        {
            std::lock_guard lock(m_Mutex);
            m_Open = false;
        }
        // Called by a handler: true once opened, false when the bound ran out first.
        bool Wait(std::chrono::milliseconds bound = kTHREAD_WAIT)
        {
            std::unique_lock lock(m_Mutex);
            auto const seen = m_Openings;
            return m_Changed.wait_for(lock, bound, [&] { return m_Open || m_Openings != seen; });
        }

    private:
        std::mutex m_Mutex;
        std::condition_variable m_Changed;
        bool m_Open { false };
        unsigned long m_Openings { 0 };
    };

    httplib::Server server;

    LoopbackHttpServer()
    {
        // One request per connection, so stopping never waits for an idle kept-alive one.
        server.set_keep_alive_max_count(1);
    }
    ~LoopbackHttpServer() { Stop(); }

    LoopbackHttpServer(LoopbackHttpServer const&) = delete;
    LoopbackHttpServer& operator=(LoopbackHttpServer const&) = delete;

    // A closed gate, for handlers to capture by value.
    std::shared_ptr<Gate> MakeGate() { return m_Gates.emplace_back(std::make_shared<Gate>()); }

    // Binds a free port and serves; returns the base address ("http://127.0.0.1:PORT").
    std::string Start()
    {
        int const port = server.bind_to_any_port("127.0.0.1");
        if (port < 0)
            throw std::runtime_error("no loopback port to serve on");
        m_Listening = true;
        m_Thread = std::thread([this] {
            server.listen_after_bind();
            m_Listening = false;
        });
        auto const deadline = std::chrono::steady_clock::now() + kTHREAD_WAIT;
        while (!server.is_running()) {
            if (!m_Listening || std::chrono::steady_clock::now() > deadline) {
                Stop();
                throw std::runtime_error("the loopback server did not start");
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return "http://127.0.0.1:" + std::to_string(port);
    }

    // Opens every gate, ends the handlers in flight and stops serving. Safe to call again.
    void Stop()
    {
        for (auto const& gate : m_Gates)
            gate->Open();
        if (m_Thread.joinable()) {
            server.stop();
            m_Thread.join();
        }
    }

private:
    std::vector<std::shared_ptr<Gate>> m_Gates;
    std::atomic<bool> m_Listening { false };
    std::thread m_Thread;
};

}
