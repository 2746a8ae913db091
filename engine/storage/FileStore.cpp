/*
 * Reads and replaces whole files through POSIX calls. Each write, direct or queued, ends in
 * WriteAtomically, which fills a uniquely named temporary file, syncs it and renames it over the
 * target while its caller holds that path's lock. Asynchronous writes first go through a queue per
 * path, drained by one pool job at a time, and their results are posted to the dispatcher. The
 * lock map, the queue map and the test hook are shared between threads, each behind its own mutex.
 */
#include "engine/storage/FileStore.h"

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/task/MainThreadDispatcher.h"
#include "engine/task/ThreadPool.h"

#include <atomic>
#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <unistd.h>

namespace engine {

namespace {

std::mutex s_HookMutex;
FileStore::InterruptHook s_InterruptHook;

// One lock per target path, so that two asynchronous writes of the same file never interleave their
// temporary files and the later request always lands last.
std::mutex s_PathLocksMutex;
std::map<std::filesystem::path, std::shared_ptr<std::mutex>> s_PathLocks;

std::shared_ptr<std::mutex> LockFor(std::filesystem::path const& path)
{
    std::scoped_lock lock(s_PathLocksMutex);
    auto& slot = s_PathLocks[path];
    if (!slot)
        slot = std::make_shared<std::mutex>();
    return slot;
}

struct PendingWrite {
    std::string data;
    std::function<void(bool)> done;
};

// draining is true from the request that starts a job until that job finds pending empty. Both
// fields are touched only under mutex.
struct WriteQueue {
    std::mutex mutex;
    std::deque<PendingWrite> pending;
    bool draining { false };
};

std::mutex s_QueuesMutex;
std::map<std::filesystem::path, std::shared_ptr<WriteQueue>> s_Queues;

std::shared_ptr<WriteQueue> QueueFor(std::filesystem::path const& path)
{
    std::scoped_lock lock(s_QueuesMutex);
    auto& slot = s_Queues[path];
    if (!slot)
        slot = std::make_shared<WriteQueue>();
    return slot;
}

// write may take only part of the data, or be interrupted by a signal before taking any, so the
// loop advances by what was accepted until nothing is left. Empty data succeeds at once.
bool WriteDescriptor(int fd, std::string_view data)
{
    char const* cursor = data.data();
    std::size_t left = data.size();
    while (left > 0) {
        ssize_t written = ::write(fd, cursor, left);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        cursor += written;
        left -= static_cast<std::size_t>(written);
    }
    return true;
}

// A rename is lasting only once the folder entry itself is on disk. The new file is already in
// place by then, so a failure here is not reported.
void SyncFolder(std::filesystem::path const& folder)
{
    int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

bool WriteAtomically(std::filesystem::path const& path, std::string_view data)
{
    static std::atomic<unsigned> s_Counter { 0 };
    std::filesystem::path const folder = path.parent_path();
    if (!folder.empty() && !FileStore::CreateFolder(folder))
        return false;
    std::filesystem::path temp = path;
    // The counter separates writes within this process, the id separates processes.
    // RemoveStaleTemporaryFiles parses this form, so the two must change together.
    temp += ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(s_Counter++);

    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        Log::Error("Cannot write ", path.string(), ": ", std::strerror(errno));
        return false;
    }
    // The data must be on disk before the rename; otherwise a power loss could leave the target's
    // name on an incomplete file.
    bool ok = WriteDescriptor(fd, data) && ::fsync(fd) == 0;
    // Saved now because close may overwrite errno.
    int const error = errno;
    // close stands first so that it runs even after a failed write.
    ok = (::close(fd) == 0) && ok;
    if (!ok) {
        Log::Error("Cannot write ", path.string(), ": ", std::strerror(error));
        ::unlink(temp.c_str());
        return false;
    }

    FileStore::InterruptHook hook;
    {
        // Copied so that the hook runs without the lock and may itself set another hook.
        std::scoped_lock lock(s_HookMutex);
        hook = s_InterruptHook;
    }
    if (hook && !hook(path))
        return false;

    if (::rename(temp.c_str(), path.c_str()) != 0) {
        Log::Error("Cannot replace ", path.string(), ": ", std::strerror(errno));
        ::unlink(temp.c_str());
        return false;
    }
    SyncFolder(folder);
    return true;
}

}

void FileStore::RemoveStaleTemporaryFiles(std::filesystem::path const& path)
{
    std::string const prefix = path.filename().string() + ".tmp";
    std::filesystem::path const folder = path.parent_path();
    std::error_code error;
    std::filesystem::directory_iterator it(folder.empty() ? "." : folder, error);
    for (std::filesystem::directory_iterator end; !error && it != end; it.increment(error)) {
        std::string const name = it->path().filename().string();
        if (!name.starts_with(prefix))
            continue;
        // The writer's process id follows ".tmp"; a writer that still runs may be about to rename its file.
        std::string_view const rest = std::string_view(name).substr(prefix.size());
        // For "save.tmp123-0", rest is "123-0": pid becomes 123 and digitsEnd points at the '-'.
        // Names of another form are left alone.
        long pid = 0;
        auto const [digitsEnd, problem] = std::from_chars(rest.data(), rest.data() + rest.size(), pid);
        if (problem != std::errc() || digitsEnd == rest.data() + rest.size() || *digitsEnd != '-')
            continue;
        // Signal 0 delivers nothing and only asks whether the process exists; EPERM means it does,
        // but under another user. Our own id counts as not running, because a dead writer may have
        // had the same number. Ids of 0 or below are not probed, since kill takes them as process
        // groups.
        bool const running = pid != ::getpid() && pid > 0 && (::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM);
        std::error_code kindError;
        if (!running && it->is_regular_file(kindError))
            Delete(it->path());
    }
}

std::filesystem::path FileStore::DataFile(std::string_view name)
{
    // An absolute name replaces the data folder instead of being appended to it.
    return Application::DataPath() / std::filesystem::path(name);
}

bool FileStore::Exists(std::filesystem::path const& path)
{
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}

bool FileStore::CreateFolder(std::filesystem::path const& path)
{
    std::error_code error;
    std::filesystem::create_directories(path, error);
    if (std::filesystem::is_directory(path, error))
        return true;
    Log::Error("Cannot create the folder ", path.string());
    return false;
}

bool FileStore::Delete(std::filesystem::path const& path)
{
    std::error_code error;
    std::filesystem::remove(path, error);
    if (error) {
        Log::Error("Cannot delete ", path.string(), ": ", error.message());
        return false;
    }
    return true;
}

bool FileStore::Copy(std::filesystem::path const& source, std::filesystem::path const& destination)
{
    auto data = ReadAll(source);
    if (!data) {
        Log::Error("Cannot copy ", source.string(), ": it cannot be read");
        return false;
    }
    return WriteAll(destination, *data);
}

std::optional<std::string> FileStore::ReadAll(std::filesystem::path const& path)
{
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        // A missing file is an ordinary answer that the caller sees as nothing, so it is not
        // logged.
        if (errno != ENOENT)
            Log::Error("Cannot read ", path.string(), ": ", std::strerror(errno));
        return std::nullopt;
    }
    std::string data;
    char buffer[16384];
    while (true) {
        ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            Log::Error("Cannot read ", path.string(), ": ", std::strerror(errno));
            ::close(fd);
            return std::nullopt;
        }
        if (got == 0)
            break;
        data.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(fd);
    return data;
}

