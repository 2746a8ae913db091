#pragma once

#include "BundleVersions.h"
#include "S3Client.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace bundleupload {

// Publishes the built content packs to the storage behind the content host and removes old bundle
// versions. It keeps the upload fields of the game's bundle settings here, in a developer-only tool, so
// that no storage credential can ever ship inside the app.
class AssetBundleUploadTool {
public:
    AssetBundleUploadTool(std::unique_ptr<S3Client> client, LogSink log);

    // The pack build output; the Android packs are in its sub-folder "Android/".
    std::filesystem::path m_OutPutPath { "Assets/AssetBundles/" };
    // When set, the packs are taken from here instead of m_OutPutPath's "Android/" (the content build's
    // host folder keeps them in "AOS/<version>/").
    std::optional<std::filesystem::path> m_PackFolder;
    std::vector<std::string> m_ListBucketName;
    std::string m_BucketName;
    int m_UploadVersion { 0 };
    std::vector<BaseS3VersionData> m_ListS3VersionData;

    bool IsInit() const { return m_IsInit; }
    bool IsS3DataLoad() const { return m_IsS3DataLoad; }
    int TargetProgressCount() const { return m_TargetProgressCount; }
    int CurrentProgressCount() const { return m_CurrentProgressCount; }

    // Once: lists the buckets, then reads the version entries from the backend at serverBase; with both,
    // the folder listing of the chosen bucket. False when either could not be loaded.
    bool Initialization(std::string const& serverBase);
    // The folder listing with the version entries already read.
    void LoadBucketObject();
    void LoadBucketObject(std::vector<BaseVersionData> const& entries);
    bool HasBucketName() const;
    void S3UploadBundle();
    void S3RemoveBundle();
    void ResetBool();
    void ResetS3Data();

    BundleLoadServerData& PlatformDataLoader() { return m_PlatformDataLoader; }

private:
    std::unique_ptr<S3Client> m_Client;
    LogSink m_Log;
    BundleLoadServerData m_PlatformDataLoader;
    bool m_IsInit { false };
    bool m_IsS3DataLoad { false };
    int m_TargetProgressCount { 0 };
    int m_CurrentProgressCount { 0 };
};

}
