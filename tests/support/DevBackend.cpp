#include "tests/support/DevBackend.h"

#include "game/network/DeploymentSettings.h"

#include "framework/network/BundleManager.h"

#include "engine/assets/ContentPack.h"
#include "engine/assets/Json.h"
#include "engine/storage/FileStore.h"

#include <cstdlib>
#include <stdexcept>

namespace fs = std::filesystem;

namespace testing_support {

DevBackend::DevBackend(bool copyContent)
{
    char pattern[] = "/tmp/cinestory-backend-XXXXXX";
    if (!::mkdtemp(pattern))
        throw std::runtime_error("cannot make a temporary folder");
    m_Root = pattern;
    m_Content = CINESTORY_CONTENT_SERVER_DIR;
    if (copyContent) {
        fs::copy(m_Content, m_Root / "content", fs::copy_options::recursive);
        m_Content = m_Root / "content";
    }
    m_Options.dataDir = m_Root / "data";
    m_Options.contentDir = m_Content;
    m_Options.seedDir = CINESTORY_SERVER_SEED_DIR;
    m_Options.promotionDir = CINESTORY_PROMOTION_DIR;
    m_Options.threads = 8;
    Start();
}

DevBackend::~DevBackend()
{
    Stop();
    std::error_code error;
    fs::remove_all(m_Root, error);
}

void DevBackend::Start()
{
    if (m_Server)
        return;
    // A free port each time; a test that restarts the server points the game at it again.
    m_Options.port = 0;
    m_Server = std::make_unique<devserver::Server>(m_Options);
    m_Port = m_Server->Start();
}

void DevBackend::Stop()
{
    if (m_Server)
        m_Server->Stop();
    m_Server.reset();
}

DevBackend& DevBackend::Shared()
{
    static DevBackend shared;
    return shared;
}

void DevBackend::UseForGame() const
{
    DeploymentSettings::Set({ BackendUrl(), BaseUrl(), BaseUrl() });
}

namespace {

// Links the catalogue's manifest and every listed pack of one host folder into the cache.
void WarmFolder(fs::path const& folder, fs::path const& cache)
{
    auto const text = engine::FileStore::ReadAll(folder / "BundleData.json");
    if (!text)
        return;
    auto const catalogue = engine::Json::parse(*text, nullptr, false);
    if (!catalogue.is_object() || !catalogue.contains("MANIFEST_NAME") || !catalogue.contains("HASH"))
        return;
    std::string const manifestName = catalogue["MANIFEST_NAME"];
    auto link = [&](std::string const& name, std::string const& hash) {
        if (!fs::exists(folder / name))
            return;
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
    for (auto const& version : fs::directory_iterator(host / "AOS", error))
        WarmFolder(version.path(), cache);
    for (auto const& entry : fs::directory_iterator(host / "AOS_VIDEO", error)) {
        WarmFolder(entry.path(), cache);
        for (auto const& group : fs::directory_iterator(entry.path(), error))
            if (group.is_directory())
                WarmFolder(group.path(), cache);
    }
}

}
