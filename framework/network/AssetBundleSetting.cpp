/*
 * Loads the bundle settings from a JSON resource and keeps the result for the current Runtime.
 * Instance makes a single attempt and remembers its outcome, and Load fills the fields through
 * ReadEnum and ReadText. Absent keys keep their defaults, while a present key of the wrong kind
 * rejects the whole asset.
 */
#include "framework/network/AssetBundleSetting.h"

#include "engine/assets/Resources.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

#include <optional>

namespace Varnock {

namespace {

struct SettingHolder {
    // Separates "not loaded yet" from "loaded and failed", as setting is empty in both cases.
    bool tried { false };
    std::optional<AssetBundleSetting> setting;
};

// Accepts the number or the exact, case-sensitive name of a member. For m_BundleType, 2 and
// "Local" both give Local, whereas 7 or "local" return false and leave out unchanged. A missing
// key returns true.
template<typename E>
bool ReadEnum(engine::Json const& asset, char const* key, E& out, std::initializer_list<std::pair<char const*, E>> names)
{
    auto it = asset.find(key);
    if (it == asset.end())
        return true;
    if (it->is_number_integer()) {
        for (auto const& [name, value] : names)
            if (static_cast<int>(value) == it->get<int>()) {
                out = value;
                return true;
            }
        return false;
    }
    if (!it->is_string())
        return false;
    for (auto const& [name, value] : names)
        if (it->get<std::string>() == name) {
            out = value;
            return true;
        }
    return false;
}

bool ReadText(engine::Json const& asset, char const* key, std::string& out)
{
    auto it = asset.find(key);
    if (it == asset.end())
        return true;
    if (!it->is_string())
        return false;
    out = it->get<std::string>();
    return true;
}

}

AssetBundleSetting const* AssetBundleSetting::Instance()
{
    auto& holder = engine::Runtime::Current().Locals().Get<SettingHolder>();
    if (!holder.tried) {
        // Set before the load, so a failure is neither retried nor logged again on later calls.
        holder.tried = true;
        auto const asset = engine::Runtime::Current().GetResources().LoadJson(kASSET_NAME);
        // Filled as a local first: Load may already have changed some fields when it returns
        // false, and such a half-read object must not be kept.
        AssetBundleSetting setting;
        if (asset && setting.Load(*asset))
            holder.setting = std::move(setting);
        else
            engine::Log::Warning("The bundle settings '", kASSET_NAME, "' are missing or unreadable");
    }
    return holder.setting ? &*holder.setting : nullptr;
}

bool AssetBundleSetting::Load(engine::Json const& asset)
{
    if (!asset.is_object())
        return false;
    using B = kBUNDLE_TYPE;
    using S = kSHEET_TYPE;
    std::initializer_list<std::pair<char const*, B>> const bundleNames { { "None", B::None }, { "Server", B::Server }, { "Local", B::Local } };
    std::initializer_list<std::pair<char const*, S>> const sheetNames { { "None", S::None }, { "Always", S::Always }, { "Possible", S::Possible } };
    if (!ReadEnum(asset, "m_EditorBundleType", m_EditorBundleType, bundleNames) || !ReadEnum(asset, "m_EditorSheetType", m_EditorSheetType, sheetNames)
        || !ReadEnum(asset, "m_BundleType", m_BundleType, bundleNames) || !ReadEnum(asset, "m_SheetType", m_SheetType, sheetNames)
        || !ReadText(asset, "m_BundleResourcePath", m_BundleResourcePath) || !ReadText(asset, "m_OutPutPath", m_OutPutPath))
        return false;
    if (auto it = asset.find("m_HasDeleteGSheetLib"); it != asset.end()) {
        if (!it->is_boolean())
            return false;
        m_HasDeleteGSheetLib = it->get<bool>();
    }
    if (auto it = asset.find("m_ListOfSettingData"); it != asset.end()) {
        if (!it->is_array())
            return false;
        // The elements are copied as raw JSON without any check of their content.
        m_ListOfSettingData.assign(it->begin(), it->end());
    }
    // Reached only when every field was accepted, so IsInit never reports true after a first load
    // that failed.
    m_IsInit = true;
    return true;
}

}
