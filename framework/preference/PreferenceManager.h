#pragma once

#include "framework/encrypt/EncryptManager.h"
#include "framework/object/SingletonGameObject.h"

#include "engine/core/EnumNames.h"
#include "engine/core/Log.h"
#include "engine/core/TypeName.h"
#include "engine/storage/JsonRecord.h"
#include "engine/storage/PreferenceStore.h"

#include <string>
#include <string_view>

namespace Varnock {

// The preference store seen by the game: records stored as JSON under their own type name (the settings
// live under "SettingData"), optionally Base64-encoded as a whole, and plain string and number accessors.
class PreferenceManager : public SingletonObject<PreferenceManager> {
public:
    using kTYPE = EncryptManager::kTYPE;

    // The key of a record type: its name without namespace.
    template<typename T>
    static std::string KeyOf()
    {
        std::string const& full = engine::TypeName<T>();
        auto const dot = full.rfind('.');
        return dot == std::string::npos ? full : full.substr(dot + 1);
    }

    template<engine::JsonRecord T>
    void Save(T const& record, kTYPE encryptType = kTYPE::None)
    {
        Save(KeyOf<T>(), engine::ToJson(record).dump(), encryptType);
    }

    // A new T from what is stored under its name: defaults when nothing is stored, and also (with one
    // log line) when the stored text cannot be decoded, so a damaged value never blocks a start.
    template<engine::JsonRecord T>
    T Load(kTYPE encryptType = kTYPE::None) const
    {
        std::string const key = KeyOf<T>();
        std::string stored = Store().GetString(key);
        if (stored.empty())
            return T {};
        if (encryptType == kTYPE::Base64) {
            auto decoded = EncryptManager::DecryptBase64(stored);
            if (!decoded) {
                engine::Log::Warning("The stored ", key, " is not valid Base64; using the defaults");
                return T {};
            }
            stored = std::move(*decoded);
        }
        auto record = engine::ParseRecord<T>(stored);
        if (!record) {
            engine::Log::Warning("The stored ", key, " is not a valid record; using the defaults");
            return T {};
        }
        return std::move(*record);
    }

    template<typename T>
    bool HasKey() const { return HasKey(KeyOf<T>()); }

    void SaveString(std::string_view key, std::string_view value) { Store().SetString(key, value); }
    std::string LoadString(std::string_view key, std::string_view defaultValue = {}) const { return Store().GetString(key, defaultValue); }
    void SaveInt(std::string_view key, int value) { Store().SetInt(key, value); }
    int LoadInt(std::string_view key, int defaultValue = 0) const { return Store().GetInt(key, defaultValue); }
    bool HasKey(std::string_view key) const { return Store().HasKey(key); }

    template<engine::NamedEnum E>
    void SaveString(E key, std::string_view value) { SaveString(engine::EnumToString(key), value); }
    template<engine::NamedEnum E>
    std::string LoadString(E key, std::string_view defaultValue = {}) const { return LoadString(engine::EnumToString(key), defaultValue); }
    template<engine::NamedEnum E>
    void SaveInt(E key, int value) { SaveInt(engine::EnumToString(key), value); }
    template<engine::NamedEnum E>
    int LoadInt(E key, int defaultValue = 0) const { return LoadInt(engine::EnumToString(key), defaultValue); }
    template<engine::NamedEnum E>
    bool HasKey(E key) const { return HasKey(engine::EnumToString(key)); }

    // JSON text by key.
    void Save(std::string_view key, std::string_view json, kTYPE encryptType = kTYPE::None);
    // The stored text (decoded when asked); "{}" when nothing is stored or a Base64 value is damaged.
    std::string Load(std::string_view key, kTYPE encryptType = kTYPE::None) const;
    template<engine::NamedEnum E>
    void Save(E key, std::string_view json, kTYPE encryptType = kTYPE::None) { Save(engine::EnumToString(key), json, encryptType); }
    template<engine::NamedEnum E>
    std::string Load(E key, kTYPE encryptType = kTYPE::None) const { return Load(engine::EnumToString(key), encryptType); }

private:
    static engine::PreferenceStore& Store() { return engine::PreferenceStore::Current(); }
};

}
