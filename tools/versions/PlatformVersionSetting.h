#pragma once

#include "BundleVersions.h"

#include <nlohmann/json.hpp>

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace versions {

using bundleupload::BaseVersionData;
using bundleupload::LogSink;
using bundleupload::RequestFunction;

// The per-platform version records of the server configuration, as the developer edits them.
class PlatformVersionSetting {
public:
    static constexpr auto kARRAY_STATE = bundleupload::kVERSION_STATES;

    explicit PlatformVersionSetting(LogSink log)
        : m_Log(std::move(log))
    {
    }

    std::vector<BaseVersionData> m_ListOfAosVersionData;
    std::vector<BaseVersionData> m_ListOfIosVersionData;
    int m_AosEssentialVersion { 0 };
    int m_IosEssentialVersion { 0 };
    std::string m_AosURL;
    std::string m_IosURL;
    bool m_IsAddedCheckServerNode { true };

    bool IsServerDataLoad() const { return m_IsServerDataLoad; }
    bool IsUploadError() const { return m_IsUploadError; }
    int AOSEssentialVersion() const { return m_AosEssentialVersion; }
    int iOSEssentialVersion() const { return m_IosEssentialVersion; }
    int TotalUploadCount() const { return m_TotalUploadCount; }
    int CurrentUploadCount() const { return m_CurrentUploadCount; }

    // Loads the configuration through "onGetServerData"; a failed or empty load logs
    // "ReqLoadServerPlatform :: failed" and keeps everything as it was.
    bool UpdatePlatformData(std::string const& base);
    void ParseToPlatform(nlohmann::json const* node);
    void ParseToPlatformData(nlohmann::json const* platform, bool isAos);

    // The platform record as it is uploaded; nothing for a platform other than AOS or IOS (any case).
    std::optional<nlohmann::ordered_json> MakePlatformRecord(std::string platform) const;
    static nlohmann::ordered_json GetCheckServerJson();

    bool CheckValidVersion(std::string& error) const;
    bool CheckValidVersion(std::string const& platform, std::string& error) const;

    // The editable file: {"AOS": record, "IOS": record}, the records as they are uploaded.
    nlohmann::ordered_json MakeFile() const;

    // Uploads both records ("uploadServerPlatformData" with the developer token).
    void UploadServerPlatform(std::string const& base, std::string const& token);
    // One record; isInit restarts the counts for it alone. A record without a store address is not sent
    // (the backend refuses it: an old build would be sent nowhere) and counts as a failed upload.
    void UploadServerPlatform(std::string const& base, std::string const& token, std::string platform, bool isInit);

    void ResetList();

private:
    LogSink m_Log;
    bool m_IsServerDataLoad { false };
    bool m_IsUploadError { false };
    int m_TotalUploadCount { 0 };
    int m_CurrentUploadCount { 0 };
};

}
