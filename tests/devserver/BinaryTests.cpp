/*
 * Runs the built server as a child process with its standard output on a pipe, reads the port from
 * the first line, signs in one guest over HTTP, then stops the child with SIGTERM and expects exit
 * code 0. Reap cleans up when an assertion leaves the test early.
 */
#include "ServerFixture.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

// The program as scripts start it: the port on its first line, a clean exit on SIGTERM.
TEST(ServerBinary, PrintsItsPortFirstAndStopsOnSigterm)
{
    TempDir dir;
    int out[2];
    ASSERT_EQ(::pipe(out), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Descriptor 1 of the child becomes the write end of the pipe; the child has no use for the
    // read end.
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::vector<std::string> args { CINESTORY_SERVER_BINARY, "--data", dir.Path().string(), "--port", "0", "--seed", CINESTORY_SERVER_SEED_DIR };
    std::vector<char*> argv;
    for (auto& arg : args)
        argv.push_back(arg.data());
    // posix_spawn finds the end of the arguments by this null pointer.
    argv.push_back(nullptr);
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    // Whatever happens below, the child goes.
    struct Reap {
        pid_t pid;
        int fd;
        bool done { false };
        ~Reap()
        {
            ::close(fd);
            // Once waitpid has collected the child, its pid may belong to another process, so it
            // must not be signalled again.
            if (!done) {
                ::kill(pid, SIGKILL);
                ::waitpid(pid, nullptr, 0);
            }
        }
    } reap { pid, out[0] };

    std::string line;
    // One read may bring just part of the line, so the pieces are joined until a newline arrives.
    while (line.find('\n') == std::string::npos) {
        pollfd ready { out[0], POLLIN, 0 };
        ASSERT_EQ(::poll(&ready, 1, 30000), 1) << "no port within 30 s";
        char buffer[64];
        ssize_t const got = ::read(out[0], buffer, sizeof buffer);
        // A read of 0 means the child has gone; it can come because the parent closed its own
        // write end above.
        ASSERT_GT(got, 0) << "the server ended before printing its port";
        line.append(buffer, std::size_t(got));
    }
    int const port = std::stoi(line.substr(0, line.find('\n')));
    ASSERT_GT(port, 0);

    httplib::Client client("127.0.0.1", port);
    auto const guest = client.Post("/api/auth/guest", "", "application/json");
    ASSERT_TRUE(guest);
    EXPECT_EQ(guest->status, 200);
    EXPECT_TRUE(std::filesystem::exists(dir.Path() / "cinestory.sqlite3"));
    EXPECT_TRUE(std::filesystem::exists(dir.Path() / "developer-token"));

    ASSERT_EQ(::kill(pid, SIGTERM), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    reap.done = true;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
}

}
