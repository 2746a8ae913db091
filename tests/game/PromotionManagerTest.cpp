/*
 * Runs PromotionManager's feed download, cache naming and pruning, and banner loading against an
 * HTTP host owned by the test. A routine started on the manager sets a shared flag when the
 * awaited work ends, and the fixture steps the runtime until that flag is set or the routine
 * stops. This separates a request that ended quietly with nothing from one that threw. The manager
 * is reached through its singleton and its cache is a real folder, so the tests check both what it
 * returns and which files are left on disk.
 */
#include "tests/game/PromotionTestSupport.h"
#include "tests/support/TestRuntime.h"

#include "framework/localization/LocalizationSettings.h"
#include "game/services/PromotionManager.h"

#include "engine/assets/Json.h"
#include "engine/render/Texture.h"
#include "engine/storage/FileStore.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace promotion_testing;

// Awaits the routines as the notice does, from a routine of the manager's own object.
engine::Routine Fetch(std::shared_ptr<bool> finished)
{
    // An exception in the awaited routine leaves this one before the flag is set, and that is how
    // FetchFeed comes to report false.
    engine::Routine fetch = PromotionManager::Instance().FetchPromotionJsonAsync();
    co_await fetch;
    *finished = true;
}

// All three arguments are taken by value, so they live in the coroutine's own frame. If LoadImage
// gives up waiting and returns, the routine still holds valid copies instead of references into a
// finished call.
engine::Routine Image(std::string url, std::shared_ptr<PromotionManager::ImageResult> result, std::shared_ptr<bool> finished)
{
    engine::Routine load = PromotionManager::Instance().GetPromotionImageAsync(std::move(url), result);
    co_await load;
    *finished = true;
}

// The runtime is declared first, so it exists before the host starts and is destroyed after the
// host has gone.
struct PromotionFixture {
    testing_support::TestRuntime rt;
    PromotionHost host;

    // Whether the fetch ran to its end (false when it threw, or did not end in time).
    bool FetchFeed()
    {
        auto finished = std::make_shared<bool>(false);
        auto handle = PromotionManager::Instance().StartRoutine(Fetch(finished));
        // The wait ends on either condition: a throwing routine stops running without setting the
        // flag, and waiting on the flag alone would then last until the timeout.
        rt.StepUntil([&] { return *finished || !handle.IsRunning(); });
        return *finished;
    }

    // Loads one banner and returns its texture, or null when the address gives none. Null alone is
    // not an error here: the routine must still reach its end, which is checked separately from
    // the result.
    std::shared_ptr<engine::Texture> LoadImage(std::string const& url)
    {
        auto result = std::make_shared<PromotionManager::ImageResult>();
        auto finished = std::make_shared<bool>(false);
        auto handle = PromotionManager::Instance().StartRoutine(Image(url, result, finished));
        EXPECT_TRUE(rt.StepUntil([&] { return *finished || !handle.IsRunning(); }));
        EXPECT_TRUE(*finished) << "the image request ends without an error";
        return result->texture;
    }

    // Takes the bare file name, not the address; for an address whose name gets hashed, pass the
    // result of CacheFileName.
    static fs::path Cached(std::string const& name) { return PromotionManager::SaveDirectory() / name; }
};

// Names of everything in the cache folder, in sorted order. With the error_code overload a folder
// that does not exist yields an empty set instead of an exception.
std::set<std::string> CacheFiles()
{
    std::set<std::string> names;
    std::error_code error;
    for (auto const& entry : fs::directory_iterator(PromotionManager::SaveDirectory(), error))
        names.insert(entry.path().filename().string());
    return names;
}

