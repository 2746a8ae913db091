/*
 * Reads the command line into a ServerOptions, picks a data folder if none was given, and runs the
 * server until SIGINT, SIGTERM or the end of Listen. The order of steps matters: the signals are
 * blocked before the server and the waiting thread exist, and Bind yields the port, which is
 * printed before Listen takes over the main thread. The exit code is 2 for bad arguments, 1 when
 * Bind throws and 0 after a normal end.
 */
#include "Server.h"

#include <csignal>
#include <cstdlib>
#include <iostream>
#include <pthread.h>
#include <string_view>

namespace {

constexpr char const* kUSAGE = R"(usage: cinestory-server [options]
  --data DIR         data folder: SQLite file, settings.json, developer-token (default: <game data folder>/server)
  --database ADDR    postgresql://user@host:port/db, or an SQLite file (default: DIR/cinestory.sqlite3)
  --settings FILE    the server's settings file (default: DIR/settings.json)
  --content DIR      content host folder written by the pack builder
  --promotion DIR    promotion host folder (feed, banners, pages)
  --seed DIR         ServerConfig.json and Ranking.json of the content build
  --host ADDR        address to listen on (default 127.0.0.1)
  --port N           port; 0 picks a free one (default 0); the port is printed on the first line
  --public-url URL   the address clients use (default http://HOST:PORT)
  --threads N        request threads (default 32)
)";

}

int main(int argc, char** argv)
{
    devserver::ServerOptions options;
    for (int i = 1; i < argc; ++i) {
        std::string_view const key = argv[i];
        // Tested before the check for a value, because help is the one option that stands alone.
        if (key == "--help" || key == "-h") {
            std::cout << kUSAGE;
            return 0;
        }
        if (i + 1 >= argc) {
            std::cerr << "cinestory-server: " << key << " needs a value\n" << kUSAGE;
            return 2;
        }
        // The next argument is taken as it stands and skipped by the loop, so "--port 8080" uses
        // up two arguments. An option given twice keeps its last value.
        std::string const value = argv[++i];
        // std::stoi throws when the text does not start with a number or the number does not fit
        // an int; both exceptions end in the message below.
        try {
            if (key == "--data")
                options.dataDir = value;
            else if (key == "--database")
                options.database = value;
            else if (key == "--settings")
                options.settingsFile = value;
            else if (key == "--content")
                options.contentDir = value;
            else if (key == "--promotion")
                options.promotionDir = value;
            else if (key == "--seed")
                options.seedDir = value;
            else if (key == "--host")
                options.host = value;
            else if (key == "--port")
                options.port = std::stoi(value);
            else if (key == "--public-url")
                options.publicUrl = value;
            else if (key == "--threads")
                options.threads = std::stoi(value);
            else {
                std::cerr << "cinestory-server: unknown option " << key << "\n" << kUSAGE;
                return 2;
            }
        } catch (std::exception const&) {
            std::cerr << "cinestory-server: " << key << " needs a number\n";
            return 2;
        }
    }
    if (options.dataDir.empty()) {
        // Beside the game's own data, in the folder the game uses.
        char const* base = std::getenv("CINESTORY_DATA_DIR");
        // getenv returns null for an unset variable, so each pointer is tested before its first
        // character. A variable set to nothing counts as unset.
        char const* xdg = std::getenv("XDG_DATA_HOME");
        char const* home = std::getenv("HOME");
        if (base && *base)
            options.dataDir = std::filesystem::path(base) / "server";
        else if (xdg && *xdg)
            options.dataDir = std::filesystem::path(xdg) / "cinestory/server";
        else if (home && *home)
            options.dataDir = std::filesystem::path(home) / ".local/share/cinestory/server";
        else
            options.dataDir = std::filesystem::current_path() / "cinestory-data/server";
    }

    // Signals are taken by one waiting thread, so that stopping runs as ordinary code.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    // New threads inherit this mask, so it must be set before any are started; otherwise a signal
    // could reach one of them and end the process at once. sigwait also needs its signals blocked.
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    devserver::Server server(options);
    try {
        int const port = server.Bind();
        // The port goes alone to standard output and endl flushes it, so a program reading through
        // a pipe gets it at once. Messages for people go to standard error.
        std::cout << port << std::endl;
        std::cerr << "cinestory-server: serving " << server.PublicUrl() << " on "
                  << (options.database.rfind("postgres", 0) == 0 ? "PostgreSQL" : "SQLite") << ", data in " << options.dataDir.string() << "\n";
    } catch (std::exception const& error) {
        std::cerr << "cinestory-server: " << error.what() << "\n";
        return 1;
    }
    std::thread waiter([&] {
        int signal = 0;
        // A signal that came before this thread started is still pending, because it is blocked,
        // and is taken here.
        sigwait(&signals, &signal);
        server.Stop();
    });
    server.Listen();
    // Listen also ends on its own when the socket fails; wake the waiter then.
    pthread_kill(waiter.native_handle(), SIGTERM);
    // Destroying a thread that was not joined would terminate the program, and the waiter uses
    // main's locals by reference.
    waiter.join();
    return 0;
}
