/*
 * Polls reachability in a loop and shows a popup when the connection goes from present to absent.
 * Initialization makes the first look, OnFirstLook records its answer and starts the CheckInternet
 * routine, and isConnected carries the previous answer from one look to the next. Both paths go
 * through Look, which a probe can replace.
 */
#include "framework/manager/InternetCheckManager.h"

#include "framework/network/DeploymentSettings.h"
#include "framework/popup/PopupManager.h"

#include "engine/core/Runtime.h"
#include "engine/net/HttpClient.h"
#include "engine/task/Async.h"

namespace Varnock {

namespace {

constexpr double kLOOK_TIMEOUT = 3;

}

InternetCheckManager::InternetCheckManager() = default;

InternetCheckManager::~InternetCheckManager() = default;

// With a probe set, no request is made. With no address configured, done runs before Look returns,
// so callers must cope with an immediate answer.
void InternetCheckManager::Look(std::function<void(bool)> done)
{
    if (m_Probe) {
        m_Probe(std::move(done));
        return;
    }
    std::string const& address = DeploymentSettings::Current().BACKEND_URL;
    if (address.empty()) {
        done(false);
        return;
    }
    if (!m_Http)
        m_Http = std::make_unique<engine::HttpClient>(engine::Runtime::Current().Dispatcher());
    engine::HttpRequest request = engine::HttpRequest::Get(address);
    request.connectTimeout = kLOOK_TIMEOUT;
    request.totalTimeout = kLOOK_TIMEOUT;
    // Only the fact of an answer matters, so the body is limited to 65536 bytes; exceeding that
    // ends as TooLarge, which still counts as reachable.
    request.maxBodyBytes = 64 << 10;
    m_Http->Send(std::move(request), [done = std::move(done)](engine::HttpResponse const& response) {
        // Any answer from the server is a connection; a refusal, a timeout or no server is none.
        using E = engine::HttpResponse::Error;
        done(response.error == E::None || response.error == E::Status || response.error == E::TooLarge);
    });
}

void InternetCheckManager::Initialization()
{
    // The answer may arrive after the manager is destroyed; the Ref then tests false and the
    // answer is dropped.
    engine::Ref<InternetCheckManager> self(this);
    Look([self](bool reachable) {
        if (self)
            self->OnFirstLook(reachable);
    });
}

void InternetCheckManager::OnFirstLook(bool reachable)
{
    isConnected = reachable;
    if (!reachable)
        ShowNoInternet();
    StartRoutine(CheckInternet());
}

engine::Routine InternetCheckManager::CheckInternet()
{
    for (;;) {
        // The wait begins only after the previous answer, so looks never overlap.
        co_await engine::WaitSeconds { kCHECK_INTERVAL };
        engine::Signal answered;
        // Shared ownership lets a late callback write its answer even if the routine's frame is
        // gone.
        auto result = std::make_shared<bool>(false);
        Look([result, answered](bool reachable) mutable {
            *result = reachable;
            answered.Fire();
        });
        co_await answered;
        // Answers of true, false, false, true, false warn twice, once at each loss.
        if (isConnected && !*result)
            ShowNoInternet();
        isConnected = *result;
    }
}

void InternetCheckManager::ShowNoInternet()
{
    PopupManager::Instance().ShowLocalPopup(kTEXT_NO_INTERNET, kTITLE_NO_INTERNET, false, nullptr);
}

}