bool FileStore::WriteAll(std::filesystem::path const& path, std::string_view data)
{
    auto lock = LockFor(path);
    std::scoped_lock guard(*lock);
    return WriteAtomically(path, data);
}

void FileStore::WriteAllAsync(std::filesystem::path path, std::string data, std::function<void(bool)> done)
{
    Runtime& runtime = Runtime::Current();
    auto queue = QueueFor(path);
    bool start = false;
    {
        std::scoped_lock guard(queue->mutex);
        queue->pending.push_back({ std::move(data), std::move(done) });
        // Only the request that finds no drainer starts one; the others leave their entry to the
        // job already running.
        start = !queue->draining;
        queue->draining = true;
    }
    if (!start)
        return;
    // One drainer per path at a time: the pool may run jobs in any order, the writes of one file may not.
    runtime.Pool().Submit([&runtime, path = std::move(path), queue] {
        while (true) {
            PendingWrite write;
            {
                std::scoped_lock guard(queue->mutex);
                // The empty check and the flag change share one lock: a request queued just before
                // is seen here, and one queued just after finds draining false and starts a new
                // job.
                if (queue->pending.empty()) {
                    queue->draining = false;
                    return;
                }
                write = std::move(queue->pending.front());
                queue->pending.pop_front();
            }
            bool ok;
            {
                // Needed even with a single drainer, since WriteAll may be writing the same path
                // on another thread.
                auto lock = LockFor(path);
                std::scoped_lock guard(*lock);
                ok = WriteAtomically(path, write.data);
            }
            if (write.done)
                runtime.Dispatcher().Post([done = std::move(write.done), ok] { done(ok); });
        }
    });
}

void FileStore::SetInterruptHookForTests(InterruptHook hook)
{
    std::scoped_lock lock(s_HookMutex);
    s_InterruptHook = std::move(hook);
}

}
