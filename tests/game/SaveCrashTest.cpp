#include "tests/game/SaveTestSupport.h"

#include "engine/core/Application.h"
#include "engine/task/MainThreadDispatcher.h"

#include <csignal>
#include <cstdint>
#include <iostream>
#include <random>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using namespace save_testing;
using testing_support::TestRuntime;

constexpr int kKills = 200;
constexpr std::int32_t kReady = -1;

void Send(int fd, std::int32_t value)
{
    if (::write(fd, &value, sizeof value) != sizeof value)
        ::_exit(3);
}

// The child: loads the save, then counts up in it, saving one to three times per round and reporting each
// count once the disk holds it, until it is killed.
[[noreturn]] void SaveForever(std::filesystem::path const& folder, int fd, unsigned seed)
{
    {
        TestRuntime t;
        engine::Application::SetDataPath(folder);
        DataManager& manager = DataManager::Instance();
        manager.Initialization();
        if (!manager.HasUserData())
            ::_exit(4);
        UserData& data = *manager.GetUserData();
        if (data.ITEM_DATA.empty())
            data.ITEM_DATA.push_back({ 50, 0, true, 0 });
        std::mt19937 random(seed);
        Send(fd, kReady);
        auto const deadline = std::chrono::steady_clock::now() + 20s;
        while (std::chrono::steady_clock::now() < deadline) {
            int const saves = 1 + static_cast<int>(random() % 3);
            for (int i = 0; i < saves; ++i) {
                ++data.ITEM_DATA[0].QTY;
                manager.SaveUserDataAsync();
            }
            if (!manager.WaitForSaves(testing_support::kTHREAD_WAIT))
                ::_exit(5);
            t.Runtime().Dispatcher().Drain();
            Send(fd, data.ITEM_DATA[0].QTY);
        }
    }
    ::_exit(6);
}

// Kills a saving process at random moments; after every kill the next load must succeed without asking
// the player, from the main file or the backup, with a count no lower than the last one reported saved.
TEST(SaveCrash, AKilledSaveNeverLosesACompletedSave)
{
    auto const folder = std::filesystem::temp_directory_path() / ("cinestory-crash-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    std::mt19937 random(20240906);

    int kills = 0;
    int losses = 0;
    int fromBackup = 0;
    int leftovers = 0;
    std::int32_t lastCompleted = 0;
    for (int round = 0; round < kKills; ++round) {
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        pid_t const child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(fds[0]);
            SaveForever(folder, fds[1], static_cast<unsigned>(round));
        }
        ::close(fds[1]);
        std::int32_t message = 0;
        ASSERT_EQ(::read(fds[0], &message, sizeof message), static_cast<ssize_t>(sizeof message)) << "the child did not start";
        ASSERT_EQ(message, kReady);
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 25000));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended by itself with " << status;
        ++kills;
        while (::read(fds[0], &message, sizeof message) == static_cast<ssize_t>(sizeof message))
            lastCompleted = std::max(lastCompleted, message);
        ::close(fds[0]);

        for (auto const& entry : std::filesystem::directory_iterator(folder))
            leftovers += entry.path().filename().string().find(".tmp") != std::string::npos ? 1 : 0;

        TestRuntime t;
        engine::Application::SetDataPath(folder);
        bool const mainTorn = engine::FileStore::Exists(MainPath()) && !ReadSave(MainPath()).has_value();
        LoadOutcome const outcome = Load(DataManager::Instance());
        ASSERT_TRUE(outcome.completed);
        EXPECT_FALSE(outcome.asked) << "round " << round;
        // A run killed before its first save leaves no count at all: that is a count of 0.
        int const loaded = outcome.data ? std::max(0, VotesOf(*outcome.data)) : -1;
        if (outcome.asked || loaded < lastCompleted) {
            ++losses;
            ADD_FAILURE() << "round " << round << ": loaded " << loaded << ", completed " << lastCompleted;
        }
        fromBackup += mainTorn ? 1 : 0;
        // The count goes on from what the file holds.
        lastCompleted = std::max(lastCompleted, loaded);
    }
    std::filesystem::remove_all(folder);
    std::cout << "kills " << kills << ", losses " << losses << ", loads from the backup " << fromBackup
              << ", temporary files left by kills (removed at load) " << leftovers << ", last count " << lastCompleted << "\n";
    EXPECT_EQ(kills, kKills);
    EXPECT_EQ(losses, 0);
}

}
