/*
 * Sets up a game under test to talk to a development backend and to find its packs already on
 * disk. WarmContentCache walks the host's version and video folders and hands each one to
 * WarmFolder, which reads the catalogue, then the manifest it names, and links the packs listed
 * there as cache/name/hash. A folder without a usable catalogue or manifest is passed over without
 * an error.
 */
#include "tests/support/DevBackendGame.h"

#include "framework/network/DeploymentSettings.h"

#include "framework/network/BundleManager.h"

#include "engine/assets/ContentPack.h"
#include "engine/assets/Json.h"
#include "engine/storage/FileStore.h"

namespace fs = std::filesystem;

namespace testing_support {

void UseForGame(DevBackend const& backend)
{
    DeploymentSettings::Set({ backend.BackendUrl(), backend.BaseUrl(), backend.BaseUrl() });
}

namespace {

// Links the catalogue's manifest and every listed pack of one host folder into the cache.
void WarmFolder(fs::path const& folder, fs::path const& cache)
{
    auto const text = engine::FileStore::ReadAll(folder / "BundleData.json");
    if (!text)
        return;
    // With exceptions off, broken JSON gives a discarded value, which is not an object and so
    // fails the next check.
    auto const catalogue = engine::Json::parse(*text, nullptr, false);
    if (!catalogue.is_object() || !catalogue.contains("MANIFEST_NAME") || !catalogue.contains("HASH"))
        return;
    std::string const manifestName = catalogue["MANIFEST_NAME"];
    auto link = [&](std::string const& name, std::string const& hash) {
        if (!fs::exists(folder / name))
            return;
        // Errors are dropped on purpose of the loop: a link that already exists, as when two
        // folders list the same name and hash, simply stays.
        std::error_code error;
        fs::create_directories(cache / name, error);
        fs::create_symlink(folder / name, cache / name / hash, error);
    };
    link(manifestName, catalogue["HASH"]);
    auto const manifest = engine::ContentPack::Open(folder / manifestName);
    if (!manifest)
        return;
    auto const list = manifest.pack->ReadJson(Varnock::BundleManager::kMANIFEST_ASSET);
    if (!list || !list->contains("BUNDLES"))
        return;
    for (auto const& bundle : (*list)["BUNDLES"])
        link(bundle["NAME"], bundle["HASH"]);
}

}

void WarmContentCache(fs::path const& dataFolder)
{
    fs::path const host = CINESTORY_CONTENT_SERVER_DIR;
    fs::path const cache = dataFolder / "BundleCache";
    std::error_code error;
    // The error overload turns a missing folder into an empty range instead of an exception.
    for (auto const& version : fs::directory_iterator(host / "AOS", error))
        WarmFolder(version.path(), cache);
    for (auto const& entry : fs::directory_iterator(host / "AOS_VIDEO", error)) {
        WarmFolder(entry.path(), cache);
        // A video folder may hold a catalogue itself, in its subfolders, or both.
        for (auto const& group : fs::directory_iterator(entry.path(), error))
            if (group.is_directory())
                WarmFolder(group.path(), cache);
    }
}

}
