#pragma once

#include "framework/object/SingletonGameObject.h"

#include "engine/task/Routine.h"

#include <functional>
#include <memory>
#include <string>

namespace engine {
class HttpClient;
}

namespace Varnock {

// Watches whether the game's backend can be reached and warns the player (the local popup) when it is
// lost: at the start, and at a look every five seconds that finds it gone after it was there.
//
// On a desktop, reachable means the configured backend (the deployment settings' BACKEND_URL) answers at
// all: a request to its address that gets any reply from the server (an error status included) counts,
// one that finds no server or times out does not; with no backend configured nothing is reachable. The
// look runs on the HTTP client's thread; its answer comes back on the main thread.
class InternetCheckManager : public SingletonGameObject<InternetCheckManager> {
public:
    static constexpr float kCHECK_INTERVAL = 5;
    static constexpr int kTEXT_NO_INTERNET = 5508;
    static constexpr int kTITLE_NO_INTERNET = 5507;

    // Asks whether the backend can be reached and calls back with the answer on the main thread.
    using Probe = std::function<void(std::function<void(bool)>)>;

    InternetCheckManager();
    ~InternetCheckManager() override;

    // Looks once (warning when there is no connection), then starts the watch.
    void Initialization();
    // The last answer seen.
    bool IsCheckInternet() const { return isConnected; }
    // Replaces the look at the backend (tests).
    void SetProbe(Probe probe) { m_Probe = std::move(probe); }

private:
    engine::Routine CheckInternet();
    void Look(std::function<void(bool)> done);
    void OnFirstLook(bool reachable);
    static void ShowNoInternet();

    bool isConnected { false };
    Probe m_Probe;
    std::unique_ptr<engine::HttpClient> m_Http;
};

}
