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
};
