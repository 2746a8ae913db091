/*
 * Answers HTTP requests from a single thread that waits on a loopback listener and a wake pipe
 * together. The constructor only parses and checks the address; Start opens the socket and the
 * pipe and launches Serve, which passes each connection to Answer. Stop makes the pipe readable,
 * joins the thread and then closes the descriptors. The video bytes do not change after
 * construction, so the thread reads them without a lock.
 */
#include "engine/net/SimpleHttpServer.h"

#include "engine/core/Log.h"

#include <arpa/inet.h>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace engine {

namespace {

// A request line and headers larger than this are not a video player's.
constexpr std::size_t kMAX_REQUEST = 16 * 1024;
// A connected client that sends nothing for this long is dropped.
constexpr int kREAD_TIMEOUT_MS = 10000;

bool IsLoopbackV4(std::string const& host)
{
    in_addr address {};
    return inet_pton(AF_INET, host.c_str(), &address) == 1 && (ntohl(address.s_addr) >> 24) == 127;
}

// send may take only part of the data, so the rest is offered again until nothing is left; a size
// of 0 succeeds at once.
bool SendAll(int socket, char const* data, std::size_t size)
{
    while (size > 0) {
        // Without MSG_NOSIGNAL, a player that closes the connection early would raise SIGPIPE,
        // which by default ends the process.
        ssize_t const sent = ::send(socket, data, size, MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR)
            continue;
        if (sent <= 0)
            return false;
        data += sent;
        size -= static_cast<std::size_t>(sent);
    }
    return true;
}

}

// Every early return leaves m_IsValid false, which makes Start refuse. After the scheme,
// "localhost:8080/video/" splits into host "localhost", port 8080 and path "/video/".
SimpleHttpServer::SimpleHttpServer(std::vector<std::uint8_t> decryptedData, std::string url)
    : videoData(std::move(decryptedData))
{
    constexpr std::string_view kSCHEME = "http://";
    std::string_view rest = url;
    if (rest.substr(0, kSCHEME.size()) != kSCHEME) {
        Log::Error("The video server needs an http:// address, not '", url, "'");
        return;
    }
    rest.remove_prefix(kSCHEME.size());
    std::size_t const slash = rest.find('/');
    std::string_view authority = rest.substr(0, slash);
    m_Path = slash == std::string_view::npos ? "/" : std::string(rest.substr(slash));
    std::string_view portText;
    // An IPv6 address contains colons itself, so the brackets mark where it ends: "[::1]:8080"
    // gives host "::1" and port text "8080".
    if (!authority.empty() && authority.front() == '[') {
        std::size_t const close = authority.find(']');
        if (close == std::string_view::npos) {
            Log::Error("The video server's address '", url, "' is not valid");
            return;
        }
        m_Host = std::string(authority.substr(1, close - 1));
        m_IsIpv6 = true;
        if (close + 1 < authority.size() && authority[close + 1] == ':')
            portText = authority.substr(close + 2);
    } else {
        std::size_t const colon = authority.rfind(':');
        m_Host = std::string(authority.substr(0, colon));
        if (colon != std::string_view::npos)
            portText = authority.substr(colon + 1);
    }
    auto const [end, error] = std::from_chars(portText.data(), portText.data() + portText.size(), m_Port);
    // The number must use up the whole text, so "80x" is refused. from_chars accepts a minus sign,
    // hence the lower bound.
    if (portText.empty() || error != std::errc {} || end != portText.data() + portText.size() || m_Port < 0 || m_Port > 65535) {
        Log::Error("The video server's address '", url, "' names no port");
        return;
    }
    // Replaced by its number because both the check below and the bind in Start take numeric
    // addresses only.
    if (m_Host == "localhost")
        m_Host = "127.0.0.1";
    // The IPv6 test compares text, so a longer spelling of the same address is refused.
    bool const loopback = m_IsIpv6 ? m_Host == "::1" : IsLoopbackV4(m_Host);
    if (!loopback) {
        Log::Error("The video server only listens on this device's loopback address, not on '", m_Host, "'");
        return;
    }
    m_IsValid = true;
}

SimpleHttpServer::~SimpleHttpServer()
{
    Stop();
}

std::string SimpleHttpServer::Url() const
{
    // Puts back the brackets the constructor removed.
    std::string const host = m_IsIpv6 ? "[" + m_Host + "]" : m_Host;
    return "http://" + host + ":" + std::to_string(m_Port) + m_Path;
}

