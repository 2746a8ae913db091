/*
 * Turns the player's progress into JSON text and reads an encrypted save back, giving a status
 * instead of throwing away the reason for a failure. Read fetches the bytes and hands them to
 * Decode, which decrypts and then parses, so data is set only when the status is Ok. Damaged files
 * are copied aside under numbered names, and the functions here share no state.
 */
#include "game/data/user/UserSaveFile.h"

#include "framework/encrypt/EncryptManager.h"

#include "engine/storage/FileStore.h"
#include "engine/storage/JsonRecord.h"

UserSaveFile::Paths UserSaveFile::Paths::In(std::filesystem::path const& folder)
{
    return { folder / kUSER_SAVEFILE_NAME, folder / kUSER_SAVEFILE_NAME_BACKUP, folder / kUSER_SAVEFILE_NAME_DEBUG };
}

std::string UserSaveFile::ToJsonText(UserData const& data)
{
    return engine::ToJson(data).dump();
}

UserSaveFile::ReadResult UserSaveFile::Read(std::filesystem::path const& path, Varnock::EncryptManager& encrypt, std::string_view password)
{
    std::error_code error;
    // Anything at the path counts as there, so that a folder or a broken link in its place is reported as
    // unreadable instead of being taken for a first start.
    if (!std::filesystem::exists(std::filesystem::symlink_status(path, error)))
        return { kREAD::Missing, std::nullopt, {} };
    auto text = engine::FileStore::ReadAll(path);
    if (!text)
        return { kREAD::IoError, std::nullopt, {} };
    return Decode(std::move(*text), encrypt, password);
}

UserSaveFile::ReadResult UserSaveFile::Decode(std::string text, Varnock::EncryptManager& encrypt, std::string_view password)
{
    ReadResult result;
    // Stored before any check, so the caller gets the raw text even when decryption or parsing
    // fails.
    result.text = std::move(text);
    if (result.text.empty()) {
        result.status = kREAD::Empty;
        return result;
    }
    auto plain = encrypt.DecryptAES(result.text, password);
    if (!plain) {
        result.status = kREAD::NotDecryptable;
        return result;
    }
    // A wrong key now and then still passes the padding check; the bytes are then no JSON object.
    result.data = engine::ParseRecord<UserData>(*plain);
    result.status = result.data ? kREAD::Ok : kREAD::NotASave;
    return result;
}

std::string_view UserSaveFile::Describe(kREAD status)
{
    switch (status) {
    case kREAD::Ok: return "read";
    case kREAD::Missing: return "missing";
    case kREAD::IoError: return "could not be read from the disk";
    case kREAD::Empty: return "empty";
    case kREAD::NotDecryptable: return "could not be decrypted";
    case kREAD::NotASave: return "not a save";
    }
    return "unknown";
}

std::filesystem::path UserSaveFile::UnreadableCopyPath(std::filesystem::path const& path, int n)
{
    std::filesystem::path aside = path;
    aside += kUNREADABLE_SUFFIX;
    if (n > 0)
        aside += "." + std::to_string(n);
    return aside;
}

bool UserSaveFile::KeepUnreadableCopy(std::filesystem::path const& path)
{
    auto const bytes = engine::FileStore::ReadAll(path);
    if (!bytes)
        return false;
    // Starts at the last place: when all five are taken by other contents, number 4 is overwritten
    // and numbers 0 to 3 keep the earliest damage.
    int free = kMAX_UNREADABLE_COPIES - 1;
    for (int n = 0; n < kMAX_UNREADABLE_COPIES; ++n) {
        std::filesystem::path const aside = UnreadableCopyPath(path, n);
        if (!engine::FileStore::Exists(aside)) {
            free = n;
            break;
        }
        // The same damage found again on the next start.
        if (engine::FileStore::ReadAll(aside) == bytes)
            return true;
    }
    return engine::FileStore::WriteAll(UnreadableCopyPath(path, free), *bytes);
}

bool UserSaveFile::RemoveUnreadableCopies(std::filesystem::path const& path)
{
    // Delete stands left of && so that one failure does not stop the remaining copies from being
    // deleted, while ok still remembers it.
    bool ok = true;
    for (int n = 0; n < kMAX_UNREADABLE_COPIES; ++n)
        ok = engine::FileStore::Delete(UnreadableCopyPath(path, n)) && ok;
    return ok;
}
