// The development backend under load: requests per second for the server configuration and for votes,
// with 1 and 16 clients, on SQLite and on PostgreSQL (a throwaway cluster), and the content host's
// throughput for a 30 MB video pack beside nginx serving the same file from the same folder.
#include "PgCluster.h"
#include "Server.h"

#include <benchmark/benchmark.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <memory>
#include <mutex>
#include <random>
#include <thread>

extern char** environ;

namespace fs = std::filesystem;
using Json = nlohmann::json;

namespace {

// 31,457,280 bytes, a multiple of 8, so the fill in Content, which writes 8 bytes at a time,
// leaves no tail of zeros.
constexpr std::size_t kVIDEO_BYTES = 30 * 1024 * 1024;
// The request path below the content folder; it has to match the file that Content writes, for
// both hosts.
constexpr char const* kVIDEO_PATH = "/AOS_VIDEO/1/Bench/bench";

// Binds to port 0 on loopback, which makes the kernel pick a free port, and reads the choice back
// with getsockname. The socket is closed again so that nginx can listen on that port itself.
int FreePort()
{
    int const fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
    ::close(fd);
    return ntohs(address.sin_port);
}

// One temporary folder with the content (a 30 MB pack of random bytes), readable by nginx's workers.
struct Content {
    fs::path root;
    Content()
    {
        char pattern[] = "/tmp/cinestory-bench-XXXXXX";
        // mkdtemp fills in the X's in place, hence the writable array, and makes the folder with
        // mode 0700. The chmod after it opens the folder to other users; the loop at the end does
        // not visit the root itself.
        root = ::mkdtemp(pattern);
        ::chmod(root.c_str(), 0755);
        fs::create_directories(root / "content/AOS_VIDEO/1/Bench");
        std::string bytes(kVIDEO_BYTES, '\0');
        // A fixed seed gives the same bytes in every run, and random bytes leave nothing for
        // compression to shrink.
        std::mt19937_64 random(7);
        for (std::size_t i = 0; i + 8 <= bytes.size(); i += 8) {
            auto const value = random();
            std::memcpy(bytes.data() + i, &value, 8);
        }
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before anything serves it.
        std::ofstream(root / "content/AOS_VIDEO/1/Bench/bench", std::ios::binary) << bytes;
        // Folders need the execute bit to be walked through, files only the read bit.
        for (auto const& entry : fs::recursive_directory_iterator(root))
            ::chmod(entry.path().c_str(), entry.is_directory() ? 0755 : 0644);
    }
    ~Content()
    {
        // With an error code remove_all reports a failure instead of throwing out of the
        // destructor.
        std::error_code error;
        fs::remove_all(root, error);
    }
};

// Built on the first call and shared by both backends and nginx, so the two hosts serve the very
// same file.
Content& SharedContent()
{
    static Content content;
    return content;
}

// A server on one store, made on first use and kept for the whole run.
struct Backend {
    std::unique_ptr<Content> unused;
    fs::path dataDir;
    std::unique_ptr<devserver::Server> server;
    int port { 0 };