// Three addresses keep their last path segment as the file name; the other ten have a last segment
// that is empty, made of dots, overlong, or holds a separator, an escape, a query, a fragment or a
// NUL, and get a hashed name.
TEST(PromotionCache, AFileNameFromTheFeedIsOnePlainNameOrElseAHashOfTheAddress)
{
    struct Case {
        std::string url;
        std::string name; // empty: hashed
    };
    // The explicit length of 32 keeps the NUL and the ".txt" behind it in the string; built from
    // the bare literal it would end at "a.png" and test an ordinary name. In the last case the
    // characters are harmless and only the length, 204 with the extension, rules the name out.
    std::vector<Case> const cases {
        { "https://promo.example/VAD/Images/banner_en_1.png", "banner_en_1.png" },
        { "https://promo.example/VAD/Images/photo.JPG", "photo.JPG" },
        { "banner.png", "banner.png" },
        { "https://promo.example/VAD/Images/", "" },
        { "https://promo.example/VAD/Images/.", "" },
        { "https://promo.example/VAD/Images/..", "" },
        { "https://promo.example/VAD/Images/..\\..\\secret.png", "" },
        { std::string("https://promo.example/a.png\0.txt", 32), "" },
        { "https://promo.example/banner.png?v=2", "" },
        { "https://promo.example/banner.png#top", "" },
        { "https://promo.example/..%2F..%2Fsecret.png", "" },
        { "https://promo.example/a%5Cb.png", "" },
        { "https://promo.example/" + std::string(200, 'a') + ".png", "" },
    };
    testing_support::TestRuntime rt;
    std::set<std::string> hashed;
    for (Case const& c : cases) {
        std::string const name = PromotionManager::CacheFileName(c.url);
        if (!c.name.empty()) {
            EXPECT_EQ(name, c.name) << c.url;
            continue;
        }
        EXPECT_EQ(name.size(), 64u + 4u) << c.url;
        EXPECT_TRUE(name.ends_with(".png")) << c.url;
        // The first character that is no lower-case hex digit must be the one at index 64, the dot
        // of ".png", so the 64 before it are all hex digits.
        EXPECT_EQ(name.find_first_not_of("0123456789abcdef"), 64u) << c.url;
        EXPECT_EQ(PromotionManager::CacheFileName(c.url), name) << "the same address, the same file";
        hashed.insert(name);
        // Joining the name to the folder must add exactly one level; a separator left in the name
        // would give another parent.
        EXPECT_EQ((PromotionManager::SaveDirectory() / name).parent_path(), PromotionManager::SaveDirectory());
    }
    EXPECT_EQ(hashed.size(), 10u) << "every address has a file of its own";
}

// Follows one table through a series of fetches: empty at first, filled once, then kept through a
// server error and four malformed bodies.
TEST(PromotionFeed, FailedFetchesKeepTheLastFeedAndLanguagesFallBackToTheDefault)
{
    PromotionFixture f;
    ASSERT_EQ(Varnock::LocalizationSettings::Instance().GetDefaultLanguage(), "Korean");

    // Nothing fetched yet, and the host does not answer: no entries for anyone.
    f.host.Serve("/VAD/Json/Promotion.json", "", 500);
    // An error status counts as a normal end of the routine, so the fetch reports true although
    // there is no feed.
    EXPECT_TRUE(f.FetchFeed());
    EXPECT_TRUE(PromotionManager::Instance().GetPromotionDataList("English").empty());

    // The English entry is written out by hand instead of with Entry, so that it has no
    // redirection member at all.
    f.host.Feed({ { "Korean", { Entry("https://h/ko1.png", "https://h/1"), Entry("https://h/ko2.png") } },
        { "English", { { { "IMAGE_URL", "https://h/en1.png" } } } } });
    EXPECT_TRUE(f.FetchFeed());
    auto const english = PromotionManager::Instance().GetPromotionDataList("English");
    ASSERT_EQ(english.size(), 1u);
    EXPECT_EQ(english[0].IMAGE_URL, "https://h/en1.png");
    EXPECT_EQ(english[0].REDIRECTION_URL, "") << "a missing member reads as empty";
    auto const japanese = PromotionManager::Instance().GetPromotionDataList("Japanese");
    ASSERT_EQ(japanese.size(), 2u) << "a language the feed lacks gets the default language's entries";
    EXPECT_EQ(japanese[0].IMAGE_URL, "https://h/ko1.png");
    EXPECT_EQ(japanese[0].REDIRECTION_URL, "https://h/1");

    // A failed fetch and a feed that is no feed both leave the table; the second ends the awaiting routine.
    f.host.Serve("/VAD/Json/Promotion.json", "", 503);
    EXPECT_TRUE(f.FetchFeed());
    EXPECT_EQ(PromotionManager::Instance().GetPromotionDataList("English").size(), 1u);
    // The four bodies fail at different depths: text that does not parse, an array at the top, an
    // object where a language's list belongs, and a number as an address. None has a Korean list,
    // so a table replaced even in part would no longer give two Korean entries.
    for (std::string const broken : { "{not json", R"(["English"])", R"({"English": {"IMAGE_URL": "x"}})", R"({"English": [{"IMAGE_URL": 7}]})" }) {
        f.host.Serve("/VAD/Json/Promotion.json", broken);
        EXPECT_FALSE(f.FetchFeed()) << broken;
        EXPECT_EQ(PromotionManager::Instance().GetPromotionDataList("Korean").size(), 2u) << broken;
    }
}

