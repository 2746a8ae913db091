#include "game/data/user/UserSaveWriter.h"

#include "framework/encrypt/EncryptManager.h"

#include "engine/core/Log.h"
#include "engine/storage/FileStore.h"
#include "engine/task/MainThreadDispatcher.h"
#include "engine/task/ThreadPool.h"

#include <string>
#include <sys/stat.h>
#include <unistd.h>

UserSaveWriter::UserSaveWriter(UserSaveFile::Paths paths, Varnock::EncryptManager& encrypt, std::string password,
    engine::ThreadPool& pool, engine::MainThreadDispatcher& dispatcher)
    : m_Paths(std::move(paths))
    , m_Encrypt(encrypt)
    , m_Password(std::move(password))
    , m_Pool(pool)
    , m_Dispatcher(dispatcher)
{
}

void UserSaveWriter::Enqueue(UserData snapshot, bool writeDebugCopy, Done done)
{
    bool start = false;
    {
        std::scoped_lock lock(m_QueueMutex);
        m_Jobs.push_back({ m_Generation.load(), std::move(snapshot), writeDebugCopy, std::move(done) });
        start = !m_Draining;
        m_Draining = true;
    }
    if (start)
        m_Pool.Submit([self = shared_from_this()] { self->Drain(); });
}

void UserSaveWriter::Drain()
{
    while (true) {
        Job job;
        {
            std::scoped_lock lock(m_QueueMutex);
            if (m_Jobs.empty()) {
                m_Draining = false;
                m_Idle.notify_all();
                return;
            }
            job = std::move(m_Jobs.front());
            m_Jobs.pop_front();
        }
        kRESULT const result = Write(job);
        switch (result) {
        case kRESULT::Written: ++m_Written; break;
        case kRESULT::Discarded: ++m_Discarded; break;
        case kRESULT::Failed: ++m_Failed; break;
        }
        if (job.done)
            m_Dispatcher.Post([done = std::move(job.done), result] { done(result); });
    }
}

UserSaveWriter::kRESULT UserSaveWriter::Write(Job const& job)
{
    if (job.generation != m_Generation.load())
        return kRESULT::Discarded;
    std::string const json = UserSaveFile::ToJsonText(job.snapshot);
    auto cipher = m_Encrypt.EncryptAES(json, m_Password);

    std::scoped_lock lock(m_WriteMutex);
    // Checked again under the lock: the files may have been removed while this save was encrypting.
    if (job.generation != m_Generation.load())
        return kRESULT::Discarded;
    if (!cipher || cipher->empty())
        return kRESULT::Failed;
    SaveBackupData();
    if (!engine::FileStore::WriteAll(m_Paths.main, *cipher))
        return kRESULT::Failed;
    m_VerifiedMain = std::move(*cipher);
    m_WrittenMain = MarkOf(m_Paths.main);
    if (job.writeDebugCopy)
        engine::FileStore::WriteAll(m_Paths.debug, json);
    return kRESULT::Written;
}

std::optional<UserSaveWriter::FileMark> UserSaveWriter::MarkOf(std::filesystem::path const& path)
{
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        return std::nullopt;
    auto const nanoseconds = [](timespec const& time) { return static_cast<std::int64_t>(time.tv_sec) * 1'000'000'000 + time.tv_nsec; };
    return FileMark { static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino), static_cast<std::int64_t>(info.st_size),
        nanoseconds(info.st_mtim), nanoseconds(info.st_ctim) };
}

bool UserSaveWriter::MainIsAsWritten() const
{
    return m_WrittenMain && m_VerifiedMain && !m_VerifiedMain->empty() && MarkOf(m_Paths.main) == m_WrittenMain;
}

// The backup becomes the main file as it stands: a second name for the same bytes, put in place atomically,
// so nothing is read or written again. Where the file system has no hard links, the text is copied.
bool UserSaveWriter::KeepAsBackup(std::optional<std::string> const& current)
{
    std::filesystem::path link = m_Paths.backup;
    // Named like the store's temporary files, so that one a kill leaves behind is removed at the next load.
    link += ".tmp" + std::to_string(::getpid()) + "-link";
    std::error_code error;
    std::filesystem::remove(link, error);
    std::filesystem::create_hard_link(m_Paths.main, link, error);
    if (!error) {
        std::filesystem::rename(link, m_Paths.backup, error);
        if (!error)
            return true;
        std::filesystem::remove(link, error);
    }
    if (current)
        return engine::FileStore::WriteAll(m_Paths.backup, *current);
    auto text = engine::FileStore::ReadAll(m_Paths.main);
    return text && engine::FileStore::WriteAll(m_Paths.backup, *text);
}

void UserSaveWriter::SaveBackupData()
{
    if (MainIsAsWritten()) {
        KeepAsBackup(std::nullopt);
        return;
    }
    auto current = engine::FileStore::ReadAll(m_Paths.main);
    // The main file is normally what this queue wrote last; anything else must prove it is a save before it
    // may replace the backup, or one bad file would leave no readable copy at all.
    bool const isGood = current && !current->empty()
        && (current == m_VerifiedMain || UserSaveFile::Decode(*current, m_Encrypt, m_Password).data);
    if (isGood) {
        KeepAsBackup(current);
        return;
    }
    // A backup that is no save either (both files were damaged and the player started over) goes now: the
    // load set a copy of it aside, and from the next save on the backup is the save before.
    if (engine::FileStore::Exists(m_Paths.backup) && UserSaveFile::Read(m_Paths.backup, m_Encrypt, m_Password).status != UserSaveFile::kREAD::Ok) {
        engine::Log::Warning("Neither save file is readable; the unreadable backup is removed");
        engine::FileStore::Delete(m_Paths.backup);
    } else if (current && !current->empty()) {
        engine::Log::Warning("The save file is unreadable; the backup is kept as it is");
    }
}

bool UserSaveWriter::WaitIdle(std::chrono::milliseconds timeout)
{
    std::unique_lock lock(m_QueueMutex);
    return m_Idle.wait_for(lock, timeout, [this] { return !m_Draining && m_Jobs.empty(); });
}

bool UserSaveWriter::RemoveFiles()
{
    std::scoped_lock lock(m_WriteMutex);
    ++m_Generation;
    m_VerifiedMain.reset();
    m_WrittenMain.reset();
    bool ok = true;
    for (auto const* path : { &m_Paths.main, &m_Paths.backup }) {
        ok = engine::FileStore::Delete(*path) && ok;
        ok = UserSaveFile::RemoveUnreadableCopies(*path) && ok;
    }
    return ok;
}

void UserSaveWriter::SetVerifiedMain(std::optional<std::string> text)
{
    std::scoped_lock lock(m_WriteMutex);
    m_VerifiedMain = std::move(text);
    m_WrittenMain.reset();
}

UserSaveWriter::Counts UserSaveWriter::GetCounts() const
{
    return { m_Written.load(), m_Discarded.load(), m_Failed.load() };
}
