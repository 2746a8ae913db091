/*
 * Fetches a feed of banners per language and supplies the banner pictures from a disk cache or
 * from the network. FetchPromotionJsonAsync downloads and parses the feed, replaces the map that
 * GetPromotionDataList reads, and deletes cached pictures the feed no longer names.
 * GetPromotionImageAsync tries the cache file first, then downloads, checks, re-encodes as PNG and
 * stores the picture before handing it out. Both go through Download, whose body stays empty on
 * failure. Cache reads and PNG encoding run on the thread pool, decoding on the main thread. The
 * manager may be gone after a wait, so it is checked before its fields are used again.
 */
#include "game/services/PromotionManager.h"

#include "framework/localization/LocalizationSettings.h"
#include "framework/network/DeploymentSettings.h"

#include "engine/assets/ContentName.h"
#include "engine/assets/Json.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/render/Texture.h"
#include "engine/storage/Crypto.h"
#include "engine/storage/FileStore.h"
#include "engine/task/Async.h"

#include <set>
#include <stdexcept>
#include <system_error>
#include <utility>

namespace fs = std::filesystem;

namespace {

// Cancels the transfer when the routine that owns it ends or is destroyed while waiting, so a
// transfer lasts no longer than its routine.
struct TransferGuard {
    engine::HttpTransfer transfer;
    ~TransferGuard() { transfer.Cancel(); }
};

std::span<std::byte const> AsBytes(std::string const& text)
{
    return std::as_bytes(std::span(text.data(), text.size()));
}

// Reads four bytes with the highest first; the caller makes sure that at + 3 lies inside bytes.
std::uint32_t BigEndian32(std::span<std::byte const> bytes, std::size_t at)
{
    return (std::to_integer<std::uint32_t>(bytes[at]) << 24) | (std::to_integer<std::uint32_t>(bytes[at + 1]) << 16)
        | (std::to_integer<std::uint32_t>(bytes[at + 2]) << 8) | std::to_integer<std::uint32_t>(bytes[at + 3]);
}

// The bytes 0x04 0x38 read as 0x0438, which is 1080.
std::uint32_t BigEndian16(std::span<std::byte const> bytes, std::size_t at)
{
    return (std::to_integer<std::uint32_t>(bytes[at]) << 8) | std::to_integer<std::uint32_t>(bytes[at + 1]);
}

// A member that is text, or missing or null (read as empty); anything else refuses the feed.
bool ReadText(engine::Json const& entry, char const* key, std::string& out)
{
    auto const found = entry.find(key);
    if (found == entry.end() || found->is_null())
        return true;
    if (!found->is_string())
        return false;
    out = found->get<std::string>();
    return true;
}

// What the pool hands back: the bytes read or encoded, or why not.
struct DecodedBanner {
    std::shared_ptr<engine::Texture> texture;
    std::string png;
    std::string error;
};

}

engine::HttpClient& PromotionManager::Http()
{
    if (!m_Http)
        m_Http = std::make_unique<engine::HttpClient>(engine::Runtime::Current().Dispatcher());
    return *m_Http;
}

void PromotionManager::OnDestroy()
{
    // Transfers in flight are dropped with the client; nothing of this manager is called after.
    m_Http.reset();
}

std::string PromotionManager::PromotionJsonUrl() const
{
    // A URL set on the manager wins; without it and without a host the result is empty, which
    // Download takes as nothing to ask.
    if (!m_PromotionJsonUrl.empty())
        return m_PromotionJsonUrl;
    std::string const& host = DeploymentSettings::Current().PROMOTION_URL;
    return host.empty() ? std::string() : host + std::string(kPROMOTION_JSON_PATH);
}

fs::path PromotionManager::SaveDirectory()
{
    return engine::FileStore::DataFile(kSAVE_FOLDER);
}