// Pruning goes by file name over the lists of all languages together, so the Korean banner
// survives whichever language the player reads. The files hold just "x", which shows that their
// content plays no part.
TEST(PromotionFeed, EachFetchPrunesTheCacheToTheBannersOfEveryLanguage)
{
    PromotionFixture f;
    ASSERT_TRUE(engine::FileStore::CreateFolder(PromotionManager::SaveDirectory()));
    std::string const odd = "https://h/banner.png?v=2";
    for (std::string const name : { "en1.png", "ko1.jpg", "gone.png", "stale.tmp123-1" })
        ASSERT_TRUE(engine::FileStore::WriteAll(PromotionFixture::Cached(name), "x"));
    // This banner's address has a query, so its file must be looked for under the hashed name;
    // pruning by the raw last segment would delete it.
    ASSERT_TRUE(engine::FileStore::WriteAll(PromotionFixture::Cached(PromotionManager::CacheFileName(odd)), "x"));

    f.host.Feed({ { "English", { Entry("https://h/VAD/en1.png"), Entry(""), Entry(odd) } }, { "Korean", { Entry("https://other/ko1.jpg") } } });
    ASSERT_TRUE(f.FetchFeed());
    // Of five files "gone.png" and the leftover temporary file go. The entry with an empty address
    // neither keeps a file nor stops the fetch.
    EXPECT_EQ(CacheFiles(), (std::set<std::string> { "en1.png", "ko1.jpg", PromotionManager::CacheFileName(odd) }));

    // A failed fetch prunes nothing; a feed of empty lists empties the cache.
    f.host.Serve("/VAD/Json/Promotion.json", "", 500);
    ASSERT_TRUE(f.FetchFeed());
    EXPECT_EQ(CacheFiles().size(), 3u);
    f.host.Feed({ { "English", engine::Json::array() }, { "Korean", engine::Json::array() } });
    ASSERT_TRUE(f.FetchFeed());
    EXPECT_TRUE(CacheFiles().empty());
    EXPECT_TRUE(PromotionManager::Instance().GetPromotionDataList("Korean").empty());
}

TEST(PromotionImages, ABannerIsDownloadedOnceAndCachedAsPngWhateverItsName)
{
    PromotionFixture f;
    f.host.Serve("/img/wide.png", Png(120, 40));
    f.host.Serve("/img/photo.jpg", TinyJpeg());

    // The second case is a JPEG of 16 by 8: its file keeps the name "photo.jpg" but must hold PNG
    // data. PNG is lossless, so the pixels read back from the cache can be compared exactly with
    // those first decoded.
    for (auto const& [path, width, height] : { std::tuple { "/img/wide.png", 120, 40 }, std::tuple { "/img/photo.jpg", 16, 8 } }) {
        auto const first = f.LoadImage(f.host.Url(path));
        ASSERT_TRUE(first) << path;
        EXPECT_EQ(first->Width(), width);
        EXPECT_EQ(first->Height(), height);
        fs::path const cached = PromotionFixture::Cached(fs::path(path).filename().string());
        EXPECT_TRUE(IsPng(cached)) << "cached under the address's own name, as PNG: " << cached;

        auto const second = f.LoadImage(f.host.Url(path));
        ASSERT_TRUE(second) << path;
        EXPECT_EQ(f.host.Hits(path), 1) << "the second request is answered from the cache";
        EXPECT_EQ(second->Width(), width);
        EXPECT_EQ(second->Pixels(), first->Pixels()) << path;
    }
    EXPECT_FALSE(f.LoadImage(""));
    EXPECT_FALSE(f.LoadImage(f.host.Url("/img/missing.png"))) << "a banner the host lacks is none";
    EXPECT_FALSE(engine::FileStore::Exists(PromotionFixture::Cached("missing.png")));
}

