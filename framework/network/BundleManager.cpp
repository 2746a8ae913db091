/*
 * Fetches a catalogue, then the manifest pack it names, and sorts the listed packs into those to
 * download and those to open. ReqBundleData starts that chain, which runs through ResBundleData,
 * ReqManifest and ResManifest and ends in a Report. The caller then runs ReqBundleDownload, whose
 * finished packets queue load packets, and after it ReqBundleLoad, which fills m_DicBundle.
 * Callbacks carry the m_Request value they began with, and IsCurrent is asked before an answer is
 * used. Packets do the transfer and file work; the manager keeps only the queues and the open
 * packs.
 */
#include "framework/network/BundleManager.h"

#include "engine/assets/ContentHash.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/storage/FileStore.h"
#include "engine/task/Async.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>

namespace Varnock {

namespace fs = std::filesystem;

namespace {

std::string Lower(std::string_view text)
{
    std::string lower(text);
    // The unsigned char parameter matters: tolower is undefined for negative values, which a plain
    // char can hold.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

std::string AppendLastSlash(std::string url)
{
    if (url.empty() || url.back() != '/')
        url.push_back('/');
    return url;
}

// Cancels the transfer when the scope is left, including when the coroutine is destroyed while it
// waits in the download loop.
struct TransferGuard {
    engine::HttpTransfer transfer;
    ~TransferGuard() { transfer.Cancel(); }
};

// Shared between the coroutine and the HTTP callbacks, so a callback that outlives the coroutine
// still has somewhere to write. An empty response means the transfer is still running.
struct DownloadState {
    std::optional<engine::HttpResponse> response;
    float progress { 0 };
};

}

// ---- catalogue ----

std::optional<BundleJsonData> BundleJsonData::Parse(std::string_view text)
{
    // With exceptions turned off, malformed text yields a discarded value, which is not an object
    // and so fails the next test.
    auto const node = engine::Json::parse(text, nullptr, false);
    if (!node.is_object())
        return std::nullopt;
    BundleJsonData data;
    if (auto it = node.find("MANIFEST_NAME"); it != node.end()) {
        if (!it->is_string())
            return std::nullopt;
        data.MANIFEST_NAME = it->get<std::string>();
    }
    // The name becomes part of both a URL and local paths, so anything but a plain file name
    // rejects the catalogue.
    if (!BundleCache::IsValidName(data.MANIFEST_NAME)) {
        engine::Log::Warning("The catalogue's manifest name \"", data.MANIFEST_NAME, "\" is not a plain file name");
        return std::nullopt;
    }
    if (auto it = node.find("HASH"); it != node.end()) {
        if (!it->is_string())
            return std::nullopt;
        data.HASH = it->get<std::string>();
    }
    if (auto it = node.find("BUNDLE_SIZE"); it != node.end()) {
        if (!it->is_object())
            return std::nullopt;
        for (auto const& [name, size] : it->items()) {
            // Takes integers of either signedness as long as they are not negative; -1, 1.5 or
            // "10" rejects the whole catalogue.
            if (!size.is_number_unsigned() && !(size.is_number_integer() && size.get<std::int64_t>() >= 0))
                return std::nullopt;
            data.BUNDLE_SIZE[name] = size.get<std::uint64_t>();
        }
    }
    // Unlike the fields above, a TOTAL_SIZE of the wrong kind is ignored instead of rejecting the
    // catalogue.
    if (auto it = node.find("TOTAL_SIZE"); it != node.end() && it->is_number_unsigned())
        data.TOTAL_SIZE = it->get<std::uint64_t>();
    return data;
}

// ---- download packet ----

BundleDownloadPacket::BundleDownloadPacket(std::string bundleName, OnResultHandler onResult, BundleCache cache)
    : m_Result(std::move(onResult))
    , m_BundleName(std::move(bundleName))
    , m_Cache(std::move(cache))
{
}

void BundleDownloadPacket::DisposePacket()
{
    BasedPacket::DisposePacket();
    // Dropping the handler means a packet that still runs to its end reports to nobody.
    m_Result = nullptr;
}

// Hands the failure to PacketManager together with a callback that reports it with an empty path
// and hash. The handler and name are copied into the callback, so it does not depend on the packet
// still existing or still holding m_Result.
void BundleDownloadPacket::Fail(std::string const& why)
{
    engine::Log::Warning("The pack ", m_BundleName, " could not be downloaded from ", m_Path, ": ", why);
    auto result = m_Result;
    auto name = m_BundleName;
    PacketManager::Instance().ResDownloadError([result, name] {
        if (result)
            result(true, name, {}, {}, nullptr);
    });
}

// Makes sure the pack is in the cache, then opens it. A cached version skips straight to the
// opening; otherwise the file is downloaded beside its final place, hashed and committed. Each
// failure ends in Fail and returns without calling onComplete.
engine::Routine BundleDownloadPacket::Execute(Completion onComplete)
{
    // The coroutine uses members after each suspension, so it holds its own reference to the
    // packet until it ends.
    auto const keep = shared_from_this();
    if (!BundleCache::IsValidName(m_BundleName) || !BundleCache::IsValidHash(m_Hash)) {
        Fail("no valid name and hash");
        co_return;
    }
    if (!m_Cache.IsCached(m_BundleName, m_Hash)) {
        fs::path const target = m_Cache.DownloadPathOf(m_BundleName, m_Hash);
        std::error_code error;
        fs::create_directories(target.parent_path(), error);
        auto request = engine::HttpRequest::Download(m_Path, target);
        // A pack may be large: the stall limit ends a dead transfer instead of a whole-transfer limit.
        request.totalTimeout = 0;
        auto state = std::make_shared<DownloadState>();
        TransferGuard guard;
        guard.transfer = PacketManager::Instance().Http().Send(
            std::move(request), [state](engine::HttpResponse const& response) { state->response = response; },
            [state](engine::HttpProgress const& step) {
                // A total of 0 would divide by zero, so progress then stays where it was. The
                // ratio is formed in double before narrowing, as large byte counts exceed the
                // precision of float.
                if (step.total > 0)
                    state->progress = static_cast<float>(static_cast<double>(step.received) / static_cast<double>(step.total));
            });
        while (!state->response) {
            // Progress is passed on from this loop, once a frame, and not from the HTTP callback.
            InvokeProgress(state->progress);
            co_await engine::NextFrame {};
        }
        if (!state->response->Ok()) {
            // Removes whatever was written so far, so no partial file stays behind.
            fs::remove(target, error);
            Fail(state->response->message.empty() ? "HTTP " + std::to_string(state->response->status) : state->response->message);
            co_return;
        }
        // Hashing a large pack takes a while: off the main thread.
        auto hashing = engine::RunOnThreadPool([target] { return engine::ContentHash::OfFile(target); });
        std::optional<std::string> const hash = co_await hashing;
        // An unreadable file and a wrong hash are treated alike: the download is deleted before it
        // can enter the cache under a hash it does not have.
        if (!hash || *hash != m_Hash) {
            fs::remove(target, error);
            Fail("its hash " + hash.value_or("(unreadable)") + " is not the listed " + m_Hash);
            co_return;
        }
        if (!m_Cache.Commit(m_BundleName, m_Hash, target)) {
            Fail("it could not enter the cache");
            co_return;
        }
    }
    InvokeProgress(1);
    auto opened = engine::ContentPack::Open(m_Cache.PathOf(m_BundleName, m_Hash));
    if (!opened) {
        Fail("it does not open: " + opened.error);
        co_return;
    }
    // Auto-release: the pack only had to prove it opens; the load pass opens it again from the cache.
    Bundle bundle = m_IsAutoRelease ? nullptr : Bundle(std::move(opened.pack));
    if (m_Result)
        m_Result(false, m_BundleName, m_Path, m_Hash, bundle);
    if (onComplete)
        onComplete();
}

// ---- load packet ----

BundleLoadPacket::BundleLoadPacket(std::string bundleName, OnResultHandler onResult, BundleCache cache)
    : m_Result(std::move(onResult))
    , m_BundleName(std::move(bundleName))
    , m_Cache(std::move(cache))
{
}

void BundleLoadPacket::DisposePacket()
{
    BasedPacket::DisposePacket();
    m_Result = nullptr;
}

// Opens a pack that must already be cached; it never downloads. A missing file and a failed open
// both leave bundle null and share one failure path, which differs only in the logged reason.
engine::Routine BundleLoadPacket::Execute(Completion onComplete)
{
    auto const keep = shared_from_this();
    std::string error;
    Bundle bundle;
    if (!m_Cache.IsCached(m_BundleName, m_Hash)) {
        error = "it is not in the cache";
    } else {
        auto opened = engine::ContentPack::Open(m_Cache.PathOf(m_BundleName, m_Hash));
        if (opened)
            bundle = Bundle(std::move(opened.pack));
        else
            error = opened.error;
    }
    if (!bundle) {
        engine::Log::Warning("The pack ", m_BundleName, " could not be opened: ", error);
        auto result = m_Result;
        auto name = m_BundleName;
        PacketManager::Instance().ResDownloadError([result, name] {
            if (result)
                result(true, name, nullptr);
        });
        co_return;
    }
    // With auto-release the handler gets a null bundle although failed is false.
    if (m_IsAutoRelease)
        bundle.reset();
    if (m_Result)
        m_Result(false, m_BundleName, bundle);
    InvokeProgress(1);
    if (onComplete)
        onComplete();
}

// ---- manager ----

void BundleManager::Initialization(int bundleVersion, bool isServer, std::string const& url)
{
    // Server packs are looked up per version: a base of "packs" and version 12 give
    // "packs/AOS/12/". An empty server URL returns early and leaves the previous URL and version
    // in force.
    if (isServer) {
        if (url.empty()) {
            engine::Log::Error("[ BundleManager]::Initialization ] Empty URL");
            return;
        }
        m_URL = AppendLastSlash(url) + "AOS/" + std::to_string(bundleVersion) + "/";
    } else {
        m_URL = (engine::Application::DataPath() / "StreamingAssets").string() + "/";
    }
    m_BundleVersion = bundleVersion;
}

void BundleManager::VideoInitialization(std::string const& uri, int bundleVersion)
{
    m_URL = AppendLastSlash(uri);
    m_BundleVersion = bundleVersion;
}

// Starts a new request and makes any earlier one outdated. The result handler can be called
// several times: once with the verdict on the manifest, then once for each pack downloaded or
// loaded, until an Error ends it.
void BundleManager::ReqBundleData(std::string const& fileName, bool onlyNonCacheBundle, OnResultHandler result)
{
    m_IsOnlyNoneCacheBundle = onlyNonCacheBundle;
    m_Result = std::move(result);
    // Raised before the packet is built, so the callback captures the new number and answers to
    // older requests no longer match.
    auto const request = ++m_Request;
    engine::Ref<BundleManager> self(this);
    auto packet = std::make_shared<BytesPacket>([self, request](std::string const& error, std::vector<std::uint8_t> const& buf) {
        if (BundleManager* manager = self.Get(); manager && manager->IsCurrent(request))
            manager->ResBundleData(error, buf);
    });
    packet->SetPath(m_URL + fileName);
    PacketManager::Instance().AddPacket(std::move(packet));
}

// Error is final. The handler is copied and the member cleared before the call, so a handler that
// starts a new request from inside the callback does not have its new registration wiped
// afterwards.
void BundleManager::Report(kRESULT_TYPE result)
{
    auto callback = m_Result;
    if (result == kRESULT_TYPE::Error) {
        m_Result = nullptr;
        // Nothing of this request may report after its Error.
        ++m_Request;
    }
    if (callback)
        callback(result);
}

void BundleManager::ResError()
{
    Report(kRESULT_TYPE::Error);
}

void BundleManager::ResBundleData(std::string const& error, std::vector<std::uint8_t> const& buf)
{
    if (!error.empty()) {
        engine::Log::Warning("The catalogue ", m_URL, " could not be read: ", error);
        Report(kRESULT_TYPE::Error);
        return;
    }
    auto data = BundleJsonData::Parse(std::string_view(reinterpret_cast<char const*>(buf.data()), buf.size()));
    if (!data) {
        engine::Log::Warning("The catalogue ", m_URL, " is not a valid catalogue");
        Report(kRESULT_TYPE::Error);
        return;
    }
    m_BundleData = std::move(*data);
    ReqManifest();
}

void BundleManager::ReqManifest()
{
    std::string const url = m_URL + m_BundleData.MANIFEST_NAME;
    // Where this version's manifest was fetched from, beside the data.
    fs::path const note = engine::Application::DataPath() / std::to_string(m_BundleVersion) / m_BundleData.MANIFEST_NAME;
    std::error_code error;
    fs::create_directories(note.parent_path(), error);
    if (!engine::FileStore::WriteAll(note, url))
        engine::Log::Warning("The manifest note ", note.string(), " could not be written");

    auto const request = m_Request;
    engine::Ref<BundleManager> self(this);
    auto packet = std::make_shared<BundleDownloadPacket>(
        m_BundleData.MANIFEST_NAME,
        [self, request](bool failed, std::string const&, std::string const&, std::string const&, Bundle manifest) {
            if (BundleManager* manager = self.Get(); manager && manager->IsCurrent(request))
                manager->ResManifest(failed, std::move(manifest));
        },
        m_Cache);
    packet->SetPath(url);
    packet->SetHash(m_BundleData.HASH);
    // ResManifest has to read the pack; with auto-release it would receive null and report Error.
    packet->SetBundleAutoRelease(false);
    PacketManager::Instance().AddPacket(std::move(packet));
}

// Compares the manifest's list with the cache and fills the two queues, then reports which kind of
// work is left.
void BundleManager::ResManifest(bool error, Bundle manifest)
{
    if (error || !manifest) {
        Report(kRESULT_TYPE::Error);
        return;
    }
    auto const asset = manifest->ReadJson(kMANIFEST_ASSET);
    manifest.reset();
    if (!asset || !asset->is_object() || !asset->contains("BUNDLES") || !(*asset)["BUNDLES"].is_array()) {
        engine::Log::Warning("The manifest of ", m_URL, " has no bundle list");
        Report(kRESULT_TYPE::Error);
        return;
    }
    struct Listed {
        std::string name;
        std::string hash;
    };
    std::vector<Listed> listed;
    // The whole list is checked before anything is queued, so one bad entry fails the request
    // without leaving part of its packets in the queues.
    for (auto const& entry : (*asset)["BUNDLES"]) {
        auto const name = entry.is_object() ? entry.value("NAME", engine::Json()) : engine::Json();
        auto const hash = entry.is_object() ? entry.value("HASH", engine::Json()) : engine::Json();
        if (!name.is_string() || !hash.is_string() || !BundleCache::IsValidName(name.get<std::string>()) || !BundleCache::IsValidHash(hash.get<std::string>())) {
            engine::Log::Warning("The manifest of ", m_URL, " lists a bundle without a plain name and a hash");
            Report(kRESULT_TYPE::Error);
            return;
        }
        listed.push_back({ name.get<std::string>(), hash.get<std::string>() });
    }
    auto const request = m_Request;
    engine::Ref<BundleManager> self(this);
    for (auto const& [name, hash] : listed) {
        std::string const url = m_URL + name;
        bool const present = m_Cache.IsCached(name, hash);
        // A cached pack needs nothing if only uncached ones were asked for or if it is already
        // open. A pack that is not cached gets a download packet even while it is open under that
        // name.
        if (present && (m_IsOnlyNoneCacheBundle || m_DicBundle.contains(name)))
            continue;
        if (present) {
            m_LoadPacket.push_back(MakeLoadPacket(name, url, hash));
            continue;
        }
        auto packet = std::make_shared<BundleDownloadPacket>(
            name,
            [self, request](bool failed, std::string const& bundleName, std::string const& bundleUrl, std::string const& bundleHash, Bundle) {
                if (BundleManager* manager = self.Get(); manager && manager->IsCurrent(request))
                    manager->ResBundleDownload(failed, bundleName, bundleUrl, bundleHash);
            },
            m_Cache);
        packet->SetPath(url);
        packet->SetHash(hash);
        // Here the download only has to fill the cache; ResBundleDownload queues a separate load
        // packet that keeps the pack open.
        packet->SetBundleAutoRelease(true);
        m_DownloadPacket.push_back(std::move(packet));
    }
    // With 10 packs listed, 10 queued downloads report NeedToAll and 3 report NeedToPart. Without
    // downloads, None means cached packs still wait for ReqBundleLoad, and AlreadyAllExist means
    // both queues are empty.
    if (!m_DownloadPacket.empty())
        Report(m_DownloadPacket.size() == listed.size() ? kRESULT_TYPE::NeedToAll : kRESULT_TYPE::NeedToPart);
    else
        Report(m_LoadPacket.empty() ? kRESULT_TYPE::AlreadyAllExist : kRESULT_TYPE::None);
}

std::shared_ptr<BundleLoadPacket> BundleManager::MakeLoadPacket(std::string const& name, std::string const& url, std::string const& hash)
{
    auto const request = m_Request;
    engine::Ref<BundleManager> self(this);
    auto packet = std::make_shared<BundleLoadPacket>(
        name,
        [self, request](bool failed, std::string const& bundleName, Bundle bundle) {
            if (BundleManager* manager = self.Get(); manager && manager->IsCurrent(request))
                manager->ResBundleLoad(failed, bundleName, std::move(bundle));
        },
        m_Cache);
    packet->SetPath(url);
    packet->SetHash(hash);
    // ResBundleLoad treats a null bundle as a failure, so the packet must hand over the opened
    // pack.
    packet->SetBundleAutoRelease(false);
    return packet;
}

// A success moves the pack on to the load queue, where it waits until ReqBundleLoad is called. A
// failure removes the pack's cached versions, so a file that was cached but would not open is
// downloaded again by the next request.
void BundleManager::ResBundleDownload(bool error, std::string const& bundleName, std::string const& url, std::string const& hash)
{
    if (error) {
        if (!bundleName.empty())
            m_Cache.ClearAllCachedVersions(bundleName);
        Report(kRESULT_TYPE::Error);
        return;
    }
    m_LoadPacket.push_back(MakeLoadPacket(bundleName, url, hash));
    Report(kRESULT_TYPE::ProceedToTheNext);
}

// Clearing the cache after a failed open makes the next manifest check see the pack as missing and
// download it afresh.
void BundleManager::ResBundleLoad(bool error, std::string const& bundleName, Bundle bundle)
{
    if (error || !bundle) {
        if (!bundleName.empty())
            m_Cache.ClearAllCachedVersions(bundleName);
        Report(kRESULT_TYPE::Error);
        return;
    }
    m_DicBundle[bundleName] = std::move(bundle);
    Report(kRESULT_TYPE::ProceedToTheNext);
}

// Adds up the queued downloads in units of 1048576 bytes, so 1572864 bytes give 1.5. Packs the
// catalogue has no size for add nothing. Ask before ReqBundleDownload, which empties the queue.
double BundleManager::GetDownloadSize() const
{
    std::uint64_t bytes = 0;
    for (auto const& packet : m_DownloadPacket)
        if (auto it = m_BundleData.BUNDLE_SIZE.find(packet->GetBundleName()); it != m_BundleData.BUNDLE_SIZE.end())
            bytes += it->second;
    return static_cast<double>(bytes) / static_cast<double>(1 << 20);
}

// One size in bytes per queued download, in queue order. An unlisted pack yields 0 to keep the
// positions aligned, and sizes beyond the int range are held at 0x7fffffff.
std::vector<int> BundleManager::GetDownloadSizes() const
{
    std::vector<int> sizes;
    sizes.reserve(m_DownloadPacket.size());
    for (auto const& packet : m_DownloadPacket) {
        auto it = m_BundleData.BUNDLE_SIZE.find(packet->GetBundleName());
        sizes.push_back(it == m_BundleData.BUNDLE_SIZE.end() ? 0 : static_cast<int>(std::min<std::uint64_t>(it->second, 0x7fffffff)));
    }
    return sizes;
}

std::string BundleManager::GetDownloadSizeToString() const
{
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", GetDownloadSize());
    return text;
}

// Hands the queued downloads to PacketManager, last one first. The queue is moved out beforehand,
// so a second call does not add the same packets again.
void BundleManager::ReqBundleDownload(BasedPacket::OnProgressHandler progress)
{
    auto pending = std::move(m_DownloadPacket);
    m_DownloadPacket.clear();
    for (auto it = pending.rbegin(); it != pending.rend(); ++it) {
        auto& packet = *it;
        // An open pack that is about to be replaced is released first, then its old cached
        // versions are deleted. The wanted version is not lost by this, as a packet is queued only
        // when that version was not cached.
        if (auto open = m_DicBundle.find(packet->GetBundleName()); open != m_DicBundle.end()) {
            m_DicBundle.erase(open);
            m_Cache.ClearAllCachedVersions(packet->GetBundleName());
        }
        packet->SetProgressCallback(progress);
        PacketManager::Instance().AddPacket(packet);
    }
}

// Same hand-over for the load queue. Finished downloads are what add to it, so calling this before
// they are done leaves the later packs queued.
void BundleManager::ReqBundleLoad(BasedPacket::OnProgressHandler progress)
{
    auto pending = std::move(m_LoadPacket);
    m_LoadPacket.clear();
    for (auto it = pending.rbegin(); it != pending.rend(); ++it) {
        (*it)->SetProgressCallback(progress);
        PacketManager::Instance().AddPacket(*it);
    }
}

// Reaches only packets still waiting in the two queues. Those already given to PacketManager are
// no longer known here; DisposeObject shuts out their answers by raising m_Request.
void BundleManager::DisposePacket()
{
    for (auto const& packet : m_DownloadPacket)
        packet->DisposePacket();
    for (auto const& packet : m_LoadPacket)
        packet->DisposePacket();
    m_DownloadPacket.clear();
    m_LoadPacket.clear();
}

// Takes a pack out of the waiting downloads only. The argument is lowered but the packet's name is
// not, so it matches names the manifest lists in lower case.
void BundleManager::RemoveDownloadBundle(std::string_view name)
{
    std::string const lower = Lower(name);
    std::erase_if(m_DownloadPacket, [&](auto const& packet) { return packet->GetBundleName() == lower; });
}

// Lookup lowers the argument while the keys keep the manifest's spelling, so packs are found under
// lower-case manifest names. Returns null for a pack that is not open.
Bundle BundleManager::GetBundle(std::string_view bundleName) const
{
    auto it = m_DicBundle.find(Lower(bundleName));
    return it == m_DicBundle.end() ? nullptr : it->second;
}

std::shared_ptr<engine::Json const> BundleManager::LoadBundleObject(std::string_view bundleName, std::string_view fileName) const
{
    // The local reference keeps the pack alive for the duration of the read.
    Bundle const bundle = GetBundle(bundleName);
    return bundle ? bundle->ReadJson(fileName) : nullptr;
}

// Returns the URL that ReqManifest noted for this version, or an empty string if the name is not
// plain or no note can be read.
std::string BundleManager::GetCachingBundleInfo(int version, std::string const& fileName) const
{
    if (!BundleCache::IsValidName(fileName))
        return {};
    return engine::FileStore::ReadAll(engine::Application::DataPath() / std::to_string(version) / fileName).value_or(std::string());
}

// Removes the version's folder with its manifest note; the packs in BundleCache stay. Version 0 is
// ignored.
void BundleManager::ClearCache(int version) const
{
    if (version == 0)
        return;
    std::error_code error;
    fs::remove_all(engine::Application::DataPath() / std::to_string(version), error);
}

void BundleManager::DisposeObject()
{
    m_BundleData = {};
    m_Result = nullptr;
    // Answers from packets already under way carry the old number and are dropped from here on.
    ++m_Request;
    DisposePacket();
    m_DicBundle.clear();
    SingletonGameObject<BundleManager>::DisposeObject();
}

}
