/*
 * Runs a development backend inside the test process and talks to it over loopback HTTP. Both
 * constructors first make a temporary root with default options, then choose the content and start
 * the server; the destructor reverses this. The server can be stopped and started again on the
 * same data, but its port may change, so the request helpers open a new client on the current port
 * for each call. They all turn the result into a Reply that also stands for a failed connection.
 */
#include "tests/support/DevBackend.h"

#include "Crypto.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <stdexcept>

namespace fs = std::filesystem;
using Json = nlohmann::json;

namespace testing_support {

void DevBackend::MakeRoot()
{
    // A writable array, because mkdtemp replaces the X characters in place with the name it
    // created.
    char pattern[] = "/tmp/cinestory-backend-XXXXXX";
    if (!::mkdtemp(pattern))
        throw std::runtime_error("cannot make a temporary folder");
    m_Root = pattern;
    m_Options.dataDir = m_Root / "data";
    m_Options.settingsFile = m_Root / "settings.json";
    // Only the hash of the developer token is written. The temporary stream closes with this
    // statement, so the file is complete before a server reads it.
    std::ofstream(m_Options.settingsFile) << Json { { "developer_token_sha256", devserver::Sha256Hex(kDEVELOPER_TOKEN) } }.dump();
    m_Options.threads = 8;
}

DevBackend::DevBackend(bool copyContent)
{
    MakeRoot();
    m_Content = CINESTORY_CONTENT_SERVER_DIR;
    if (copyContent) {
        fs::copy(m_Content, m_Root / "content", fs::copy_options::recursive);
        // From here on ContentDir names the copy, so a test's changes do not touch the build's
        // folder.
        m_Content = m_Root / "content";
    }
    m_Options.contentDir = m_Content;
    m_Options.seedDir = CINESTORY_SERVER_SEED_DIR;
    m_Options.promotionDir = CINESTORY_PROMOTION_DIR;
    m_Options.threads = 8;
    Start();
}

DevBackend::DevBackend(Setup const& setup)
{
    MakeRoot();
    // The setup runs after the defaults and may replace any of them, so the content folder is read
    // back from the options afterwards.
    setup(m_Root, m_Options);
    m_Content = m_Options.contentDir;
    Start();
}

DevBackend::~DevBackend()
{
    // The server goes first, since its data folder lies under the root. Removal takes an error
    // code because a destructor must not throw.
    Stop();
    std::error_code error;
    fs::remove_all(m_Root, error);
}

void DevBackend::Start()
{
    // Starting a running server does nothing and keeps its port.
    if (m_Server)
        return;
    // A free port each time; a test that restarts the server points the game at it again.
    m_Options.port = 0;
    m_Server = std::make_unique<devserver::Server>(m_Options);
    // Port 0 lets the system choose, so the real port is known only from what Start returns.
    m_Port = m_Server->Start();
}

void DevBackend::Stop()
{
    if (m_Server)
        m_Server->Stop();
    m_Server.reset();
}

DevBackend& DevBackend::Shared()
{
    // Built on the first call and destroyed at program exit, which stops the server and removes
    // its folder.
    static DevBackend shared;
    return shared;
}

namespace {

DevBackend::Reply ToReply(httplib::Result const& result)
{
    DevBackend::Reply reply;
    // Without a response, the reply keeps status 0 and null JSON, so a failed connection shows up
    // in a test's status check.
    if (!result)
        return reply;
    reply.status = result->status;
    reply.body = result->body;
    reply.headers = result->headers;
    // Exceptions are switched off here, so text that is not JSON yields a discarded value, which
    // is then turned into null.
    reply.json = Json::parse(result->body, nullptr, false);
    if (reply.json.is_discarded())
        reply.json = nullptr;
    return reply;
}

httplib::Headers Auth(std::string const& token)
{
    if (token.empty())
        return {};
    return { { "Authorization", "Bearer " + token } };
}

}

DevBackend::Reply DevBackend::Post(std::string const& path, std::string const& body, std::string const& token)
{
    httplib::Client client("127.0.0.1", m_Port);
    client.set_read_timeout(30, 0);
    return ToReply(client.Post(path.c_str(), Auth(token), body, "application/json"));
}

DevBackend::Reply DevBackend::Get(std::string const& path, std::string const& token, httplib::Headers extra)
{
    httplib::Client client("127.0.0.1", m_Port);
    client.set_read_timeout(30, 0);
    auto headers = Auth(token);
    // The headers form a multimap, so an extra one is added beside an equal name and does not
    // replace it.
    headers.insert(extra.begin(), extra.end());
    return ToReply(client.Get(path.c_str(), headers));
}

DevBackend::Reply DevBackend::Send(std::string const& method, std::string const& path, std::string const& token)
{
    httplib::Client client("127.0.0.1", m_Port);
    client.set_read_timeout(30, 0);
    if (method == "PUT")
        return ToReply(client.Put(path.c_str(), Auth(token), "", "application/json"));
    if (method == "DELETE")
        return ToReply(client.Delete(path.c_str(), Auth(token)));
    // Any method other than PUT and DELETE is sent as a GET.
    return ToReply(client.Get(path.c_str(), Auth(token)));
}

std::pair<std::string, std::string> DevBackend::Guest()
{
    auto const reply = Post("/api/auth/guest", "");
    EXPECT_EQ(reply.status, 200) << reply.body;
    // The expectation above does not end the test, so the empty pair is returned before the
    // missing fields are read, which would throw.
    if (reply.status != 200)
        return {};
    return { reply.json.at("uid").get<std::string>(), reply.json.at("token").get<std::string>() };
}

std::string DevBackend::ProviderCode(std::string const& player)
{
    auto const reply = Post("/api/dev/provider/code", Json { { "provider", "playgames" }, { "player", player } }.dump());
    EXPECT_EQ(reply.status, 200) << reply.body;
    return reply.status == 200 ? reply.json.at("code").get<std::string>() : std::string();
}

}
