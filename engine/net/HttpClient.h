#pragma once

#include "engine/net/HttpRequest.h"

#include <functional>
#include <memory>

namespace engine {

class MainThreadDispatcher;

// A request in flight. Cancelling it (or letting the client go) means its callbacks never run; a
// cancelled download leaves no file behind.
class HttpTransfer {
public:
    struct State;

    HttpTransfer() = default;
    explicit HttpTransfer(std::shared_ptr<State> state)
        : m_State(std::move(state))
    {
    }

    void Cancel();
    // Sent and neither finished nor cancelled yet.
    bool IsActive() const;

private:
    std::shared_ptr<State> m_State;
};

// HTTP(S) over libcurl on one worker thread that runs every transfer side by side. Completions and
// progress reach the caller on the main thread, through the dispatcher's drain. Certificates are always
// verified, only http and https are spoken (redirects included), and every request has time limits.
class HttpClient {
public:
    using Completion = std::function<void(HttpResponse const&)>;
    using ProgressHandler = std::function<void(HttpProgress const&)>;

    explicit HttpClient(MainThreadDispatcher& dispatcher);
    ~HttpClient();
    HttpClient(HttpClient const&) = delete;
    HttpClient& operator=(HttpClient const&) = delete;

    HttpTransfer Send(HttpRequest request, Completion onDone, ProgressHandler onProgress = {});

private:
    class Worker;
    std::unique_ptr<Worker> m_Worker;
};

}
