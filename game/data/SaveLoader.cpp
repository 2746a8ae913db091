/*
 * Picks the save to start from and tells the writer what state the main file is in. Load first
 * clears leftover temporary files, then reads the main file, and turns to the backup only when the
 * main one fails; Choose then settles the source. Damaged files are copied aside before Load
 * returns, because the saves that follow would overwrite them.
 */
#include "game/data/SaveLoader.h"

#include "game/data/user/UserSaveWriter.h"

#include "engine/core/Log.h"
#include "engine/storage/FileStore.h"

#include <string>
#include <system_error>

using kREAD = UserSaveFile::kREAD;

// FirstRun needs both files to be missing. A missing main file with a damaged backup gives
// Unreadable, so a player who had a save is not mistaken for a new one.
SaveLoader::kSOURCE SaveLoader::Choose(kREAD main, kREAD backup)
{
    if (main == kREAD::Ok)
        return kSOURCE::Main;
    if (main == kREAD::Missing && backup == kREAD::Missing)
        return kSOURCE::FirstRun;
    if (backup == kREAD::Ok)
        return kSOURCE::Backup;
    return kSOURCE::Unreadable;
}

SaveLoader::Result SaveLoader::Load(UserSaveWriter& writer, Varnock::EncryptManager& encrypt, std::string_view password)
{
    UserSaveFile::Paths const& paths = writer.Paths();
    RemoveStaleTemporaryFiles(paths);

    UserSaveFile::ReadResult main = UserSaveFile::Read(paths.main, encrypt, password);
    if (main.status == kREAD::Ok) {
        // The text goes to the writer and the parsed data to the caller; they are separate
        // members, so moving one leaves the other intact.
        writer.SetVerifiedMain(std::move(main.text));
        return { kSOURCE::Main, std::move(main.data) };
    }
    // The writer is told that there is no verified main file, even when the backup turns out to be
    // good.
    writer.SetVerifiedMain(std::nullopt);
    UserSaveFile::ReadResult backup = UserSaveFile::Read(paths.backup, encrypt, password);

    switch (Choose(main.status, backup.status)) {
    // A readable main file has already returned above, so in practice only FirstRun arrives here.
    case kSOURCE::Main:
    case kSOURCE::FirstRun:
        return { kSOURCE::FirstRun, std::nullopt };
    case kSOURCE::Backup:
        // A missing main file leaves nothing to copy aside, so the backup is then taken without a
        // warning.
        if (main.status != kREAD::Missing) {
            engine::Log::Warning("The save file ", UserSaveFile::Describe(main.status), "; the backup was loaded");
            KeepUnreadableCopies({ paths.main });
        }
        return { kSOURCE::Backup, std::move(backup.data) };
    case kSOURCE::Unreadable:
        break;
    }
    engine::Log::Error("Neither save file can be read (", UserSaveFile::Describe(main.status), ", backup ",
        UserSaveFile::Describe(backup.status), ")");
    KeepUnreadableCopies({ paths.main, paths.backup });
    return { kSOURCE::Unreadable, std::nullopt };
}

// A file that does not exist is skipped, and a failed copy is only logged, so neither stops the
// load.
void SaveLoader::KeepUnreadableCopies(std::initializer_list<std::filesystem::path> paths)
{
    // The next saves replace these files; a copy aside means a damaged save can still be looked at.
    for (std::filesystem::path const& path : paths)
        if (engine::FileStore::Exists(path) && !UserSaveFile::KeepUnreadableCopy(path))
            engine::Log::Warning("The unreadable save file ", path.string(), " could not be set aside");
}

void SaveLoader::RemoveStaleTemporaryFiles(UserSaveFile::Paths const& paths)
{
    // A process killed in the middle of a write leaves its temporary file beside the save; nothing is
    // writing now, so whatever is left is from a run that died.
    std::error_code error;
    std::filesystem::path const folder = paths.main.parent_path();
    // A bare file name has an empty parent path, hence the current folder. If the folder cannot be
    // opened, error is set and the loop does not run.
    std::filesystem::directory_iterator it(folder.empty() ? "." : folder, error);
    for (std::filesystem::directory_iterator end; !error && it != end; it.increment(error)) {
        std::filesystem::directory_entry const& entry = *it;
        std::string const name = entry.path().filename().string();
        for (auto const* target : { &paths.main, &paths.backup, &paths.debug }) {
            // For a target named save.dat the prefix is save.dat.tmp, so save.dat.tmp1 is deleted
            // and save.dat itself is kept.
            std::string const prefix = target->filename().string() + ".tmp";
            if (name.starts_with(prefix) && entry.is_regular_file(error)) {
                engine::FileStore::Delete(entry.path());
                break;
            }
        }
    }
}
