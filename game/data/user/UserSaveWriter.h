#pragma once

#include "game/data/user/UserSaveFile.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace engine {
class MainThreadDispatcher;
class ThreadPool;
}

namespace Varnock {
class EncryptManager;
}

// The one queue through which the save reaches the disk. Snapshots (copies of the save taken on the main
// thread; turning one into JSON is the larger cost and happens here) are written one at a time in the order they were handed in, on the thread pool: the backup copy, the
// encryption and the writes of one save never overlap those of another, and none of it needs the main
// thread, so the quit save can wait for the queue without ever deadlocking.
//
// Every save belongs to a generation; removing the files starts a new one, and a save of an older
// generation that is still queued or running writes nothing, so deleted progress never comes back.
class UserSaveWriter : public std::enable_shared_from_this<UserSaveWriter> {
public:
    enum class kRESULT { Written, Discarded, Failed };
    // Called on the main thread once the save is on the disk, was dropped, or failed.
    using Done = std::function<void(kRESULT)>;

    UserSaveWriter(UserSaveFile::Paths paths, Varnock::EncryptManager& encrypt, std::string password,
        engine::ThreadPool& pool, engine::MainThreadDispatcher& dispatcher);

    UserSaveFile::Paths const& Paths() const { return m_Paths; }

    void Enqueue(UserData snapshot, bool writeDebugCopy, Done done = {});

    // Blocks until every save handed in so far is finished; false when the time ran out first.
    bool WaitIdle(std::chrono::milliseconds timeout);

    // Deletes the main and backup files (and the unreadable copies set aside) and starts a new generation.
    // A save that is writing at that moment finishes first, so nothing lands after the deletion.
    bool RemoveFiles();

    // The text of the main file as the load found it readable, or nothing when the main file was missing
    // or unreadable; the backup copy is taken only from a main file known to be good.
    void SetVerifiedMain(std::optional<std::string> text);

    std::uint64_t Generation() const { return m_Generation.load(); }

    struct Counts {
        std::uint64_t written { 0 };
        std::uint64_t discarded { 0 };
        std::uint64_t failed { 0 };
    };
    Counts GetCounts() const;

private:
    struct Job {
        std::uint64_t generation { 0 };
        UserData snapshot;
        bool writeDebugCopy { false };
        Done done;
    };

    void Drain();
    kRESULT Write(Job const& job);
    void SaveBackupData();
    bool KeepAsBackup(std::optional<std::string> const& current);
    bool MainIsAsWritten() const;

    UserSaveFile::Paths m_Paths;
    Varnock::EncryptManager& m_Encrypt;
    std::string m_Password;
    engine::ThreadPool& m_Pool;
    engine::MainThreadDispatcher& m_Dispatcher;

    std::mutex m_QueueMutex;
    std::condition_variable m_Idle;
    std::deque<Job> m_Jobs;
    bool m_Draining { false };

    // Held while a save touches the files and while they are removed.
    std::mutex m_WriteMutex;
    std::atomic<std::uint64_t> m_Generation { 1 };
    std::optional<std::string> m_VerifiedMain;
    // The main file as this queue left it (which file, its size and times of change): while it is
    // unchanged, it is the verified text without being read back.
    struct FileMark {
        std::uint64_t device { 0 };
        std::uint64_t inode { 0 };
        std::int64_t size { 0 };
        std::int64_t modified { 0 };
        std::int64_t changed { 0 };
        bool operator==(FileMark const&) const = default;
    };
    static std::optional<FileMark> MarkOf(std::filesystem::path const& path);
    std::optional<FileMark> m_WrittenMain;

    std::atomic<std::uint64_t> m_Written { 0 };
    std::atomic<std::uint64_t> m_Discarded { 0 };
    std::atomic<std::uint64_t> m_Failed { 0 };
};
