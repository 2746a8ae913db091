#pragma once

#include <nlohmann/json.hpp>

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace bundleupload {

// Where the tool's log texts go (the console for the program, a list in tests).
using LogSink = std::function<void(std::string const&)>;

// One app version of the server's platform record.
struct BaseVersionData {
    std::string VERSION_NAME;
    int STATE { 0 };  // an index of kVERSION_STATES
    int BUNDLE_VERSION { 0 };
    int VERSION_CODE { 0 };
};

// The names of a version entry's "STATE", in the order of their numbers.
inline constexpr std::array<std::string_view, 3> kVERSION_STATES { "Release", "Review", "Test" };

// An integer member of a record; 0 when it is missing or not an integer.
int IntMember(nlohmann::json const& object, char const* key);

// The app versions of a platform record's "VERSION" object, in its order: the name is the key; entries that
// are not objects are skipped, an unknown state name reads as the first state.
std::vector<BaseVersionData> ParseVersionEntries(nlohmann::json const& versions);

// Calls one of the backend's callable functions ("POST <base>/api/functions/<name>") with a JSON body and,
// when given, the developer token. reply is the answer's text; false on a transfer error or an error status.
bool RequestFunction(std::string const& base, std::string const& name, std::string const& body, std::string const& token, std::string& reply);

// One bundle version folder in the bucket, named after the newest app version that uses it.
struct BaseS3VersionData {
    bool CHECKED { false };
    int VERSION { 0 };
    std::string SERVER_NAME;

    BaseS3VersionData(int bundleVersion, std::string serverVersion)
        : VERSION(bundleVersion)
        , SERVER_NAME(std::move(serverVersion))
    {
    }
};

// Reads the Android version entries of the server configuration ("onGetServerData").
class BundleLoadServerData {
public:
    explicit BundleLoadServerData(LogSink log)
        : m_Log(std::move(log))
    {
    }

    // The configuration's "AOS" record; a missing configuration logs its failure.
    void ParseToPlatform(nlohmann::json const* node);
    void ParseToPlatformData(nlohmann::json const* platform);
    std::vector<BaseVersionData> const& GetVersionList() const { return m_ListOfVersionData; }

    // Calls "onGetServerData" of the backend at base ("http://127.0.0.1:8080"); on success parses the reply
    // and returns true. A failed or empty reply logs "ReqLoadServerPlatform :: failed" and keeps the list.
    bool ReqLoadServerPlatform(std::string const& base);

private:
    LogSink m_Log;
    std::vector<BaseVersionData> m_ListOfVersionData;
};

// The folders "AOS/<v>/" among keys, each once, lowest version first, named after the VERSION_NAME of the
// entry with the highest VERSION_CODE whose BUNDLE_VERSION is v (empty when none uses it).
std::vector<BaseS3VersionData> ListVersionFolders(std::vector<std::string> const& keys, std::vector<BaseVersionData> entries);

}
