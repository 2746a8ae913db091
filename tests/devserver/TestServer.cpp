/*
 * Lays out a full set of server files in a temporary folder and runs devserver::Server inside the
 * test process, reached over HTTP on 127.0.0.1. The files are written before the options are
 * filled in and the server starts. Restart builds a new server from the same options, so it finds
 * the same database again. The request helpers use a new client per call and turn its result into
 * a Reply, and Guest and ProviderCode build on Post.
 */
#include "TestServer.h"

#include "Crypto.h"

#include <fstream>

namespace fs = std::filesystem;
using Json = nlohmann::json;

TempDir::TempDir()
{
    // mkdtemp replaces the X characters in place, so this must be a writable array; afterwards it
    // holds the real folder name.
    char pattern[] = "/tmp/cinestory-server-test-XXXXXX";
    if (!::mkdtemp(pattern))
        throw std::runtime_error("cannot make a temporary folder");
    m_Path = pattern;
}

TempDir::~TempDir()
{
    // The error code overload keeps a failed removal from throwing out of the destructor, which
    // would end the whole test run.
    std::error_code error;
    fs::remove_all(m_Path, error);
}

// For PostgreSQL the address comes from the shared cluster and dir is ignored. Otherwise it is
// only a path; no file is created here.
std::string NewDatabase(std::string const& store, fs::path const& dir)
{
    if (store == "postgres")
        return PgCluster::Shared().NewDatabase();
    return (dir / "store.sqlite3").string();
}

