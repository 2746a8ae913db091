#pragma once

#include "engine/assets/Json.h"

#include <string>
#include <vector>

namespace Varnock {

// The content-bundle settings asset "AssetBundleSetting" of the app's resources: where bundles come from,
// whether tables may come from sheets, and the prefix of asset paths inside bundles. Loaded on first use
// and kept; Instance is null while the asset is missing or unreadable.
class AssetBundleSetting {
public:
    enum class kBUNDLE_TYPE { None = 0, Server = 1, Local = 2 };
    enum class kSHEET_TYPE { None = 0, Always = 1, Possible = 2 };

    static constexpr char const* kASSET_NAME = "AssetBundleSetting";

    static AssetBundleSetting const* Instance();
    // Reads the run-time fields; false when the asset has a field of the wrong kind.
    bool Load(engine::Json const& asset);

    bool IsInit() const { return m_IsInit; }
    kBUNDLE_TYPE GetBundleType() const { return m_BundleType; }
    kSHEET_TYPE GetSheetType() const { return m_SheetType; }
    std::string const& GetBundleResourcePath() const { return m_BundleResourcePath; }
    std::vector<engine::Json> const& GetSettingDatas() const { return m_ListOfSettingData; }

private:
    kBUNDLE_TYPE m_EditorBundleType { kBUNDLE_TYPE::Server };
    kSHEET_TYPE m_EditorSheetType { kSHEET_TYPE::None };
    kBUNDLE_TYPE m_BundleType { kBUNDLE_TYPE::Server };
    kSHEET_TYPE m_SheetType { kSHEET_TYPE::None };
    std::string m_BundleResourcePath { "Assets/Editor Default Resources/BundleResources/" };
    std::string m_OutPutPath { "Assets/AssetBundles/" };
    bool m_HasDeleteGSheetLib { false };
    std::vector<engine::Json> m_ListOfSettingData;
    bool m_IsInit { false };
};

}
