/*
 * Runs queued packets one at a time and turns HTTP responses into packet results. Update starts
 * the front packet's routine, which sends the request, waits frame by frame, calls the result
 * handler and then its completion. That completion leads to ResDownload, which removes the packet
 * and frees the queue for the next Update. m_IsDownloading holds back a second start, and m_Run
 * tells a completion whether its run is still the current one.
 */
#include "framework/network/PacketManager.h"

#include "engine/core/Runtime.h"
#include "engine/core/Time.h"

namespace Varnock {

namespace {

struct PacketManagerEvents {
    PacketManager::OnConnectHandler connect;
};

// Cancels the transfer when the routine ends or dies, so a dropped packet's request stops with it.
struct TransferGuard {
    engine::HttpTransfer transfer;
    ~TransferGuard() { transfer.Cancel(); }
};

// The text is never empty, which Send's outcome relies on: an empty error there means success. A
// status failure without a message reads like "HTTP 404".
std::string ErrorText(engine::HttpResponse const& response)
{
    if (!response.message.empty())
        return response.message;
    if (response.error == engine::HttpResponse::Error::Status)
        return "HTTP " + std::to_string(response.status);
    return "request failed";
}

}

// ---- packets ----

void GeneralPacket::AddParameter(std::string const& key, std::string const& value)
{
    if (!m_Form)
        m_Form.emplace();
    m_Form->fields[key] = value;
}

void GeneralPacket::AddHeader(std::string const& key, std::string const& value)
{
    if (!m_Form)
        m_Form.emplace();
    // Repeated keys add further entries here instead of replacing the earlier one.
    m_Form->headers.emplace_back(key, value);
}

engine::HttpRequest GeneralPacket::CreateWWW() const
{
    // A form takes precedence over m_Body, and it alone carries the added headers.
    if (m_Form) {
        auto request = engine::HttpRequest::PostForm(m_Path, m_Form->fields);
        request.headers = m_Form->headers;
        return request;
    }
    if (!m_Body || m_Body->empty())
        return engine::HttpRequest::Get(m_Path);
    return engine::HttpRequest::PostJson(m_Path, *m_Body);
}

engine::Routine GeneralPacket::Send(std::shared_ptr<std::optional<Outcome>> outcome)
{
    struct Progress {
        float value { 0 };
    };
    // The callbacks share ownership of progress and outcome, so what they write to does not depend
    // on this routine's frame.
    auto progress = std::make_shared<Progress>();
    TransferGuard guard;
    guard.transfer = PacketManager::Instance().Http().Send(
        CreateWWW(),
        [outcome](engine::HttpResponse const& response) {
            if (response.Ok())
                *outcome = Outcome { {}, response.body };
            else
                *outcome = Outcome { ErrorText(response), {} };
        },
        [progress](engine::HttpProgress const& step) {
            // An unknown total of 0 would divide by zero, so the value then stays as it was; 512
            // of 2048 bytes gives 0.25.
            if (step.total > 0)
                progress->value = static_cast<float>(static_cast<double>(step.received) / static_cast<double>(step.total));
        });
    while (true) {
        // Reported before the exit test, so a success always ends on 1.0, even without a known
        // total; a failure repeats the last value.
        InvokeProgress(outcome->has_value() && (*outcome)->error.empty() ? 1.0f : progress->value);
        if (outcome->has_value())
            break;
        co_await engine::NextFrame {};
    }
}

engine::Routine BytesPacket::Execute(Completion onComplete)
{
    // Keeps the packet alive while its routine runs, even after the queue has dropped it.
    auto const keep = shared_from_this();
    auto outcome = std::make_shared<std::optional<Outcome>>();
    co_await Send(outcome);
    if (m_Result) {
        if (!(*outcome)->error.empty())
            m_Result((*outcome)->error, {});
        else
            m_Result({}, std::vector<std::uint8_t>((*outcome)->body.begin(), (*outcome)->body.end()));
    }
    // Must follow the result handler: completion can reach ResDownload, whose DisposePacket clears
    // m_Result.
    if (onComplete)
        onComplete();
}

void BytesPacket::DisposePacket()
{
    BasedPacket::DisposePacket();
    m_Result = nullptr;
    m_Form.reset();
}

// Works like BytesPacket's, but hands the body over as text without copying it into a byte vector.
engine::Routine TextPacket::Execute(Completion onComplete)
{
    auto const keep = shared_from_this();
    auto outcome = std::make_shared<std::optional<Outcome>>();
    co_await Send(outcome);
    if (m_Result) {
        if (!(*outcome)->error.empty())
            m_Result((*outcome)->error, {});
        else
            m_Result({}, (*outcome)->body);
    }
    if (onComplete)
        onComplete();
}

void TextPacket::DisposePacket()
{
    BasedPacket::DisposePacket();
    m_Result = nullptr;
    m_Form.reset();
}

// ---- queue ----

PacketManager::OnConnectHandler& PacketManager::OnConnect()
{
    // The event lives in the runtime's locals and not in the manager, so DisposeObject has to
    // clear it explicitly.
    return engine::Runtime::Current().Locals().Get<PacketManagerEvents>().connect;
}

engine::HttpClient& PacketManager::Http()
{
    if (!m_Http)
        m_Http = std::make_unique<engine::HttpClient>(engine::Runtime::Current().Dispatcher());
    return *m_Http;
}

void PacketManager::AddPacket(std::shared_ptr<BasedPacket> packet)
{
    // Null is dropped here because Update dereferences the front packet unchecked.
    if (packet)
        m_Queue.push_back(std::move(packet));
}

void PacketManager::ExecuteConnectedCallback(bool connected)
{
    if (!OnConnect().Empty())
        OnConnect().Raise(connected);
}

void PacketManager::Update()
{
    if (m_IsDownloading || m_Queue.empty() || m_IsError)
        return;
    m_IsDownloading = true;
    m_ExecuteTime = engine::Time::RealtimeSinceStartup();
    ExecuteConnectedCallback(true);
    // A handler may have cleared the queue.
    if (m_Queue.empty()) {
        m_IsDownloading = false;
        return;
    }
    // Numbers this start so that a late completion is ignored. If run 5 is ended by
    // ResDownloadError, m_Run becomes 6 and the callback holding 5 does nothing.
    auto const run = ++m_Run;
    auto packet = m_Queue.front();
    engine::Ref<PacketManager> self(this);
    StartRoutine(packet->Execute([self, run] {
        if (PacketManager* manager = self.Get(); manager && manager->m_Run == run && manager->m_IsDownloading)
            manager->ResDownload();
    }));
}

void PacketManager::ResDownload()
{
    if (!m_Queue.empty()) {
        // Taken out of the queue before it is disposed, so the queue no longer holds it during
        // DisposePacket.
        auto finished = std::move(m_Queue.front());
        m_Queue.pop_front();
        finished->DisposePacket();
    }
    ++m_Run;
    // Listeners hear false only once the queue has drained, not between two packets.
    if (m_Queue.empty())
        ExecuteConnectedCallback(false);
    m_IsDownloading = false;
}

void PacketManager::ResDownloadError(std::function<void()> const& callback)
{
    // Blocks Update while the queue is emptied and the listeners run.
    m_IsError = true;
    m_Queue.clear();
    ++m_Run;
    ExecuteConnectedCallback(false);
    m_IsDownloading = false;
    m_IsError = false;
    // Called last, with the flags reset and the queue already cleared, so packets it adds are kept
    // and can start on the next Update.
    if (callback)
        callback();
}

void PacketManager::DisposeObject()
{
    // Raised before Clear, while the listeners are still attached to hear it.
    ExecuteConnectedCallback(false);
    OnConnect().Clear();
    m_Queue.clear();
    ++m_Run;
    m_IsDownloading = false;
    SingletonGameObject<PacketManager>::DisposeObject();
}

void PacketManager::OnDestroy()
{
    // The routines die with this object; their transfers are cancelled before the client goes.
    StopAllRoutines();
    m_Http.reset();
}

}
