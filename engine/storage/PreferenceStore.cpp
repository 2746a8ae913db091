/*
 * Reads a JSON object from disk once, when a store is built, and serves lookups from that copy in
 * memory. Setters change the copy first and then write the whole object back before they return.
 * Typed getters check the kind of the stored JSON value and give the caller's fallback instead of
 * converting.
 */
#include "engine/storage/PreferenceStore.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/storage/FileStore.h"

#include <cmath>
#include <limits>
#include <memory>

namespace engine {

namespace {

struct PreferenceStoreLocal {
    std::unique_ptr<PreferenceStore> store;
};

}

PreferenceStore& PreferenceStore::Current()
{
    auto& local = Runtime::Current().Locals().Get<PreferenceStoreLocal>();
    // Built on first use, so the file is not read until something asks for preferences.
    if (!local.store)
        local.store = std::make_unique<PreferenceStore>(FileStore::DataFile("preferences.json"));
    return *local.store;
}

PreferenceStore::PreferenceStore(std::filesystem::path file)
    : m_File(std::move(file))
    , m_Values(Json::object())
{
    // m_Values is already an empty object here, so an early return in Load still leaves a usable
    // store.
    Load();
}

void PreferenceStore::Load()
{
    FileStore::RemoveStaleTemporaryFiles(m_File);
    auto text = FileStore::ReadAll(m_File);
    if (!text)
        return;
    // The last argument turns parse exceptions off; bad text yields a discarded value, tested
    // below. Valid JSON that is no object, such as [1, 2], is refused too, because the other
    // methods look values up by key.
    Json parsed = Json::parse(*text, nullptr, false);
    if (parsed.is_discarded() || !parsed.is_object()) {
        Log::Warning("The preference file ", m_File.string(), " is damaged; starting from empty preferences");
        // The damaged file stays on disk until the next write replaces it.
        return;
    }
    m_Values = std::move(parsed);
}

void PreferenceStore::Persist() const
{
    FileStore::WriteAll(m_File, m_Values.dump(2));
}

bool PreferenceStore::HasKey(std::string_view key) const
{
    return m_Values.contains(key);
}

std::string PreferenceStore::GetString(std::string_view key, std::string_view fallback) const
{
    auto it = m_Values.find(key);
    if (it == m_Values.end() || !it->is_string())
        return std::string(fallback);
    return it->get<std::string>();
}

std::int32_t PreferenceStore::GetInt(std::string_view key, std::int32_t fallback) const
{
    auto it = m_Values.find(key);
    if (it == m_Values.end() || !it->is_number_integer())
        return fallback;
    // Read at 64 bits first, so a stored 3000000000 is seen to be out of range and gives the
    // fallback instead of wrapping when narrowed.
    auto const value = it->get<std::int64_t>();
    if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max())
        return fallback;
    return static_cast<std::int32_t>(value);
}

float PreferenceStore::GetFloat(std::string_view key, float fallback) const
{
    auto it = m_Values.find(key);
    if (it == m_Values.end() || !it->is_number_float())
        return fallback;
    // A value beyond float's range (the file is outside data too) would come back as infinity.
    double const value = it->get<double>();
    if (!std::isfinite(value) || std::fabs(value) > std::numeric_limits<float>::max())
        return fallback;
    return static_cast<float>(value);
}

void PreferenceStore::SetString(std::string_view key, std::string_view value)
{
    m_Values[std::string(key)] = std::string(value);
    Persist();
}

void PreferenceStore::SetInt(std::string_view key, std::int32_t value)
{
    m_Values[std::string(key)] = value;
    Persist();
}

void PreferenceStore::SetFloat(std::string_view key, float value)
{
    // Widening a float to double is exact, so GetFloat's cast back returns the same finite value.
    m_Values[std::string(key)] = static_cast<double>(value);
    Persist();
}

void PreferenceStore::DeleteKey(std::string_view key)
{
    // erase returns how many entries went, so deleting an absent key costs no file write.
    if (m_Values.erase(std::string(key)) > 0)
        Persist();
}

void PreferenceStore::DeleteAll()
{
    m_Values = Json::object();
    Persist();
}

}
