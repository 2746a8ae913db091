#pragma once

#include "framework/network/BundleCache.h"
#include "framework/network/PacketManager.h"
#include "framework/object/SingletonGameObject.h"

#include "engine/assets/ContentPack.h"
#include "engine/assets/Json.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Varnock {

// An opened content pack, shared by the manager and whoever reads from it.
using Bundle = std::shared_ptr<engine::ContentPack>;

// The catalogue "BundleData.json" of a bundle folder.
struct BundleJsonData {
    std::string MANIFEST_NAME;
    std::string HASH;
    // Bundle name to bytes, in the catalogue's order.
    std::map<std::string, std::uint64_t> BUNDLE_SIZE;
    std::uint64_t TOTAL_SIZE { 0 };

    // Nothing when the text is not a JSON object, a field has the wrong type or a name is not one plain
    // file name (names become paths and addresses).
    static std::optional<BundleJsonData> Parse(std::string_view text);
};

// Downloads one pack into the cache: to a temporary file, checked against its hash, then renamed into
// place. With auto-release on the pack is only checked to open and then let go; off, the open pack is
// handed over. A failure empties the queue (ResDownloadError) before it is reported.
class BundleDownloadPacket : public BasedPacket {
public:
    using OnResultHandler = std::function<void(bool error, std::string const& bundleName, std::string const& url, std::string const& hash, Bundle bundle)>;

    BundleDownloadPacket(std::string bundleName, OnResultHandler onResult, BundleCache cache);

    engine::Routine Execute(Completion onComplete) override;
    void DisposePacket() override;

    void SetCRC(std::uint32_t crc) { m_CRC = crc; }
    void SetHash(std::string hash) { m_Hash = std::move(hash); }
    void SetBundleAutoRelease(bool autoRelease) { m_IsAutoRelease = autoRelease; }
    std::string const& GetBundleName() const { return m_BundleName; }

private:
    void Fail(std::string const& why);

    OnResultHandler m_Result;
    std::string m_BundleName;
    std::uint32_t m_CRC { 0 };
    std::string m_Hash;
    bool m_IsAutoRelease { true };
    BundleCache m_Cache;
};

// Opens one cached pack. Success is reported only for a pack that really opened.
class BundleLoadPacket : public BasedPacket {
public:
    using OnResultHandler = std::function<void(bool error, std::string const& bundleName, Bundle bundle)>;

    BundleLoadPacket(std::string bundleName, OnResultHandler onResult, BundleCache cache);

    engine::Routine Execute(Completion onComplete) override;
    void DisposePacket() override;

    void SetCRC(std::uint32_t crc) { m_CRC = crc; }
    void SetHash(std::string hash) { m_Hash = std::move(hash); }
    void SetBundleAutoRelease(bool autoRelease) { m_IsAutoRelease = autoRelease; }
    std::string const& GetBundleName() const { return m_BundleName; }

private:
    OnResultHandler m_Result;
    std::string m_BundleName;
    std::uint32_t m_CRC { 0 };
    std::string m_Hash;
    bool m_IsAutoRelease { false };
    BundleCache m_Cache;
};

// Reads a bundle folder's catalogue and manifest, compares every listed pack with the versioned cache,
// downloads what is missing, opens the packs and keeps them by name for the whole run. Every request goes
// through the content queue.
class BundleManager : public SingletonGameObject<BundleManager> {
public:
    enum class kRESULT_TYPE { None = 0, NeedToAll = 1, NeedToPart = 2, ProceedToTheNext = 3, AlreadyAllExist = 4, Error = 5 };
    using OnResultHandler = std::function<void(kRESULT_TYPE result)>;

    static constexpr char const* kMANIFEST_ASSET = "AssetBundleManifest.json";

    // Content packs of a version: <url>/AOS/<version>/. An empty address is refused and changes nothing.
    // Not from the server: the local packs folder (streamingAssets).
    void Initialization(int bundleVersion, bool isServer, std::string const& url);
    // One video group's folder; "/" is appended when missing.
    void VideoInitialization(std::string const& uri, int bundleVersion);

    // Queues the catalogue request; the callback then hears one catalogue result, one ProceedToTheNext
    // per finished download or load, and Error at most once, which ends the sequence.
    void ReqBundleData(std::string const& fileName, bool onlyNonCacheBundle, OnResultHandler result);

    int GetDownloadPacketCount() const { return static_cast<int>(m_DownloadPacket.size()); }
    int GetLoadPacketCount() const { return static_cast<int>(m_LoadPacket.size()); }
    // Mebibytes of the pending downloads (names missing from the catalogue's sizes add nothing).
    double GetDownloadSize() const;
    // Bytes of each pending download, in list order; 0 when the catalogue has no size for it.
    std::vector<int> GetDownloadSizes() const;
    std::string GetDownloadSizeToString() const;

    // Queues the pending downloads, last to first; an open pack of the same name is closed and every
    // cached version of it removed first.
    void ReqBundleDownload(BasedPacket::OnProgressHandler progress);
    // Queues the pending loads, last to first.
    void ReqBundleLoad(BasedPacket::OnProgressHandler progress);
    void ResetDownloadPacket() { m_DownloadPacket.clear(); }
    void ResetLoadPacket() { m_LoadPacket.clear(); }
    void DisposePacket();
    // Removes the pending downloads of that name (lower case).
    void RemoveDownloadBundle(std::string_view name);
    void ResError();

    // The open pack of that name (lower case), or null.
    Bundle GetBundle(std::string_view bundleName) const;
    bool IsOpen(std::string_view bundleName) const { return GetBundle(bundleName) != nullptr; }
    // The JSON asset fileName of the open pack, or null when the pack is not open or has no such file.
    std::shared_ptr<engine::Json const> LoadBundleObject(std::string_view bundleName, std::string_view fileName) const;

    // The manifest location note of a version, or an empty text.
    std::string GetCachingBundleInfo(int version, std::string const& fileName) const;
    void ClearCache(int version) const;

    void DisposeObject() override;

private:
    void Report(kRESULT_TYPE result);
    void ResBundleData(std::string const& error, std::vector<std::uint8_t> const& buf);
    void ReqManifest();
    void ResManifest(bool error, Bundle manifest);
    void ResBundleDownload(bool error, std::string const& bundleName, std::string const& url, std::string const& hash);
    void ResBundleLoad(bool error, std::string const& bundleName, Bundle bundle);
    std::shared_ptr<BundleLoadPacket> MakeLoadPacket(std::string const& name, std::string const& url, std::string const& hash);
    // Results of an older request are not this one's.
    bool IsCurrent(std::uint64_t request) const { return request == m_Request; }

    BundleJsonData m_BundleData;
    OnResultHandler m_Result;
    int m_BundleVersion { 0 };
    std::string m_URL;
    bool m_IsOnlyNoneCacheBundle { false };
    std::vector<std::shared_ptr<BundleDownloadPacket>> m_DownloadPacket;
    std::vector<std::shared_ptr<BundleLoadPacket>> m_LoadPacket;
    std::map<std::string, Bundle, std::less<>> m_DicBundle;
    BundleCache m_Cache { BundleCache::DefaultRoot() };
    std::uint64_t m_Request { 0 };
};

}