    explicit Backend(bool postgres)
    {
        // Each store has a data folder of its own, while the content folder is common to both.
        dataDir = SharedContent().root / (postgres ? "data-pg" : "data-sqlite");
        devserver::ServerOptions options;
        options.dataDir = dataDir;
        options.contentDir = SharedContent().root / "content";
        options.seedDir = CINESTORY_SERVER_SEED_DIR;
        options.threads = 40;
        if (postgres)
            options.database = PgCluster::Shared().NewDatabase();
        server = std::make_unique<devserver::Server>(options);
        port = server->Start();
    }
};

// Every client thread of a benchmark comes through here. The lock is held while the backend is
// built, so the first thread starts it and the others wait and get the same one. Slot 0 is SQLite,
// slot 1 PostgreSQL.
Backend& SharedBackend(bool postgres)
{
    static std::mutex mutex;
    static std::unique_ptr<Backend> backends[2];
    std::lock_guard lock(mutex);
    auto& backend = backends[postgres ? 1 : 0];
    if (!backend)
        backend = std::make_unique<Backend>(postgres);
    return *backend;
}

// nginx from the distribution with a configuration of its own, as a child in the foreground.
struct Nginx {
    pid_t pid { 0 };
    int port { 0 };
    Nginx()
    {
        fs::path const root = SharedContent().root;
        fs::create_directories(root / "nginx/logs");
        port = FreePort();
        std::ofstream(root / "nginx/nginx.conf") << "worker_processes 1;\n"
                                                  << "error_log " << (root / "nginx/logs/error.log").string() << ";\n"
                                                  << "pid " << (root / "nginx/nginx.pid").string() << ";\n"
                                                  << "events { worker_connections 256; }\n"
                                                  << "http {\n access_log off;\n sendfile on;\n tcp_nopush on;\n"
                                                  << " client_body_temp_path " << (root / "nginx/body").string() << ";\n"
                                                  << " proxy_temp_path " << (root / "nginx/proxy").string() << ";\n"
                                                  << " fastcgi_temp_path " << (root / "nginx/fastcgi").string() << ";\n"
                                                  << " uwsgi_temp_path " << (root / "nginx/uwsgi").string() << ";\n"
                                                  << " scgi_temp_path " << (root / "nginx/scgi").string() << ";\n"
                                                  << " server { listen 127.0.0.1:" << port << "; root " << (root / "content").string() << "; }\n"
                                                  << "}\n";
        std::string const conf = (root / "nginx/nginx.conf").string();
        std::string const prefix = (root / "nginx").string() + "/";
        // "daemon off;" keeps nginx from detaching, so the pid from the spawn stays that of the
        // master process, which the destructor signals and waits for.
        std::vector<std::string> args { "nginx", "-c", conf, "-p", prefix, "-g", "daemon off;" };
        std::vector<char*> argv;
        for (auto& arg : args)
            argv.push_back(arg.data());
        argv.push_back(nullptr);
        if (posix_spawnp(&pid, "nginx", nullptr, nullptr, argv.data(), environ) != 0)
            throw std::runtime_error("cannot start nginx; run scripts/setup");
        // Ready when it answers; a bounded wait.
        for (int i = 0; i < 500; ++i) {
            // Asking for the pack itself proves the content root and the file's permissions as
            // well as the port. 500 tries with 10 ms between them make about five seconds of
            // sleeping.
            httplib::Client client("127.0.0.1", port);
            if (auto reply = client.Head(kVIDEO_PATH); reply && reply->status == 200)
                return;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        throw std::runtime_error("nginx did not answer");
    }
    // SIGQUIT is nginx's graceful stop. Waiting for the exit reaps the child before the shared
    // folder goes: that folder was built during this object's construction, so it is destroyed
    // later.
    ~Nginx()
    {
        ::kill(pid, SIGQUIT);
        int status = 0;
        ::waitpid(pid, &status, 0);
    }
};

// Each thread has its own client and keeps its connection open, so the loop measures requests
// rather than connection set-up. Whatever comes before the loop, such as starting the backend, is
// not timed.
void ServerData(benchmark::State& state, bool postgres)
{
    auto& backend = SharedBackend(postgres);
    httplib::Client client("127.0.0.1", backend.port);
    client.set_keep_alive(true);
    client.set_tcp_nodelay(true);  // as the game's HTTP client (libcurl) does
    for (auto _ : state) {
        auto const reply = client.Post("/api/functions/onGetServerData", "", "application/json");
        if (!reply || reply->status != 200) {
            state.SkipWithError("onGetServerData failed");
            break;
        }
        benchmark::DoNotOptimize(reply->body.data());
    }
    state.SetItemsProcessed(state.iterations());
}

// Each thread signs in as a guest first, outside the timed loop. The token goes into the header
// and the uid into the body, both built once, so the loop repeats an identical vote.
void Vote(benchmark::State& state, bool postgres)
{
    auto& backend = SharedBackend(postgres);
    httplib::Client client("127.0.0.1", backend.port);
    client.set_keep_alive(true);
    client.set_tcp_nodelay(true);  // as the game's HTTP client (libcurl) does
    auto const guest = client.Post("/api/auth/guest", "", "application/json");
    if (!guest || guest->status != 200) {
        state.SkipWithError("no guest sign-in");
        return;
    }
    Json const session = Json::parse(guest->body);
    httplib::Headers const auth { { "Authorization", "Bearer " + session["token"].get<std::string>() } };
    std::string const body = Json { { "UUID", session["uid"] }, { "API_TYPE", 1 }, { "CHAR_INDEX", 2 }, { "COUNT", 1 } }.dump();
    for (auto _ : state) {
        auto const reply = client.Post("/api/functions/ranking", auth, body, "application/json");
        if (!reply || reply->status != 200) {
            state.SkipWithError("vote failed");
            break;
        }
    }
    // The library adds up the threads' items, so the reported rate is that of all clients
    // together.
    state.SetItemsProcessed(state.iterations());
}

void Download(benchmark::State& state, int port)
{
    httplib::Client client("127.0.0.1", port);
    client.set_keep_alive(true);
    client.set_tcp_nodelay(true);  // as the game's HTTP client (libcurl) does
    for (auto _ : state) {
        auto const reply = client.Get(kVIDEO_PATH);
        // The size check keeps a truncated answer from counting as a full pack.
        if (!reply || reply->status != 200 || reply->body.size() != kVIDEO_BYTES) {
            state.SkipWithError("download failed");
            break;
        }
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(kVIDEO_BYTES));
}

void BM_ServerData_Sqlite(benchmark::State& state) { ServerData(state, false); }
void BM_ServerData_Postgres(benchmark::State& state) { ServerData(state, true); }
void BM_Vote_Sqlite(benchmark::State& state) { Vote(state, false); }
void BM_Vote_Postgres(benchmark::State& state) { Vote(state, true); }
void BM_VideoPack30MB_ContentHost(benchmark::State& state) { Download(state, SharedBackend(false).port); }
void BM_VideoPack30MB_Nginx(benchmark::State& state)
{
    // The library may call this function several times while it settles the number of iterations;
    // the static keeps one nginx for all of them.
    static Nginx nginx;
    Download(state, nginx.port);
}

// Much of the work happens outside the client's thread, so rates are taken against wall time; the
// client's CPU time would leave out its waiting for replies.
BENCHMARK(BM_ServerData_Sqlite)->Threads(1)->Threads(16)->UseRealTime();
BENCHMARK(BM_ServerData_Postgres)->Threads(1)->Threads(16)->UseRealTime();
BENCHMARK(BM_Vote_Sqlite)->Threads(1)->Threads(16)->UseRealTime();
BENCHMARK(BM_Vote_Postgres)->Threads(1)->Threads(16)->UseRealTime();
BENCHMARK(BM_VideoPack30MB_ContentHost)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VideoPack30MB_Nginx)->UseRealTime()->Unit(benchmark::kMillisecond);

}

// The shared cluster is stopped by hand after the last benchmark, since the PostgreSQL backend
// stays in use for the whole run.
int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    PgCluster::StopShared();
    return 0;
}
