/*
 * Builds and runs a private PostgreSQL server with the installed command-line tools. The
 * constructor finds the tools, makes a folder, runs initdb and starts the server on a free port;
 * NewDatabase then creates databases in it, and the destructor stops it and deletes the folder.
 * Shared and StopShared guard one instance for the process with a mutex.
 */
#include "PgCluster.h"

#include "PostgresDatabase.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <pwd.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <iostream>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;

namespace {

constexpr char const* kUSER = "cinestory-pg";

// Runs a program found through PATH and waits for it. The result is its exit code, or -1 when it
// could not be started or was ended by a signal.
int Run(std::vector<std::string> const& args)
{
    std::vector<char*> argv;
    for (auto const& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    // The tools' chatter stays out of the test output; their errors still show.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    int const spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return -1;
    int status = 0;
    // A signal can interrupt the wait, which then returns -1 and is tried again.
    while (waitpid(pid, &status, 0) < 0) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

fs::path FindBin()
{
    std::vector<fs::path> found;
    // With an error code, a missing folder gives an empty loop instead of an exception, and the
    // message below is thrown.
    std::error_code error;
    for (auto const& entry : fs::directory_iterator("/usr/lib/postgresql", error))
        if (fs::exists(entry.path() / "bin" / "initdb"))
            found.push_back(entry.path() / "bin");
    if (found.empty())
        throw std::runtime_error("PostgreSQL is not installed (no /usr/lib/postgresql/*/bin/initdb); run scripts/setup");
    // Compares versions as numbers: as text "9" would sort after "16". For ".../16/bin" the
    // parent's name is "16", and the highest version ends up last.
    std::sort(found.begin(), found.end(), [](fs::path const& a, fs::path const& b) {
        return std::stoi(a.parent_path().filename().string()) < std::stoi(b.parent_path().filename().string());
    });
    return found.back();
}

// Binding to port 0 lets the system choose a free port, and getsockname reads it back. The socket
// is closed before returning so that the server can bind the same port.
int FreePort()
{
    int const fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    socklen_t size = sizeof address;
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0
        || ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
        if (fd >= 0)
            ::close(fd);
        throw std::runtime_error("no free loopback port");
    }
    ::close(fd);
    return ntohs(address.sin_port);
}

std::unique_ptr<PgCluster> g_Shared;
std::mutex g_SharedMutex;

}

PgCluster::PgCluster()
    : m_Bin(FindBin())
{
    char pattern[] = "/tmp/cinestory-pg-XXXXXX";
    if (!::mkdtemp(pattern))
        throw std::runtime_error("cannot make a temporary folder");
    // mkdtemp has replaced the X's in pattern with the real name.
    m_Dir = pattern;
    std::vector<std::string> as;
    if (::geteuid() == 0) {
        // initdb refuses to run as root: the cluster belongs to an unprivileged user of its own.
        m_User = kUSER;
        // The second lookup covers a test process that created the user at the same moment:
        // useradd fails then, but the user exists.
        if (!::getpwnam(kUSER) && Run({ "useradd", "--system", "--no-create-home", "--shell", "/usr/sbin/nologin", kUSER }) != 0 && !::getpwnam(kUSER))
            throw std::runtime_error(std::string("cannot create the user ") + kUSER);
        if (Run({ "chown", kUSER, m_Dir.string() }) != 0)
            throw std::runtime_error("cannot hand " + m_Dir.string() + " to " + kUSER);
        as = { "runuser", "-u", kUSER, "--" };
    }
    // Puts the runuser prefix before the command when running as root; otherwise the prefix is
    // empty.
    auto command = [&](std::vector<std::string> args) {
        std::vector<std::string> full = as;
        full.insert(full.end(), args.begin(), args.end());
        return Run(full);
    };
    fs::path const data = m_Dir / "data";
    // Trust authentication is why Address carries no password.
    if (command({ (m_Bin / "initdb").string(), "-D", data.string(), "-U", "postgres", "-A", "trust", "-E", "UTF8", "--locale=C", "--no-sync", "--no-instructions" }) != 0) {
        // A constructor that throws runs no destructor, so the folder is removed here.
        fs::remove_all(m_Dir);
        throw std::runtime_error("initdb failed");
    }
    // A port taken between the probe and the start makes the start fail: try another.
    for (int attempt = 0; attempt < 8 && !m_Running; ++attempt) {
        m_Port = FreePort();
        // The socket file goes into the cluster's own folder, and the settings give up crash
        // durability for speed, as the data is thrown away anyway.
        std::string const options = "-c listen_addresses=127.0.0.1 -p " + std::to_string(m_Port) + " -k " + m_Dir.string()
            + " -c fsync=off -c synchronous_commit=off -c full_page_writes=off -c max_connections=300";
        // With -w, pg_ctl waits up to 60 seconds for the server to be ready, so exit code 0 means
        // it can be used.
        m_Running = command({ (m_Bin / "pg_ctl").string(), "-D", data.string(), "-l", (m_Dir / "log").string(), "-w", "-t", "60", "-o", options, "start" }) == 0;
    }
    // Here the folder stays, because the message points to the log inside it.
    if (!m_Running) {
        std::cerr << "PostgreSQL did not start; its log is " << (m_Dir / "log").string() << "\n";
        throw std::runtime_error("pg_ctl start failed");
    }
}

PgCluster::~PgCluster()
{
    std::vector<std::string> args;
    if (!m_User.empty())
        args = { "runuser", "-u", m_User, "--" };
    // Immediate mode skips the orderly shutdown; the data is deleted next.
    args.insert(args.end(), { (m_Bin / "pg_ctl").string(), "-D", (m_Dir / "data").string(), "-m", "immediate", "-w", "-t", "60", "stop" });
    if (m_Running)
        Run(args);
    std::error_code error;
    fs::remove_all(m_Dir, error);
}

std::string PgCluster::Address(std::string const& database) const
{
    return "postgresql://postgres@127.0.0.1:" + std::to_string(m_Port) + "/" + database;
}

std::string PgCluster::NewDatabase()
{
    // The process id and a counter make the name, such as "test_4711_1" and then "test_4711_2".
    std::string const name = "test_" + std::to_string(::getpid()) + "_" + std::to_string(++m_Databases);
    // CREATE DATABASE needs a connection to an existing database, and initdb has made "postgres".
    devserver::PostgresDatabase admin(Address("postgres"));
    admin.Connect()->Exec("CREATE DATABASE " + name);
    return Address(name);
}

PgCluster& PgCluster::Shared()
{
    std::lock_guard lock(g_SharedMutex);
    // If the constructor throws, g_Shared stays empty and the next call tries again.
    if (!g_Shared)
        g_Shared = std::make_unique<PgCluster>();
    return *g_Shared;
}

// References handed out by Shared are dangling after this; a later Shared call starts a new
// cluster.
void PgCluster::StopShared()
{
    std::lock_guard lock(g_SharedMutex);
    g_Shared.reset();
}
