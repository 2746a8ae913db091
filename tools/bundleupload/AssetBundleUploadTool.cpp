/*
 * Lists storage buckets and their numbered version folders, uploads a local folder of packs as one
 * version, and deletes the versions that are ticked. Initialization has to succeed first, because
 * it fills the bucket list that LoadBucketObject checks the chosen bucket against. The folder
 * listing joins the keys in storage with the version entries from the backend, and its CHECKED
 * marks then decide what S3RemoveBundle deletes. Failures of the calls go to the log, and two
 * counters carry the progress of an upload or a removal.
 */
#include "AssetBundleUploadTool.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <system_error>

namespace bundleupload {

// The loader is built from the member m_Log, since the parameter has been moved from by then. This
// needs m_Log to be declared before m_PlatformDataLoader in the class.
AssetBundleUploadTool::AssetBundleUploadTool(std::unique_ptr<S3Client> client, LogSink log)
    : m_Client(std::move(client))
    , m_Log(std::move(log))
    , m_PlatformDataLoader(m_Log)
{
}

bool AssetBundleUploadTool::Initialization(std::string const& serverBase)
{
    // Later calls make no request and repeat the first outcome, until ResetBool clears the flags.
    if (m_IsInit)
        return m_IsS3DataLoad;
    // Set before the requests, so a failed attempt counts as done too.
    m_IsInit = true;
    auto const buckets = m_Client->ListBuckets();
    if (!buckets.ok) {
        m_Log("Error : " + buckets.error);
        return false;
    }
    if (!m_PlatformDataLoader.ReqLoadServerPlatform(serverBase))
        return false;
    for (std::string const& name : buckets.value)
        m_ListBucketName.push_back(name);
    m_IsS3DataLoad = true;
    if (!m_BucketName.empty())
        LoadBucketObject(m_PlatformDataLoader.GetVersionList());
    return true;
}

void AssetBundleUploadTool::LoadBucketObject()
{
    LoadBucketObject(m_PlatformDataLoader.GetVersionList());
}

bool AssetBundleUploadTool::HasBucketName() const
{
    return std::find(m_ListBucketName.begin(), m_ListBucketName.end(), m_BucketName) != m_ListBucketName.end();
}

void AssetBundleUploadTool::LoadBucketObject(std::vector<BaseVersionData> const& entries)
{
    // Cleared first, so an unknown bucket or a failed listing leaves an empty list rather than
    // that of an earlier bucket.
    m_ListS3VersionData.clear();
    if (!HasBucketName())
        return;
    // Every page of the bucket: version folders past the first thousand keys are listed too.
    auto const keys = m_Client->ListObjects(m_BucketName, "AOS/");
    if (!keys.ok) {
        m_Log("Error : " + keys.error);
        return;
    }
    m_ListS3VersionData = ListVersionFolders(keys.value, entries);
}

void AssetBundleUploadTool::S3UploadBundle()
{
    m_TargetProgressCount = 0;
    m_CurrentProgressCount = 0;
    std::filesystem::path const folder = m_PackFolder.value_or(m_OutPutPath / "Android");
    std::error_code error;
    std::vector<std::filesystem::path> files;
    for (auto it = std::filesystem::recursive_directory_iterator(folder, error); !error && it != std::filesystem::recursive_directory_iterator();
         it.increment(error)) {
        if (it->is_regular_file(error) && !it->path().string().ends_with(".meta"))
            files.push_back(it->path());
    }
    // Reached with an error when the folder could not be opened or walked to its end; nothing is
    // uploaded then, rather than a part of the packs.
    if (error) {
        m_Log("Error : " + folder.string() + ": " + error.message());
        return;
    }
    std::sort(files.begin(), files.end());
    // The targets are counted first, so the two counts meet only when every file has answered.
    m_TargetProgressCount = static_cast<int>(files.size());
    for (std::filesystem::path const& file : files) {
        std::string const path = file.generic_string();
        // Only the file name enters the key: "Android/ui/pack" at version 7 becomes "AOS/7/pack".
        // File names must therefore be unique across all sub-folders.
        std::string const key = "AOS/" + std::to_string(m_UploadVersion) + "/" + path.substr(path.rfind('/') + 1);
        std::ifstream in(file, std::ios::binary);
        std::string const body((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        S3Result const result = in.bad() ? S3Result { false, "the file could not be read" } : m_Client->PutObject(m_BucketName, key, body, true);
        m_Log((result.ok ? "업로드 성공 : " : "업로드 실패 : ") + path + (result.ok ? "" : " (" + result.error + ")"));
        // Counts successes and failures alike; a failed file does not stop the ones after it.
        ++m_CurrentProgressCount;
    }
}

void AssetBundleUploadTool::S3RemoveBundle()
{
    m_TargetProgressCount = 0;
    m_CurrentProgressCount = 0;
    std::vector<std::string> prefixes;
    // The closing slash in the prefix matters: "AOS/1/" does not match the keys of version 12,
    // while "AOS/1" would.
    for (BaseS3VersionData const& folder : m_ListS3VersionData)
        if (folder.CHECKED)
            prefixes.push_back("AOS/" + std::to_string(folder.VERSION) + "/");
    m_TargetProgressCount = static_cast<int>(prefixes.size());
    for (std::string const& prefix : prefixes) {
        // The keys are listed anew, as the folder list holds only version numbers. That list is
        // not changed here; LoadBucketObject has to run again to show the result.
        auto const keys = m_Client->ListObjects(m_BucketName, prefix);
        if (!keys.ok) {
            m_Log("Error : " + keys.error);
            continue;
        }
        // An empty folder has nothing to delete; the multi-delete is not sent at all.
        S3Result const result = keys.value.empty() ? S3Result { true, {} } : m_Client->DeleteObjects(m_BucketName, keys.value);
        if (result.ok)
            m_Log("삭제 완료 : " + prefix);
        else
            m_Log("Error : " + prefix + ": " + result.error);
        ++m_CurrentProgressCount;
    }
}

void AssetBundleUploadTool::ResetBool()
{
    // Lets the next Initialization send its requests again.
    m_IsInit = false;
    m_IsS3DataLoad = false;
}

void AssetBundleUploadTool::ResetS3Data()
{
    m_ListS3VersionData.clear();
    m_UploadVersion = 0;
}

}
