#pragma once

#include "game/data/user/UserData.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace Varnock {
class EncryptManager;
}

// The save file format: the UTF-8 JSON of UserData, encrypted to an AES cipher text (Base64), in
// "userdata.sav", with the previous good file kept as "userdata_backup.sav" and, for developers, the plain
// JSON as "userdata.json" (written, never read).
class UserSaveFile {
public:
    static constexpr std::string_view kUSER_SAVEFILE_NAME = "userdata.sav";
    static constexpr std::string_view kUSER_SAVEFILE_NAME_BACKUP = "userdata_backup.sav";
    static constexpr std::string_view kUSER_SAVEFILE_NAME_DEBUG = "userdata.json";
    // Unreadable files are set aside under their name plus this before the player starts over.
    static constexpr std::string_view kUNREADABLE_SUFFIX = ".bad";
    // Copies set aside per file: "<name>.bad", then "<name>.bad.1" and on; the last place takes the newest.
    static constexpr int kMAX_UNREADABLE_COPIES = 5;

    struct Paths {
        std::filesystem::path main;
        std::filesystem::path backup;
        std::filesystem::path debug;

        static Paths In(std::filesystem::path const& folder);
    };

    enum class kREAD {
        Ok,
        Missing,
        // The file is there but the system would not give its bytes.
        IoError,
        Empty,
        // Not Base64, not whole cipher blocks, or a wrong key.
        NotDecryptable,
        // Decrypted into something that is not a save.
        NotASave,
    };

    struct ReadResult {
        kREAD status { kREAD::Missing };
        std::optional<UserData> data;
        // The file's text as read, for a file that could be read at all.
        std::string text;
    };

    static std::string ToJsonText(UserData const& data);

    static ReadResult Read(std::filesystem::path const& path, Varnock::EncryptManager& encrypt, std::string_view password);
    static ReadResult Decode(std::string text, Varnock::EncryptManager& encrypt, std::string_view password);

    static std::string_view Describe(kREAD status);

    // Where the copy number n (0 first) of an unreadable file is set aside.
    static std::filesystem::path UnreadableCopyPath(std::filesystem::path const& path, int n);
    // Sets a copy of the file aside without replacing an earlier copy; a file equal to a copy already aside
    // is not copied again. False when the copy could not be written.
    static bool KeepUnreadableCopy(std::filesystem::path const& path);
    // Deletes every copy set aside for the file; false when one could not be deleted.
    static bool RemoveUnreadableCopies(std::filesystem::path const& path);
};
