#pragma once

#include "framework/resource/IBundleSource.h"

#include "engine/assets/ContentPack.h"

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

// Stand-in for the content-bundle manager: answers bundle files straight from the packs of a local content
// host folder (what tools/packbuilder builds), without catalogue, download or hash check. It goes away when
// the download of content bundles arrives; nothing but start-up and tests should name it.
class LocalContentBundleSource : public Varnock::IBundleSource {
public:
    // bundleFolder holds the packs of one bundle version ("content-server/AOS/1").
    explicit LocalContentBundleSource(std::filesystem::path bundleFolder);

    // The newest bundle version under hostFolder/AOS that has a catalogue; null when there is none.
    static std::unique_ptr<LocalContentBundleSource> FromHostFolder(std::filesystem::path const& hostFolder);

    std::optional<std::string> LoadBundleText(std::string_view bundleName, std::string_view file) override;
    std::optional<std::vector<std::byte>> LoadBundleBytes(std::string_view bundleName, std::string_view file) override;

    std::filesystem::path const& BundleFolder() const { return m_BundleFolder; }

private:
    engine::ContentPack const* OpenPack(std::string_view bundleName);

    std::filesystem::path m_BundleFolder;
    std::map<std::string, std::unique_ptr<engine::ContentPack>, std::less<>> m_Packs;
};
