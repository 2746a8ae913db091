/*
 * Checks two rules of loading a save without booting the game: which file a load takes, given how
 * the main file and the backup each read, and which leftovers are cleared from the save folder.
 * The first test hands pairs of read results straight to the choice, so it needs no files. The
 * second works on real files in a temporary folder named by process id, emptied before use and
 * removed afterwards.
 */
#include "game/data/SaveLoader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

namespace {

using kREAD = UserSaveFile::kREAD;
using kSOURCE = SaveLoader::kSOURCE;

TEST(SaveLoader, TheMainFileThenTheBackupThenAFirstRunSave)
{
    struct Case {
        kREAD main;
        kREAD backup;
        kSOURCE source;
    };
    // A readable main file wins whatever state the backup is in, a readable backup comes next, and
    // a first run needs both files to be missing.
    Case const cases[] {
        { kREAD::Ok, kREAD::Ok, kSOURCE::Main },
        { kREAD::Ok, kREAD::NotDecryptable, kSOURCE::Main },
        { kREAD::Ok, kREAD::Missing, kSOURCE::Main },
        { kREAD::Missing, kREAD::Missing, kSOURCE::FirstRun },
        { kREAD::Missing, kREAD::Ok, kSOURCE::Backup },
        { kREAD::NotDecryptable, kREAD::Ok, kSOURCE::Backup },
        { kREAD::IoError, kREAD::Ok, kSOURCE::Backup },
        { kREAD::Empty, kREAD::Ok, kSOURCE::Backup },
        { kREAD::NotASave, kREAD::Ok, kSOURCE::Backup },
        // A damaged file is never taken for a first run: the player is asked.
        { kREAD::Missing, kREAD::NotDecryptable, kSOURCE::Unreadable },
        { kREAD::Empty, kREAD::Missing, kSOURCE::Unreadable },
        { kREAD::IoError, kREAD::IoError, kSOURCE::Unreadable },
        { kREAD::NotASave, kREAD::Empty, kSOURCE::Unreadable },
    };
    for (auto const& c : cases)
        EXPECT_EQ(SaveLoader::Choose(c.main, c.backup), c.source)
            << UserSaveFile::Describe(c.main) << " / " << UserSaveFile::Describe(c.backup);
}

TEST(SaveLoader, OnlyTheSaveFilesTemporaryFilesAreRemoved)
{
    namespace fs = std::filesystem;
    fs::path const folder = fs::temp_directory_path() / ("cinestory-saveloader-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    UserSaveFile::Paths const paths = UserSaveFile::Paths::In(folder);
    auto const touch = [&](std::string const& name) { std::ofstream(folder / name) << "x"; };
    for (char const* name : { "userdata.sav", "userdata.sav.tmp", "userdata.sav.tmp.41", "userdata_backup.sav.tmp7",
             "userdata.json.tmp", "other.tmp", "notes.txt" })
        touch(name);
    // A folder whose name fits the temporary pattern: it has to survive, so the name alone does
    // not decide a removal.
    fs::create_directories(folder / "userdata.sav.tmp.dir");

    SaveLoader::RemoveStaleTemporaryFiles(paths);

    // Text after ".tmp" still counts as temporary, while other.tmp stays because it does not start
    // with a save file's name.
    for (char const* gone : { "userdata.sav.tmp", "userdata.sav.tmp.41", "userdata_backup.sav.tmp7", "userdata.json.tmp" })
        EXPECT_FALSE(fs::exists(folder / gone)) << gone;
    for (char const* kept : { "userdata.sav", "other.tmp", "notes.txt", "userdata.sav.tmp.dir" })
        EXPECT_TRUE(fs::exists(folder / kept)) << kept;
    fs::remove_all(folder);
}

}
