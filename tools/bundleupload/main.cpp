// cinestory-bundleupload: publishes the built content packs to the storage behind the content host and
// removes old bundle versions.
//
//   cinestory-bundleupload [--settings FILE] [--server URL] [--bucket NAME] buckets
//   cinestory-bundleupload ... list
//   cinestory-bundleupload ... upload VERSION [--packs DIR]
//   cinestory-bundleupload ... remove VERSION...
//
// The settings file (default ~/.config/cinestory/bundle-upload.json, see UploadSettings.h) holds the
// storage keys; it must be readable by its owner only. --server is the backend whose "onGetServerData"
// names the app versions that use each bundle version. --packs defaults to the build's host folder of
// the content's bundle version.

#include "AssetBundleUploadTool.h"
#include "UploadSettings.h"

#include <curl/curl.h>
#include <nlohmann/json.hpp>

#include <charconv>
#include <fstream>
#include <iostream>
#include <string_view>

namespace {

constexpr char const* kUSAGE = "Use: cinestory-bundleupload [--settings FILE] [--server URL] [--bucket NAME] "
                               "(buckets | list | upload VERSION [--packs DIR] | remove VERSION...)";

// Takes the whole text as a non-negative int or nothing: "12" gives 12, while "12a" stops early,
// "-1" is below zero and "99999999999" is out of range, so these three give nullopt.
std::optional<int> Version(std::string_view text)
{
    int value = 0;
    auto const [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc {} || end != text.data() + text.size() || value < 0)
        return std::nullopt;
    return value;
}

// The content's bundle version, whose packs the build put in the host folder.
std::filesystem::path DefaultPacks()
{
    std::ifstream in(std::filesystem::path(CINESTORY_SOURCE_DIR) / "content/build.json");
    // A missing or broken build.json gives a discarded value instead of throwing; that, like a
    // BUNDLE_VERSION that is absent or not an integer, leads to version 1.
    nlohmann::json const build = nlohmann::json::parse(in, nullptr, false);
    int const version = build.is_object() && build.contains("BUNDLE_VERSION") && build["BUNDLE_VERSION"].is_number_integer()
        ? build["BUNDLE_VERSION"].get<int>()
        : 1;
    return std::filesystem::path(CINESTORY_CONTENT_SERVER_DIR) / "AOS" / std::to_string(version);
}

void PrintFolders(bundleupload::AssetBundleUploadTool const& tool)
{
    for (auto const& folder : tool.m_ListS3VersionData)
        std::cout << "AOS/" << folder.VERSION << "/  " << (folder.SERVER_NAME.empty() ? "(no app version)" : folder.SERVER_NAME) << "\n";
}

}

int main(int argc, char** argv)
{
    std::filesystem::path settingsFile = bundleupload::DefaultSettingsFile();
    std::optional<std::string> server;
    std::optional<std::string> bucket;
    std::optional<std::filesystem::path> packs;
    std::vector<std::string> words;
    // Options may stand before or after the command, since the other arguments are gathered in
    // words; a repeated option keeps its last value. An option at the very end has no value, so it
    // falls through to the unknown option branch.
    for (int i = 1; i < argc; ++i) {
        std::string_view const arg = argv[i];
        bool const hasValue = i + 1 < argc;
        if (arg == "--settings" && hasValue)
            settingsFile = argv[++i];
        else if (arg == "--server" && hasValue)
            server = argv[++i];
        else if (arg == "--bucket" && hasValue)
            bucket = argv[++i];
        else if (arg == "--packs" && hasValue)
            packs = argv[++i];
        else if (arg.starts_with("--")) {
            std::cerr << "Unknown option '" << arg << "'\n" << kUSAGE << "\n";
            return 2;
        } else
            words.emplace_back(arg);
    }
    if (words.empty()) {
        std::cerr << kUSAGE << "\n";
        return 2;
    }
    std::string error;
    // Needed even when --server and --bucket are both given, because the keys come from this file
    // alone.
    auto settings = bundleupload::LoadUploadSettings(settingsFile, CINESTORY_SOURCE_DIR, error);
    if (!settings) {
        std::cerr << error << "\n";
        return 1;
    }
    if (server)
        settings->server = *server;
    if (bucket)
        settings->bucket = *bucket;
    if (settings->server.empty()) {
        std::cerr << "Name the backend with --server URL (or SERVER in the settings)\n";
        return 2;
    }

    // Done before the tool exists, so curl's global state is ready for its first request.
    curl_global_init(CURL_GLOBAL_DEFAULT);
    int failures = 0;
    bundleupload::AssetBundleUploadTool tool(std::make_unique<bundleupload::S3Client>(settings->endpoint, settings->region, settings->credentials),
        [&failures](std::string const& line) {
            // Failures reach main as log lines, and these three openings are what it counts for
            // the exit code. Rewording such a message in the tool without changing this test could
            // let a failed run end with 0.
            if (line.starts_with("Error") || line.starts_with("업로드 실패") || line.starts_with("ReqLoadServerPlatform :: failed"))
                ++failures;
            std::cout << line << "\n";
        });
    // Set before Initialization because main loads nothing more afterwards: list and remove read
    // m_ListS3VersionData as it stands when that call returns.
    tool.m_BucketName = settings->bucket;
    int status = 0;
    if (!tool.Initialization(settings->server)) {
        status = 1;
    } else if (words[0] == "buckets") {
        // Handled before the HasBucketName test, as this command is how a bucket's name is found.
        for (std::string const& name : tool.m_ListBucketName)
            std::cout << name << "\n";
    } else if (!tool.HasBucketName()) {
        std::cerr << "Choose one of the buckets with --bucket (or BUCKET in the settings): see 'buckets'\n";
        status = 2;
    } else if (words[0] == "list" && words.size() == 1) {
        PrintFolders(tool);
    } else if (words[0] == "upload" && words.size() == 2 && Version(words[1])) {
        tool.m_UploadVersion = *Version(words[1]);
        // The default follows BUNDLE_VERSION in build.json, not the VERSION argument: with 11 in
        // the file, "upload 12" takes the folder AOS/11 unless --packs names another.
        tool.m_PackFolder = packs.value_or(DefaultPacks());
        tool.S3UploadBundle();
        std::cout << tool.CurrentProgressCount() << " / " << tool.TargetProgressCount() << " files\n";
    } else if (words[0] == "remove" && words.size() >= 2) {
        for (std::size_t i = 1; i < words.size(); ++i) {
            auto const version = Version(words[i]);
            // A word that is no valid version matches no folder. All words are looked up before
            // S3RemoveBundle runs, so "remove 3 99" with no folder 99 returns with folder 3 marked
            // but not removed.
            auto const folder = std::find_if(tool.m_ListS3VersionData.begin(), tool.m_ListS3VersionData.end(),
                [&](bundleupload::BaseS3VersionData const& f) { return version && f.VERSION == *version; });
            if (folder == tool.m_ListS3VersionData.end()) {
                std::cerr << "No folder AOS/" << words[i] << "/ in the bucket\n";
                return 1;
            }
            folder->CHECKED = true;
        }
        tool.S3RemoveBundle();
        std::cout << tool.CurrentProgressCount() << " / " << tool.TargetProgressCount() << " folders\n";
    } else {
        // An unknown command or a malformed VERSION ends here, but only once Initialization has
        // succeeded and a bucket is chosen.
        std::cerr << kUSAGE << "\n";
        status = 2;
    }
    curl_global_cleanup();
    // A status set above wins (2 for wrong use, 1 for a failed Initialization); otherwise one or
    // more counted failures give 1.
    return status != 0 ? status : (failures > 0 ? 1 : 0);
}
