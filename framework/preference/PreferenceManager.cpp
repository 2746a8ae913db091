/*
 * Writes and reads JSON text by key, with Base64 applied to the whole text on request. The stored
 * value carries no mark of its encoding, so Load has to be given the same type as Save was.
 */
#include "framework/preference/PreferenceManager.h"

namespace Varnock {

void PreferenceManager::Save(std::string_view key, std::string_view json, kTYPE encryptType)
{
    if (encryptType == kTYPE::Base64)
        Store().SetString(key, EncryptManager::EncryptBase64(json));
    else
        Store().SetString(key, json);
}

std::string PreferenceManager::Load(std::string_view key, kTYPE encryptType) const
{
    if (!Store().HasKey(key))
        return "{}";
    std::string stored = Store().GetString(key);
    if (encryptType != kTYPE::Base64)
        return stored;
    auto decoded = EncryptManager::DecryptBase64(stored);
    if (!decoded) {
        engine::Log::Warning("The stored ", key, " is not valid Base64");
        return "{}";
    }
    return std::move(*decoded);
}

}
