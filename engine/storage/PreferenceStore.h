#pragma once

#include "engine/assets/Json.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

// Small named values kept between runs (settings, the chosen language): strings, whole numbers and
// floats in one JSON file of the data folder, rewritten atomically on every change. A file that cannot be
// parsed is read as empty, with one log line, so that a damaged file never stops the game from starting.
class PreferenceStore {
public:
    // The store of the running game, backed by "preferences.json" in the data folder.
    static PreferenceStore& Current();

    explicit PreferenceStore(std::filesystem::path file);

    bool HasKey(std::string_view key) const;

    // A stored value of another kind counts as absent for these reads.
    std::string GetString(std::string_view key, std::string_view fallback = {}) const;
    std::int32_t GetInt(std::string_view key, std::int32_t fallback = 0) const;
    float GetFloat(std::string_view key, float fallback = 0) const;

    void SetString(std::string_view key, std::string_view value);
    void SetInt(std::string_view key, std::int32_t value);
    void SetFloat(std::string_view key, float value);

    void DeleteKey(std::string_view key);
    void DeleteAll();

    std::filesystem::path const& File() const { return m_File; }

private:
    void Load();
    void Persist() const;

    std::filesystem::path m_File;
    Json m_Values;
};

}
