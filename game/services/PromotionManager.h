#pragma once

#include "framework/object/SingletonGameObject.h"

#include "engine/net/HttpClient.h"
#include "engine/task/Routine.h"

#include <cstddef>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Texture;
}

// One entry of the promotion feed: the banner and the address a touch on it opens.
struct PromotionData {
    std::string IMAGE_URL;
    std::string REDIRECTION_URL;
};

// The cross-promotion feed of the promotion host ("<host>/VAD/Json/Promotion.json": language name to its
// entries in display order) and a small cache of its banners in <data folder>/NoticeImages, one PNG file
// per banner, pruned to the banners of the latest feed after every successful fetch. Lives for the whole
// run: a restart keeps the last feed.
//
// The banner names, addresses and pixels all come from the network. A cache file's name is the address's
// last segment only when that is one plain file name, else a hash of the address; banners are refused
// above kMAX_IMAGE_BYTES or kMAX_IMAGE_SIDE pixels a side; a cache file that no longer decodes is deleted
// and fetched again.
class PromotionManager : public Varnock::SingletonGameObject<PromotionManager> {
public:
    using PromotionFeed = std::map<std::string, std::vector<PromotionData>>;

    static constexpr std::string_view kPROMOTION_JSON_PATH = "/VAD/Json/Promotion.json";
    static constexpr std::string_view kSAVE_FOLDER = "NoticeImages";
    static constexpr std::size_t kMAX_FEED_BYTES = 1u << 20;
    static constexpr std::size_t kMAX_IMAGE_BYTES = 8u << 20;
    static constexpr int kMAX_IMAGE_SIDE = 4096;
    static constexpr double kREQUEST_SECONDS = 30;

    // The outcome of one banner request: the picture, or none when there is no banner to show.
    struct ImageResult {
        std::shared_ptr<engine::Texture> texture;
    };

    // GET of the feed; a feed that arrives replaces the table and prunes the cache, any other outcome keeps
    // the table. A feed that is not a map of entry lists throws (after the table was left as it was), which
    // ends the awaiting routine. Await it as a nested routine.
    engine::Routine FetchPromotionJsonAsync();

    // The entries for the language, else those of the default language, else none.
    std::vector<PromotionData> GetPromotionDataList(std::string const& language) const;

    // The banner at imageUrl, from the cache or else downloaded (and then cached as PNG), into result.
    // Await it as a nested routine.
    engine::Routine GetPromotionImageAsync(std::string imageUrl, std::shared_ptr<ImageResult> result);

    // Deletes every file of the cache that no entry of any language names.
    static void CleanUpOldImages(PromotionFeed const& currentNotices);
    // Deletes the cache folder with everything in it.
    static void ClearImageCache();

    // <data folder>/NoticeImages.
    static std::filesystem::path SaveDirectory();
    // The cache file name of a banner address: its last segment when that is one plain file name (no
    // query, fragment or percent escape, not "." or ".."), else the address's SHA-256 in hex with ".png".
    static std::string CacheFileName(std::string_view imageUrl);
    // Reads the feed document; nothing when it is not an object of arrays of entry objects.
    static std::optional<PromotionFeed> ParseFeed(std::string_view text);
    // The width and height a PNG or JPEG file states in its header, read without decoding it.
    static std::optional<std::pair<int, int>> ImageHeaderSize(std::span<std::byte const> bytes);
    // Decodes a banner within the limits; null when the bytes are too many, state too many pixels, or
    // are no image.
    static std::shared_ptr<engine::Texture> DecodeBanner(std::span<std::byte const> bytes, std::string* error = nullptr);

    PromotionFeed const& GetFeed() const { return m_DicOfPromotionData; }
    // Tests: the feed's address (the deployment's promotion host by default).
    void SetPromotionJsonUrl(std::string url) { m_PromotionJsonUrl = std::move(url); }
    std::string PromotionJsonUrl() const;

protected:
    void OnDestroy() override;

private:
    engine::HttpClient& Http();
    engine::Routine Download(std::string url, std::size_t maxBytes, std::shared_ptr<std::optional<std::string>> body);

    PromotionFeed m_DicOfPromotionData;
    std::string m_PromotionJsonUrl;
    std::unique_ptr<engine::HttpClient> m_Http;
};