TEST(PromotionImages, ADamagedCacheFileIsDeletedAndFetchedAgain)
{
    PromotionFixture f;
    f.host.Serve("/img/banner.png", Png(30, 10));
    ASSERT_TRUE(engine::FileStore::CreateFolder(PromotionManager::SaveDirectory()));
    // What a crash mid-write of an older build could leave: the start of a PNG.
    std::string const truncated = Png(30, 10).substr(0, 40);
    // Forty bytes hold the 8-byte signature and the whole 25-byte header chunk, then stop 7 bytes
    // into the next chunk. The size can still be read from such a file, but the picture cannot be
    // decoded.
    ASSERT_TRUE(engine::FileStore::WriteAll(PromotionFixture::Cached("banner.png"), truncated));

    auto const texture = f.LoadImage(f.host.Url("/img/banner.png"));
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->Width(), 30);
    // The single hit shows that the damaged file was not taken as an answer; the size check below
    // shows that the full picture replaced it.
    EXPECT_EQ(f.host.Hits("/img/banner.png"), 1);
    EXPECT_TRUE(IsPng(PromotionFixture::Cached("banner.png")));
    EXPECT_GT(engine::FileStore::ReadAll(PromotionFixture::Cached("banner.png"))->size(), truncated.size());
}

// Each refused body is served with success, so the refusal comes from the manager and not from the
// host. The side limit is inclusive: one pixel more is refused in either direction, exactly the
// limit loads.
TEST(PromotionImages, BannersOverTheSizeLimitsAreRefusedAndNotCached)
{
    PromotionFixture f;
    int const side = PromotionManager::kMAX_IMAGE_SIDE;
    struct Case {
        std::string path;
        std::string body;
    };
    // A long row compresses to a few bytes: its pixels, not its bytes, are what is too large.
    std::vector<Case> const cases {
        { "/img/too-wide.png", Png(side + 1, 1) },
        { "/img/too-tall.png", Png(1, side + 1) },
        { "/img/too-long.png", std::string(PromotionManager::kMAX_IMAGE_BYTES + 1, 'x') },
        { "/img/no-image.png", "<html>not a picture</html>" },
    };
    for (Case const& c : cases) {
        f.host.Serve(c.path, c.body);
        EXPECT_FALSE(f.LoadImage(f.host.Url(c.path))) << c.path;
        EXPECT_FALSE(engine::FileStore::Exists(PromotionFixture::Cached(fs::path(c.path).filename().string()))) << c.path;
    }
    f.host.Serve("/img/largest.png", Png(side, 1));
    EXPECT_TRUE(f.LoadImage(f.host.Url("/img/largest.png"))) << "the limit itself is allowed";
}

TEST(PromotionImages, HeadersTellThePictureSizeBeforeDecoding)
{
    std::string png = Png(7, 3);
    EXPECT_EQ(PromotionManager::ImageHeaderSize(Bytes(png)), (std::pair { 7, 3 }));
    EXPECT_EQ(PromotionManager::ImageHeaderSize(Bytes(TinyJpeg())), (std::pair { 16, 8 }));
    // A header that states more than the limit is refused without being decoded.
    png[16] = '\x7f';
    // Byte 16 is the top byte of the width, after 8 bytes of signature, 4 of chunk length and 4 of
    // chunk type. Setting it to 0x7f turns a width of 7 into 2130706439.
    EXPECT_FALSE(PromotionManager::DecodeBanner(Bytes(png)));
    // Twenty bytes of the PNG end right after the width, with the height missing, so even a
    // half-readable header must give no size.
    for (std::string const& other : { std::string(), std::string("GIF89a"), TinyJpeg().substr(0, 20), Png(7, 3).substr(0, 20) })
        EXPECT_FALSE(PromotionManager::ImageHeaderSize(Bytes(other)));
}

}
