#pragma once

#include "framework/object/SingletonGameObject.h"

#include "engine/core/Event.h"
#include "engine/net/HttpClient.h"
#include "engine/task/Routine.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Varnock {

// One request of the content queue: a frame-stepped routine that sends it, reports its progress and
// hands the outcome to its result handler. A packet runs once.
class BasedPacket : public std::enable_shared_from_this<BasedPacket> {
public:
    using OnProgressHandler = std::function<void(float progress)>;
    using Completion = std::function<void()>;

    virtual ~BasedPacket() = default;

    // The routine that performs the request and calls onComplete at its end. The routine keeps its
    // packet alive while it runs, so the queue may drop the packet meanwhile.
    virtual engine::Routine Execute(Completion onComplete) = 0;
    virtual void DisposePacket() { m_OnProgress = nullptr; }

    void SetProgressCallback(OnProgressHandler handler) { m_OnProgress = std::move(handler); }
    void SetPath(std::string path) { m_Path = std::move(path); }
    std::string const& GetPath() const { return m_Path; }
    void InvokeProgress(float progress) const
    {
        if (m_OnProgress)
            m_OnProgress(progress);
    }

protected:
    OnProgressHandler m_OnProgress;
    std::string m_Path;
};

// The fields and headers of a form POST.
struct PacketForm {
    std::map<std::string, std::string> fields;
    std::vector<std::pair<std::string, std::string>> headers;
};

// Shared request building and sending of the two general packets.
class GeneralPacket : public BasedPacket {
public:
    // Creates the form when absent and adds a field; a packet with a form is sent as a form POST.
    void AddParameter(std::string const& key, std::string const& value);
    // Creates the form when absent and adds a header, so a packet with a header is a form POST too.
    void AddHeader(std::string const& key, std::string const& value);
    void AddBody(std::string json) { m_Body = std::move(json); }

    // A form POST when there is a form, else a GET without a body, else a JSON POST of the body.
    engine::HttpRequest CreateWWW() const;

protected:
    struct Outcome {
        std::string error;
        std::string body;
    };
    // Sends the request, reporting progress every frame, and answers with its outcome: an error text
    // (transport or HTTP status) or the body. Nothing when the packet died first.
    engine::Routine Send(std::shared_ptr<std::optional<Outcome>> outcome);

    std::optional<PacketForm> m_Form;
    std::optional<std::string> m_Body;
};

// A request whose result is the raw response bytes.
class BytesPacket : public GeneralPacket {
public:
    using OnResultHandler = std::function<void(std::string const& error, std::vector<std::uint8_t> const& buf)>;

    explicit BytesPacket(OnResultHandler onResult = {})
        : m_Result(std::move(onResult))
    {
    }

    engine::Routine Execute(Completion onComplete) override;
    void DisposePacket() override;

private:
    OnResultHandler m_Result;
};

// A request whose result is the response text.
class TextPacket : public GeneralPacket {
public:
    using OnResultHandler = std::function<void(std::string const& error, std::string const& result)>;

    explicit TextPacket(OnResultHandler onResult = {})
        : m_Result(std::move(onResult))
    {
    }

    engine::Routine Execute(Completion onComplete) override;
    void DisposePacket() override;

private:
    OnResultHandler m_Result;
};

// The single-lane queue of the content requests: at most one packet runs, started by the per-frame
// handler, and the next starts on the frame after the previous one completed. OnConnect is raised with
// true at the start of every packet and with false once the queue runs dry, is cleared or is disposed.
class PacketManager : public SingletonGameObject<PacketManager> {
public:
    using OnConnectHandler = engine::Event<void(bool connect)>;

    // Run-wide; a handler bound to a destroyed object is skipped.
    static OnConnectHandler& OnConnect();

    void AddPacket(std::shared_ptr<BasedPacket> packet);
    void ExecuteConnectedCallback(bool connected);

    // Ends the running packet: removes it from the queue and disposes it. Handed to every packet's
    // Execute bound to that packet, so a packet dropped by ResDownloadError cannot end its successor.
    void ResDownload();
    // The failure path of a packet that stops the whole queue: drops every queued packet (neither run
    // nor disposed), raises OnConnect with false, then calls the callback. The calling packet does not
    // call ResDownload afterwards.
    void ResDownloadError(std::function<void()> const& callback);

    void DisposeObject() override;

    // The client every packet sends through; it lives as long as the queue.
    engine::HttpClient& Http();

protected:
    void Update() override;
    void OnDestroy() override;

private:
    std::deque<std::shared_ptr<BasedPacket>> m_Queue;
    bool m_IsDownloading { false };
    bool m_IsError { false };
    double m_ExecuteTime { 0 };
    // Tells the completion of one run from a later one.
    std::uint64_t m_Run { 0 };
    std::unique_ptr<engine::HttpClient> m_Http;
};

}