bool SimpleHttpServer::Start()
{
    // The thread stays joinable even after serving has ended by itself, so Stop must be called
    // before another Start can succeed.
    if (!m_IsValid || m_Thread.joinable()) {
        if (!m_IsValid)
            Log::Error("The video server was not started: its address was refused");
        return false;
    }
    int const family = m_IsIpv6 ? AF_INET6 : AF_INET;
    m_Listener = ::socket(family, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_Listener < 0) {
        Log::Error("The video server could not open a socket: ", std::strerror(errno));
        return false;
    }
    // Lets the port be bound again while old connections to it are still in TIME_WAIT.
    int const yes = 1;
    ::setsockopt(m_Listener, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    int bound = -1;
    if (m_IsIpv6) {
        sockaddr_in6 address {};
        address.sin6_family = AF_INET6;
        address.sin6_port = htons(static_cast<std::uint16_t>(m_Port));
        address.sin6_addr = in6addr_loopback;
        bound = ::bind(m_Listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
    } else {
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<std::uint16_t>(m_Port));
        inet_pton(AF_INET, m_Host.c_str(), &address.sin_addr);
        bound = ::bind(m_Listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
    }
    // Stops at the first step that fails. Stop can then clean up a half-started server, because
    // descriptors that were never opened are still -1.
    if (bound != 0 || ::listen(m_Listener, 8) != 0 || ::pipe2(m_Wake, O_CLOEXEC) != 0) {
        Log::Error("The video server could not listen on ", Url(), ": ", std::strerror(errno));
        Stop();
        return false;
    }
    sockaddr_storage local {};
    socklen_t length = sizeof local;
    ::getsockname(m_Listener, reinterpret_cast<sockaddr*>(&local), &length);
    // Replaces a requested port 0 with the one the system chose, so Url is usable from here on.
    m_Port = ntohs(m_IsIpv6 ? reinterpret_cast<sockaddr_in6&>(local).sin6_port : reinterpret_cast<sockaddr_in&>(local).sin_port);
    // Set before the thread exists; set afterwards, it could overwrite the false of a thread that
    // had already ended.
    m_IsServing = true;
    m_Thread = std::thread([this] {
        Serve();
        m_IsServing = false;
    });
    return true;
}

void SimpleHttpServer::Stop()
{
    if (m_Wake[1] >= 0) {
        // The byte is never read, so the pipe stays readable and both polls, in Serve and in
        // Answer, notice it whenever they next look.
        char const byte = 0;
        [[maybe_unused]] auto const written = ::write(m_Wake[1], &byte, 1);
    }
    if (m_Thread.joinable())
        m_Thread.join();
    // Closed only after the join, so the thread cannot use a descriptor number that has been
    // closed or reused. Resetting them to -1 makes a second Stop harmless.
    for (int* fd : { &m_Listener, &m_Wake[0], &m_Wake[1] }) {
        if (*fd >= 0)
            ::close(*fd);
        *fd = -1;
    }
}

void SimpleHttpServer::Serve()
{
    for (;;) {
        // No timeout is needed while idle, since the wake pipe ends the wait.
        pollfd waits[2] { { m_Listener, POLLIN, 0 }, { m_Wake[0], POLLIN, 0 } };
        int const ready = ::poll(waits, 2, -1);
        if (ready < 0 && errno == EINTR)
            continue;
        // The pipe is tested before the accept, so a stop wins over a client that is already
        // waiting.
        if (ready < 0 || (waits[1].revents & POLLIN) || (waits[0].revents & (POLLERR | POLLHUP | POLLNVAL)))
            return;
        int const client = ::accept4(m_Listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) {
            if (errno == EINTR)
                continue;
            Log::Warning("The video server stopped: ", std::strerror(errno));
            return;
        }
        bool const answered = Answer(client);
        ::close(client);
        if (!answered) {
            Log::Warning("The video server stopped after a failed request");
            return;
        }
    }
}

bool SimpleHttpServer::Answer(int client)
{
    // The request is read up to its blank line and otherwise ignored: every request gets the whole video.
    std::string request;
    char buffer[4096];
    // The whole text so far is searched each time, because the blank line may arrive split between
    // two reads.
    while (request.find("\r\n\r\n") == std::string::npos) {
        pollfd waits[2] { { client, POLLIN, 0 }, { m_Wake[0], POLLIN, 0 } };
        int const ready = ::poll(waits, 2, kREAD_TIMEOUT_MS);
        if (ready < 0 && errno == EINTR)
            continue;
        // 0 means the wait timed out. A false from here ends the serving as well.
        if (ready <= 0 || (waits[1].revents & POLLIN))
            return false;
        ssize_t const got = ::recv(client, buffer, sizeof buffer, 0);
        if (got < 0 && errno == EINTR)
            continue;
        // Checked before appending, so the stored request never grows past the limit. A read of 0
        // means the client closed before its request was complete.
        if (got <= 0 || request.size() + static_cast<std::size_t>(got) > kMAX_REQUEST)
            return false;
        request.append(buffer, static_cast<std::size_t>(got));
    }
    std::string const head = "HTTP/1.1 200 OK\r\nContent-Type: video/mp4\r\nContent-Length: " + std::to_string(videoData.size())
        + "\r\nConnection: close\r\n\r\n";
    // The body is tried only once the head has gone out; an empty video sends the head alone and
    // still counts as answered.
    return SendAll(client, head.data(), head.size())
        && SendAll(client, reinterpret_cast<char const*>(videoData.data()), videoData.size());
}

}