engine::Routine PromotionManager::Download(std::string url, std::size_t maxBytes, std::shared_ptr<std::optional<std::string>> body)
{
    if (url.empty())
        co_return; // no promotion host in this build: nothing to ask
    auto request = engine::HttpRequest::Get(url);
    request.totalTimeout = kREQUEST_SECONDS;
    request.maxBodyBytes = maxBytes;
    engine::Signal answered;
    auto failure = std::make_shared<std::string>();
    TransferGuard guard;
    // The callback holds shared pointers and not references to locals, so it stays valid if this
    // routine's frame is destroyed first.
    guard.transfer = Http().Send(std::move(request), [body, failure, answered](engine::HttpResponse const& response) mutable {
        if (response.Ok())
            *body = response.body;
        else
            *failure = response.message.empty() ? "HTTP " + std::to_string(response.status) : response.message;
        // Fired last, since the waiting routine reads body and failure once it resumes.
        answered.Fire();
    });
    co_await answered;
    if (!*body)
        engine::Log::Warning("The promotion host did not answer for ", url, ": ", *failure);
}

engine::Routine PromotionManager::FetchPromotionJsonAsync()
{
    engine::Ref<PromotionManager> self(this);
    auto body = std::make_shared<std::optional<std::string>>();
    engine::Routine download = Download(PromotionJsonUrl(), kMAX_FEED_BYTES, body);
    co_await download;
    PromotionManager* manager = self.Get();
    // A failed download leaves the feed of the last success in place.
    if (!manager || !*body)
        co_return;
    auto feed = ParseFeed(**body);
    // Thrown before the map is touched, so the earlier feed stays in use.
    if (!feed)
        throw std::runtime_error("the promotion feed is not a map of entry lists");
    manager->m_DicOfPromotionData = std::move(*feed);
    CleanUpOldImages(manager->m_DicOfPromotionData);
}

std::optional<PromotionManager::PromotionFeed> PromotionManager::ParseFeed(std::string_view text)
{
    engine::Json const document = engine::Json::parse(text, nullptr, false);
    if (!document.is_object())
        return std::nullopt;
    PromotionFeed feed;
    for (auto const& [language, entries] : document.items()) {
        // The list is created before the null check: a language set to null gets an empty list,
        // and GetPromotionDataList then returns that and not the default language's.
        auto& list = feed[language];
        if (entries.is_null())
            continue;
        if (!entries.is_array())
            return std::nullopt;
        for (auto const& entry : entries) {
            if (!entry.is_object())
                return std::nullopt;
            PromotionData data;
            // A single member of the wrong type refuses the whole feed, not just the entry.
            if (!ReadText(entry, "IMAGE_URL", data.IMAGE_URL) || !ReadText(entry, "REDIRECTION_URL", data.REDIRECTION_URL))
                return std::nullopt;
            list.push_back(std::move(data));
        }
    }
    return feed;
}

std::vector<PromotionData> PromotionManager::GetPromotionDataList(std::string const& language) const
{
    if (auto const found = m_DicOfPromotionData.find(language); found != m_DicOfPromotionData.end())
        return found->second;
    if (auto const found = m_DicOfPromotionData.find(Varnock::LocalizationSettings::Instance().GetDefaultLanguage()); found != m_DicOfPromotionData.end())
        return found->second;
    return {};
}

std::string PromotionManager::CacheFileName(std::string_view imageUrl)
{
    auto const slash = imageUrl.rfind('/');
    std::string_view const name = slash == std::string_view::npos ? imageUrl : imageUrl.substr(slash + 1);
    // Only a last segment usable as a plain file name is kept: ".../banner.png" gives banner.png,
    // while ".../banner.png?v=2" has a '?' and is stored under a hash.
    bool plain = engine::ContentName::IsSafeName(name) && name != "." && name.size() <= 128;
    for (char const c : name)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f || c == '?' || c == '#' || c == '%')
            plain = false;
    if (plain)
        return std::string(name);
    static constexpr char kHEX[] = "0123456789abcdef";
    std::string hashed;
    // The hash covers the whole URL, so addresses differing only in their query get different
    // files; 32 bytes give 64 hex digits, a byte 0xa7 becoming "a7".
    for (std::uint8_t const byte : engine::Crypto::Sha256(engine::Crypto::AsBytes(imageUrl))) {
        hashed += kHEX[byte >> 4];
        hashed += kHEX[byte & 15];
    }
    return hashed + ".png";
}