namespace {

void Write(fs::path const& file, std::string const& text)
{
    // An output stream does not create missing folders, so they are made first.
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

}

TestServer::TestServer(std::string const& store)
{
    fs::path const root = m_Dir.Path();
    Write(root / "seed/ServerConfig.json",
        R"({"DT":0,"EMAIL_PRMOTION_ENDPOINT":"${PUBLIC_URL}/api/promotion/email","AOS":{"ESSENTIAL_VERSION":14,"URL":"https://store.example/app",)"
        R"("VERSION":{"1.4":{"BUNDLE_VERSION":1,"STATE":"Release","VERSION_CODE":14}}},"IOS":{"ESSENTIAL_VERSION":14,"URL":"https://store.example/ios"}})");
    Write(root / "seed/Ranking.json", "[2, 3, 4]");
    // The settings hold the token's hash, not the token itself, and limits low enough for a test
    // to reach in a few requests.
    Write(root / "settings.json",
        Json { { "developer_token_sha256", devserver::Sha256Hex(kDEVELOPER_TOKEN) }, { "vote_count_cap", 100 }, { "email_posts_per_hour", 3 } }.dump());
    m_Content = root / "content";
    Write(m_Content / "AOS/1/BundleData.json", R"({"MANIFEST_NAME":"aos","HASH":"00","BUNDLE_SIZE":{},"TOTAL_SIZE":0})");
    Write(m_Content / "AOS/1/aos", "manifest pack");
    Write(m_Content / "AOS_VIDEO/1/Chapter01/BundleData.json", R"({"MANIFEST_NAME":"chapter01_manifest"})");
    Write(m_Content / "AOS_VIDEO/Chapter01/BundleData.json", R"({"MANIFEST_NAME":"chapter01_manifest"})");
    // The bytes repeat only every 251 positions, because 7 and 251 share no factor. A part of the
    // file read from a wrong offset therefore differs, unless the shift is a multiple of 251.
    std::string video(300000, '\0');
    for (std::size_t i = 0; i < video.size(); ++i)
        video[i] = char(i * 7 % 251);
    Write(m_Content / "AOS_VIDEO/1/Chapter01/chapter01", video);
    Write(root / "secret.txt", "outside the content folder");
    // The link sits inside the content folder but leads out of it, so tests can check how the
    // server answers for such a path.
    fs::create_symlink(root / "secret.txt", m_Content / "AOS/1/link");
    Write(root / "promotion/VAD/Json/Promotion.json", R"({"English":[{"IMAGE_URL":"${PUBLIC_URL}/VAD/Images/a.png","REDIRECTION_URL":"https://example.org"}],"Korean":[]})");
    Write(root / "promotion/VAD/Images/a.png", "\x89PNG\r\n\x1a\nnot really");
    Write(root / "promotion/other/privacy.php", "<html>privacy</html>");

    m_Options.dataDir = root / "data";
    m_Options.database = NewDatabase(store, root);
    m_Options.settingsFile = root / "settings.json";
    m_Options.contentDir = m_Content;
    m_Options.promotionDir = root / "promotion";
    m_Options.seedDir = root / "seed";
    m_Options.threads = 24;
    Start();
}

// Stopping here, before any member is destroyed, means the temporary folder still exists while the
// server shuts down.
TestServer::~TestServer()
{
    Stop();
}

void TestServer::Start()
{
    m_Server = std::make_unique<devserver::Server>(m_Options);
    m_Server->Start();
}

void TestServer::Stop()
{
    // The check and the reset make repeated calls harmless, such as the destructor running after a
    // test has already stopped the server.
    if (m_Server)
        m_Server->Stop();
    m_Server.reset();
}

void TestServer::Restart()
{
    Stop();
    Start();
}

namespace {

TestServer::Reply ToReply(httplib::Result const& result)
{
    TestServer::Reply reply;
    // A request that got no response returns a Reply with its default values, so callers see a
    // failed check rather than an exception.
    if (!result)
        return reply;
    reply.status = result->status;
    reply.body = result->body;
    reply.headers = result->headers;
    // With exceptions off, a body that is not JSON, such as an image or HTML page, gives a
    // discarded value, which becomes null below.
    reply.json = Json::parse(result->body, nullptr, false);
    if (reply.json.is_discarded())
        reply.json = nullptr;
    return reply;
}

httplib::Headers Auth(std::string const& token)
{
    // An empty token sends no Authorization header at all, which is different from sending an
    // empty one.
    if (token.empty())
        return {};
    return { { "Authorization", "Bearer " + token } };
}

}

TestServer::Reply TestServer::Post(std::string const& path, std::string const& body, std::string const& token)
{
    httplib::Client client("127.0.0.1", Port());
    client.set_read_timeout(30, 0);
    return ToReply(client.Post(path.c_str(), Auth(token), body, "application/json"));
}

TestServer::Reply TestServer::Get(std::string const& path, std::string const& token, httplib::Headers extra)
{
    httplib::Client client("127.0.0.1", Port());
    client.set_read_timeout(30, 0);
    auto headers = Auth(token);
    // Headers is a multimap, so an extra header is added beside one of the same name and does not
    // replace it.
    headers.insert(extra.begin(), extra.end());
    return ToReply(client.Get(path.c_str(), headers));
}

// Handles PUT, with an empty body, and DELETE; any other method name is sent as GET.
TestServer::Reply TestServer::Send(std::string const& method, std::string const& path, std::string const& token)
{
    httplib::Client client("127.0.0.1", Port());
    client.set_read_timeout(30, 0);
    if (method == "PUT")
        return ToReply(client.Put(path.c_str(), Auth(token), "", "application/json"));
    if (method == "DELETE")
        return ToReply(client.Delete(path.c_str(), Auth(token)));
    return ToReply(client.Get(path.c_str(), Auth(token)));
}

std::pair<std::string, std::string> TestServer::Guest()
{
    auto const reply = Post("/api/auth/guest", "");
    // ASSERT macros cannot be used in a function that returns a value, so the failure is recorded
    // here and the check below returns two empty strings.
    EXPECT_EQ(reply.status, 200) << reply.body;
    if (reply.status != 200)
        return {};
    return { reply.json.at("uid").get<std::string>(), reply.json.at("token").get<std::string>() };
}

std::string TestServer::ProviderCode(std::string const& player)
{
    auto const reply = Post("/api/dev/provider/code", Json { { "provider", "playgames" }, { "player", player } }.dump());
    EXPECT_EQ(reply.status, 200) << reply.body;
    // Returns an empty string after a failed request, with the failure already recorded above.
    return reply.status == 200 ? reply.json.at("code").get<std::string>() : std::string();
}
