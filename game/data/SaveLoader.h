#pragma once

#include "game/data/user/UserData.h"
#include "game/data/user/UserSaveFile.h"

#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string_view>

namespace Varnock {
class EncryptManager;
}
class UserSaveWriter;

// Reading the save at start-up: the main file, else the backup, else the first-run save when neither
// exists. Files that cannot be read are set aside before anything replaces them, and temporary files left
// by a killed run are removed.
class SaveLoader {
public:
    enum class kSOURCE { Main, Backup, FirstRun, Unreadable };

    struct Result {
        kSOURCE source { kSOURCE::FirstRun };
        // The save read, for Main and Backup.
        std::optional<UserData> data;
    };

    // Which file the load takes, from how the two could be read.
    static kSOURCE Choose(UserSaveFile::kREAD main, UserSaveFile::kREAD backup);

    // Reads the writer's files (nothing may be writing them) and tells the writer whether the main file is
    // known good. Unreadable files are set aside and logged.
    static Result Load(UserSaveWriter& writer, Varnock::EncryptManager& encrypt, std::string_view password);

    static void KeepUnreadableCopies(std::initializer_list<std::filesystem::path> paths);
    static void RemoveStaleTemporaryFiles(UserSaveFile::Paths const& paths);
};