void PromotionManager::CleanUpOldImages(PromotionFeed const& currentNotices)
{
    fs::path const folder = SaveDirectory();
    std::error_code error;
    if (!fs::is_directory(folder, error))
        return;
    // Built with CacheFileName like the path in GetPromotionImageAsync, so both agree on which
    // file belongs to a URL.
    std::set<std::string> kept;
    for (auto const& [language, list] : currentNotices)
        for (PromotionData const& data : list)
            if (!data.IMAGE_URL.empty())
                kept.insert(CacheFileName(data.IMAGE_URL));
    // An error while listing ends the loop; errors about single files go to ignored and do not.
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        std::error_code ignored;
        if (it->is_directory(ignored) || kept.contains(it->path().filename().string()))
            continue;
        fs::remove(it->path(), ignored); // one that cannot go stays until the next fetch
    }
}

void PromotionManager::ClearImageCache()
{
    std::error_code ignored;
    fs::remove_all(SaveDirectory(), ignored);
}

// Reads the stated width and height from the header alone, without decoding; nothing means an
// unknown format or a broken or cut-off header.
std::optional<std::pair<int, int>> PromotionManager::ImageHeaderSize(std::span<std::byte const> bytes)
{
    static constexpr unsigned char kPNG[] = { 0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n' };
    auto const at = [&](std::size_t i) { return std::to_integer<unsigned>(bytes[i]); };
    // The PNG width and height end at byte 24, so shorter data is not read as PNG.
    if (bytes.size() >= 24 && std::equal(std::begin(kPNG), std::end(kPNG), bytes.begin(), [](unsigned char a, std::byte b) { return a == std::to_integer<unsigned char>(b); })) {
        if (at(12) != 'I' || at(13) != 'H' || at(14) != 'D' || at(15) != 'R')
            return std::nullopt;
        std::uint32_t const width = BigEndian32(bytes, 16);
        std::uint32_t const height = BigEndian32(bytes, 20);
        // Above the int range the cast could turn negative and slip under the side limit in
        // DecodeBanner, so the largest int is given instead.
        if (width > 0x7fffffffu || height > 0x7fffffffu)
            return std::pair { 0x7fffffff, 0x7fffffff };
        return std::pair { static_cast<int>(width), static_cast<int>(height) };
    }
    if (bytes.size() < 4 || at(0) != 0xff || at(1) != 0xd8)
        return std::nullopt;
    // JPEG: walk the segments to the frame header (SOF0 to SOF15 but DHT, JPG and DAC).
    std::size_t i = 2;
    while (i + 4 <= bytes.size()) {
        if (at(i) != 0xff)
            return std::nullopt;
        unsigned const marker = at(i + 1);
        if (marker == 0xff) {
            ++i; // fill byte
            continue;
        }
        // These markers stand alone, with no length after them.
        if (marker == 0x01 || (marker >= 0xd0 && marker <= 0xd9)) {
            i += 2;
            continue;
        }
        // The length counts its own two bytes, so less than 2 is malformed and the next segment
        // starts 2 + length after this one: from 2 with length 16 to 20.
        std::size_t const length = BigEndian16(bytes, i + 2);
        if (length < 2)
            return std::nullopt;
        if (marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc) {
            // The frame header holds its length at i + 2, one byte of precision at i + 4, the
            // height at i + 5 and the width at i + 7, so 9 bytes are needed.
            if (i + 9 > bytes.size())
                return std::nullopt;
            return std::pair { static_cast<int>(BigEndian16(bytes, i + 7)), static_cast<int>(BigEndian16(bytes, i + 5)) };
        }
        i += 2 + length;
    }
    return std::nullopt;
}

std::shared_ptr<engine::Texture> PromotionManager::DecodeBanner(std::span<std::byte const> bytes, std::string* error)
{
    auto const refuse = [error](std::string why) -> std::shared_ptr<engine::Texture> {
        if (error)
            *error = std::move(why);
        return nullptr;
    };
    if (bytes.size() > kMAX_IMAGE_BYTES)
        return refuse("the banner is larger than " + std::to_string(kMAX_IMAGE_BYTES) + " bytes");
    auto const tooLarge = [](int width, int height) { return width > kMAX_IMAGE_SIDE || height > kMAX_IMAGE_SIDE; };
    // A stated size above the limit is refused before the decoder unpacks the pixels; an
    // unreadable header is left to the decoder.
    if (auto const size = ImageHeaderSize(bytes); size && tooLarge(size->first, size->second))
        return refuse("the banner states " + std::to_string(size->first) + "x" + std::to_string(size->second) + " pixels");
    std::string why;
    auto texture = engine::Texture::Decode(bytes, &why);
    if (!texture)
        return refuse("the banner is no image (" + why + ")");
    // Checked again on the real picture, because the header may have given no size.
    if (tooLarge(texture->Width(), texture->Height()))
        return refuse("the banner has " + std::to_string(texture->Width()) + "x" + std::to_string(texture->Height()) + " pixels");
    return texture;
}

engine::Routine PromotionManager::GetPromotionImageAsync(std::string imageUrl, std::shared_ptr<ImageResult> result)
{
    if (imageUrl.empty())
        co_return;
    engine::Ref<PromotionManager> self(this);
    fs::path const path = SaveDirectory() / CacheFileName(imageUrl);
    if (engine::FileStore::Exists(path)) {
        auto read = engine::RunOnThreadPool([path] {
            DecodedBanner cached;
            std::error_code error;
            // The size is asked first, so an oversized file is not read into memory.
            auto const size = fs::file_size(path, error);
            if (error || size > kMAX_IMAGE_BYTES) {
                cached.error = error ? error.message() : "the file is too large";
                return cached;
            }
            if (auto bytes = engine::FileStore::ReadAll(path))
                cached.png = std::move(*bytes);
            else
                cached.error = "the file cannot be read";
            return cached;
        });
        DecodedBanner cached = co_await read;
        // Decoded here on the main thread, like every other picture of the game.
        if (cached.error.empty())
            cached.texture = DecodeBanner(AsBytes(cached.png), &cached.error);
        if (cached.texture) {
            result->texture = std::move(cached.texture);
            co_return;
        }
        // A damaged cache file (a crash of an older build mid-write, a full disk) is fetched again.
        engine::Log::Warning("The cached banner ", path.filename().string(), " is fetched again: ", cached.error);
        // Removed here so that a failed download does not leave the bad file to be read next time.
        engine::FileStore::Delete(path);
        // The wait may have outlived the manager, and Download needs its client.
        if (!self.Get())
            co_return;
    }
    auto body = std::make_shared<std::optional<std::string>>();
    engine::Routine download = Download(imageUrl, kMAX_IMAGE_BYTES, body);
    co_await download;
    if (!*body)
        co_return;
    std::string why;
    std::shared_ptr<engine::Texture> texture = DecodeBanner(AsBytes(**body), &why);
    if (!texture) {
        engine::Log::Warning("The banner ", imageUrl, " is refused: ", why);
        co_return;
    }
    // The lambda holds a share of the texture, keeping it alive while a pool thread encodes it.
    auto encode = engine::RunOnThreadPool([texture] {
        DecodedBanner banner;
        banner.png = texture->EncodePng(&banner.error);
        return banner;
    });
    DecodedBanner banner = co_await encode;
    // Failures from here on throw and leave result untouched, so a downloaded picture is handed
    // out only once it is cached.
    if (banner.png.empty())
        throw std::runtime_error("the banner cannot be stored as PNG: " + banner.error);
    banner.texture = std::move(texture);
    if (!engine::FileStore::CreateFolder(SaveDirectory()))
        throw std::runtime_error("the banner cache folder cannot be made");
    engine::Signal written;
    auto stored = std::make_shared<bool>(false);
    engine::FileStore::WriteAllAsync(path, std::move(banner.png), [written, stored](bool ok) mutable {
        *stored = ok;
        written.Fire();
    });
    co_await written;
    if (!*stored)
        throw std::runtime_error("the banner cannot be cached");
    result->texture = std::move(banner.texture);
}
