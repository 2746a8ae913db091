/*
 * Feeds table tests from memory instead of real bundles and save data. One installer gives the
 * ResourceManager a bundle source that answers out of a shared text map, the other gives the
 * TableManager a progress object that answers from plain fields. Both hand the test a handle to
 * the same object the manager reads, so a change made after installing shows in the next request.
 * Texts are put in by hand or read from a fixture folder before a table is loaded.
 */
#pragma once

#include "framework/resource/IBundleSource.h"
#include "framework/resource/ResourceManager.h"
#include "game/data/table/ITableProgress.h"
#include "game/manager/TableManager.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <tuple>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace table_test {

// Scripts bundle files kept in memory by game path ("Scripts/OBJECT"), so a test can change the bundle
// between two loads. Every file asked for is noted, in order.
struct ScriptFiles {
    std::map<std::string, std::string> texts;
    std::vector<std::string> asked;

    // A second Set for the same path replaces the text, which is how a test changes a file between
    // two loads.
    void Set(std::string const& path, std::string text) { texts[path] = std::move(text); }
    void Erase(std::string const& path) { texts.erase(path); }

    // Every .json file under a fixture folder, by its path below it without the extension.
    void AddFolder(std::filesystem::path const& folder)
    {
        for (auto const& entry : std::filesystem::recursive_directory_iterator(folder)) {
            if (!entry.is_regular_file() || entry.path().extension() != ".json")
                continue;
            // Binary mode keeps line endings as they are on disk, so the text does not differ
            // between platforms.
            std::ifstream in(entry.path(), std::ios::binary);
            std::ostringstream text;
            text << in.rdbuf();
            auto relative = std::filesystem::relative(entry.path(), folder);
            // Without the extension and with forward slashes, Scripts/OBJECT.json below the folder
            // becomes "Scripts/OBJECT", the form LoadBundleText looks up.
            relative.replace_extension();
            Set(relative.generic_string(), text.str());
        }
    }
};

class ScriptFilesSource : public Varnock::IBundleSource {
public:
    explicit ScriptFilesSource(std::shared_ptr<ScriptFiles> files) : m_Files(std::move(files)) { }

    std::optional<std::string> LoadBundleText(std::string_view bundleName, std::string_view file) override
    {
        std::string const prefix = Varnock::ResourceManager::Instance().GetBundleSettings().m_BundleResourcePath;
        std::string path(file);
        if (bundleName != "scripts" || !path.starts_with(prefix) || !path.ends_with(".json"))
            return std::nullopt;
        // The 5 is the length of ".json". With the prefix "P/", the 21 characters of
        // "P/Scripts/OBJECT.json" leave 21 - 2 - 5 = 14, which is "Scripts/OBJECT".
        path = path.substr(prefix.size(), path.size() - prefix.size() - 5);
        // Noted before the lookup, so a request for an absent file is recorded too. Requests
        // turned away above, for another bundle or extension, are not.
        m_Files->asked.push_back(path);
        auto it = m_Files->texts.find(path);
        if (it == m_Files->texts.end())
            return std::nullopt;
        return it->second;
    }

private:
    std::shared_ptr<ScriptFiles> m_Files;
};

inline std::shared_ptr<ScriptFiles> InstallScriptFiles()
{
    auto files = std::make_shared<ScriptFiles>();
    // The manager owns the source, while the map is shared with the test and outlives whichever
    // side lets go first.
    Varnock::ResourceManager::Instance().SetBundleSource(std::make_unique<ScriptFilesSource>(files));
    return files;
}

inline std::filesystem::path FixtureFolder(std::string const& name)
{
    return std::filesystem::path(CINESTORY_TEST_RESOURCE_DIR) / "Fixtures" / "Tables" / name;
}

// Progress a test sets by hand.
struct FakeProgress : ITableProgress {
    std::vector<int> route;
    int currentEpisode { 0 };
    std::vector<FavorEntry> favor;
    std::set<int> cleared;
    std::set<std::tuple<int, int, int>> seenChat;
    std::set<int> newItems;
    int runningChapter { 0 };
    std::set<int> found;
    std::string language { "English" };
    std::string defaultLanguage { "English" };

    std::vector<int> const& GetCurrentRoute() const override { return route; }
    int GetCurrentEpisodeIndex() const override { return currentEpisode; }
    std::vector<FavorEntry> GetRouteFavor() const override { return favor; }
    bool IsClearEpisodeData(int index) const override { return cleared.contains(index); }
    bool IsIncludeChatData(int charIndex, int episodeIndex, int chatIndex) const override
    {
        return seenChat.contains({ charIndex, episodeIndex, chatIndex });
    }
    bool IsNewItem(int itemCode) const override { return newItems.contains(itemCode); }
    int GetRunningChapterIndex() const override { return runningChapter; }
    bool IsSearchObject(int index) const override { return found.contains(index); }
    std::string GetCurrentLanguage() const override { return language; }
    std::string GetDefaultLanguage() const override { return defaultLanguage; }
};

// Installs a FakeProgress in the table manager and hands back the instance to change.
inline FakeProgress& InstallProgress()
{
    auto progress = std::make_unique<FakeProgress>();
    // Taken before the move, because the pointer is null afterwards. The manager owns the object,
    // so the reference is valid only as long as the manager keeps it.
    FakeProgress& handle = *progress;
    TableManager::Instance().SetProgress(std::move(progress));
    return handle;
}

}
