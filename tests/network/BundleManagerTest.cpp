/*
 * Runs the bundle manager against an HTTP server on loopback and checks which packs it downloads,
 * opens, refuses and purges. BundleHost writes packs, then a manifest holding their hashes, then a
 * catalogue holding the manifest's hash, into the folder the server serves. Check() asks for the
 * catalogue and returns the first result as text; DownloadAndLoad() then works off what that check
 * left pending, so it has to follow a Check(). Results from both come through one callback into a
 * shared list, while server threads record request paths under a mutex.
 */
#include "tests/support/LoopbackHttpServer.h"
#include "tests/support/TestContent.h"
#include "tests/support/TestRuntime.h"

#include "framework/network/BundleManager.h"
#include "framework/network/PacketManager.h"
#include "framework/resource/ResourceManager.h"

#include "engine/assets/ContentHash.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <mutex>
#include <map>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Varnock::BundleManager;
using Result = BundleManager::kRESULT_TYPE;
using testing_support::TestContent;

// Results are compared as text so that a failed expectation prints a readable name.
// ProceedToTheNext becomes the short "Next" that the tests look for.
std::string NameOf(Result result)
{
    switch (result) {
    case Result::None: return "None";
    case Result::NeedToAll: return "NeedToAll";
    case Result::NeedToPart: return "NeedToPart";
    case Result::ProceedToTheNext: return "Next";
    case Result::AlreadyAllExist: return "AlreadyAllExist";
    case Result::Error: return "Error";
    }
    return "?";
}

// A small content host: AOS/1/ with a catalogue, a manifest pack "aos" and packs of one text file each.
class BundleHost {
public:
    explicit BundleHost(fs::path root)
        : m_Root(std::move(root))
    {
    }

    // The folder matches the version 1 that Check() passes to Initialization(), so a pack is asked
    // for as /AOS/1/<name>.
    fs::path Folder() const { return m_Root / "AOS/1"; }

    // Writes a pack holding Data/<name>.json with the text; returns its hash.
    std::string Pack(std::string const& name, std::string const& text)
    {
        fs::create_directories(Folder());
        EXPECT_TRUE(TestContent::WriteFixturePack(Folder() / name, { { "PACK.json", R"({"NAME":")" + name + R"("})", false }, { "Data/" + name + ".json", text, false } }));
        // The hash covers the whole file as written, so it can be taken only after the pack is on
        // disk. Rewriting a pack gives a new hash that the host does not announce until Publish()
        // runs again.
        return *engine::ContentHash::OfFile(Folder() / name);
    }

    // The manifest listing these (name, hash) pairs, and the catalogue naming it with the sizes given.
    void Publish(std::vector<std::pair<std::string, std::string>> const& bundles, std::map<std::string, std::uint64_t> const& sizes, std::string const& manifestName = "aos")
    {
        // An explicit array makes an empty listing come out as [] rather than null, which the
        // empty-manifest case needs.
        engine::Json list = engine::Json::array();
        for (auto const& [name, hash] : bundles)
            list.push_back({ { "NAME", name }, { "HASH", hash } });
        // The manifest has to be complete before the catalogue is written, because the catalogue
        // carries the hash of this file.
        EXPECT_TRUE(TestContent::WriteFixturePack(Folder() / "aos", { { BundleManager::kMANIFEST_ASSET, engine::Json { { "BUNDLES", list } }.dump(), false } }));
        // Sizes are passed apart from the bundles so that a test can list a pack and leave its
        // size out.
        engine::Json sizeTable = engine::Json::object();
        for (auto const& [name, size] : sizes)
            sizeTable[name] = size;
        Catalogue(engine::Json { { "MANIFEST_NAME", manifestName }, { "HASH", *engine::ContentHash::OfFile(Folder() / "aos") }, { "BUNDLE_SIZE", sizeTable }, { "TOTAL_SIZE", 0 } }.dump());
    }

    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // next request can read it.
    void Catalogue(std::string const& text) { std::ofstream(Folder() / "BundleData.json", std::ios::trunc) << text; }

private:
    fs::path m_Root;
};

class BundleManagerTest : public ::testing::Test {
protected:
    testing_support::TestRuntime t;
    // Members are destroyed in reverse order, so the request list and its mutex would go before
    // this server. TearDown() stops it first, so no handler thread can reach them afterwards.
    testing_support::LoopbackHttpServer http;
    // Built from the data folder of t, which therefore has to be declared above it.
    BundleHost host { t.DataFolder() / "host" };
    std::string base;
    // Results since the last Check(), the catalogue's own first.
    std::vector<std::string> results;
    // Raised by the content queue each time it runs dry, is cleared or is disposed.
    int idles { 0 };
    // The paths the host was asked for, in order, taken before each answer goes out.
    std::mutex requestsMutex;
    std::vector<std::string> requests;
    // How many requests had been recorded when an Error arrived; a later count that is higher
    // means the queue went on after the failure.
    std::size_t requestsAtError { 0 };

    void SetUp() override
    {
        // set_mount_point() refuses a folder that does not exist, so the folder is made first.
        fs::create_directories(host.Folder());
        http.server.set_mount_point("/", (t.DataFolder() / "host").string());
        // Unhandled lets the mounted folder give the answer. Recording here, ahead of the answer,
        // means a request is already counted when its result reaches the callback, so
        // requestsAtError includes the request that failed.
        http.server.set_pre_routing_handler([this](httplib::Request const& request, httplib::Response&) {
            std::lock_guard lock(requestsMutex);
            requests.push_back(request.path);
            return httplib::Server::HandlerResponse::Unhandled;
        });
        base = http.Start();
        Varnock::PacketManager::OnConnect().Add([this](bool connect) {
            if (!connect)
                ++idles;
        });
    }
    void TearDown() override
    {
        // Asking HasInstance() first avoids making a manager just to dispose of it. Disposing the
        // packet manager can raise the idle event again, which is harmless here because the
        // fixture is still alive.
        if (BundleManager::HasInstance())
            BundleManager::Instance().DisposeObject();
        if (Varnock::PacketManager::HasInstance())
            Varnock::PacketManager::Instance().DisposeObject();
        http.Stop();
    }

    // Looked up on each call instead of kept as a reference, because some tests dispose the
    // manager halfway through.
    BundleManager& Bundles() { return BundleManager::Instance(); }
    // The cache folder the bundle manager keeps its packs in.
    static Varnock::BundleCache Cache() { return Varnock::BundleCache(Varnock::BundleCache::DefaultRoot()); }

    // Requests the catalogue and waits for its result.
    std::string Check()
    {
        // Emptied so that front() is this check's result and not an older one.
        results.clear();
        // Work still pending from an earlier check, such as the two loads left by a "None", is
        // dropped so that the packet counts describe this check alone.
        Bundles().ResetDownloadPacket();
        Bundles().ResetLoadPacket();
        Bundles().Initialization(1, true, base);
        // This callback also receives the later download and load results, which is how
        // DownloadAndLoad() can pass {} and still find them in the list.
        Bundles().ReqBundleData("BundleData.json", false, [this](Result result) {
            results.push_back(NameOf(result));
            if (result == Result::Error)
                requestsAtError = Requests().size();
        });
        EXPECT_TRUE(t.StepUntil([&] { return !results.empty(); }));
        // After a timeout the list is empty and front() would be undefined; the empty text makes
        // the caller's comparison fail instead.
        return results.empty() ? "" : results.front();
    }

    std::vector<std::string> Requests()
    {
        // Returns a copy made under the lock, so the caller can read it while server threads go on
        // appending.
        std::lock_guard lock(requestsMutex);
        return requests;
    }

    // Downloads, then loads, what the check left pending; the results after the catalogue's.
    std::vector<std::string> DownloadAndLoad()
    {
        // The check itself may already have raised the idle event, so waiting is relative to this
        // count. With 3 here, the downloads are over at 4 and the loads at 5.
        int const before = idles;
        Bundles().ReqBundleDownload({});
        EXPECT_TRUE(t.StepUntil([&] { return idles > before; }));
        if (results.back() != "Error") {
            Bundles().ReqBundleLoad({});
            EXPECT_TRUE(t.StepUntil([&] { return idles > before + 1; }));
        }
        // A few extra steps give a surplus result time to arrive and show up in the returned list.
        t.Step(5);
        // Skips the catalogue's result, so the list must hold at least that one.
        return { results.begin() + 1, results.end() };
    }
};

// One sequence in which each step builds on the cache and the open packs left by the step before,
// so the order of the checks matters.
TEST_F(BundleManagerTest, TheCatalogueResultFollowsWhatIsCachedAndOpen)
{
    std::string const a = host.Pack("a", R"({"v":"a"})");
    std::string const b = host.Pack("b", R"({"v":"b"})");
    // The sizes are made up: the downloads succeed although the two packs, alike in content, are
    // announced as 100 and 200 bytes.
    host.Publish({ { "a", a }, { "b", b } }, { { "a", 100 }, { "b", 200 } });

    EXPECT_EQ(Check(), "NeedToAll") << "nothing cached";
    EXPECT_EQ(Bundles().GetDownloadPacketCount(), 2);
    EXPECT_EQ(DownloadAndLoad(), (std::vector<std::string> { "Next", "Next", "Next", "Next" })) << "two downloads, then two loads";
    EXPECT_TRUE(Bundles().IsOpen("a"));
    ASSERT_NE(Bundles().LoadBundleObject("b", "Data/b.json"), nullptr);
    EXPECT_EQ((*Bundles().LoadBundleObject("b", "Data/b.json"))["v"], "b");
    EXPECT_EQ(Bundles().LoadBundleObject("c", "Data/c.json"), nullptr) << "not open";
    // The resource manager answers from the opened packs.
    EXPECT_EQ(Varnock::ResourceManager::Instance().LoadBundle("A", "../../Data/a", ".json"), std::nullopt) << "still refuses escapes";

    EXPECT_EQ(Check(), "AlreadyAllExist") << "everything cached and open";
    EXPECT_EQ(Bundles().GetDownloadPacketCount() + Bundles().GetLoadPacketCount(), 0);

    // A new run: everything cached, nothing open yet.
    Bundles().DisposeObject();
    EXPECT_EQ(Check(), "None") << "cached, not open";
    // Disposing closed the packs but left their files in the cache, so both need a load and
    // neither a download.
    EXPECT_EQ(Bundles().GetLoadPacketCount(), 2);
    EXPECT_EQ(Bundles().GetDownloadPacketCount(), 0);

    std::string const c = host.Pack("c", R"({"v":"c"})");
    // Two of the three listed packs are cached, which gives NeedToPart; with none of them cached
    // the answer would be NeedToAll.
    host.Publish({ { "a", a }, { "b", b }, { "c", c } }, { { "a", 100 }, { "b", 200 } });
    EXPECT_EQ(Check(), "NeedToPart") << "one new pack";
    EXPECT_EQ(Bundles().GetDownloadSizes(), std::vector<int> { 0 }) << "a pack missing from the size table counts 0";
    EXPECT_EQ(Bundles().GetDownloadSize(), 0.0);

    host.Publish({}, {});
    EXPECT_EQ(Check(), "AlreadyAllExist") << "an empty manifest";
}

TEST_F(BundleManagerTest, DownloadsRunLastToFirstWhileTheSizesKeepTheListOrder)
{
    std::vector<std::pair<std::string, std::string>> listed;
    for (auto const* name : { "a", "b", "c" })
        listed.emplace_back(name, host.Pack(name, "{}"));
    host.Publish(listed, { { "a", 1 << 20 }, { "b", 2 << 20 }, { "c", 3 << 19 } });
    ASSERT_EQ(Check(), "NeedToAll");
    EXPECT_EQ(Bundles().GetDownloadSizes(), (std::vector<int> { 1 << 20, 2 << 20, 3 << 19 }));
    // 1 MiB, 2 MiB and 1.5 MiB (3 << 19 is 1572864 bytes) add up to 4.5.
    EXPECT_DOUBLE_EQ(Bundles().GetDownloadSize(), 4.5);
    EXPECT_EQ(Bundles().GetDownloadSizeToString(), "4.50");

    std::vector<std::string> order;
    std::mutex mutex;
    // Set after Check(), so the catalogue and manifest requests stay out of the recorded order.
    http.server.set_logger([&](httplib::Request const& request, httplib::Response const&) {
        std::lock_guard lock(mutex);
        order.push_back(request.path);
    });
    DownloadAndLoad();
    std::lock_guard lock(mutex);
    EXPECT_EQ(order, (std::vector<std::string> { "/AOS/1/c", "/AOS/1/b", "/AOS/1/a" }));
}

TEST_F(BundleManagerTest, ANewVersionOfAnOpenPackClosesItAndPurgesTheOldOne)
{
    std::string const a1 = host.Pack("a", R"({"v":1})");
    host.Publish({ { "a", a1 } }, {});
    ASSERT_EQ(Check(), "NeedToAll");
    DownloadAndLoad();
    ASSERT_TRUE(Bundles().IsOpen("a"));
    auto const old = Cache().PathOf("a", a1);
    // Confirms the old file is there first; otherwise its absence further down would prove
    // nothing.
    ASSERT_TRUE(fs::exists(old));

    std::string const a2 = host.Pack("a", R"({"v":2})");
    host.Publish({ { "a", a2 } }, {});
    // The cache holds "a" under its old hash only, and the listed hash is not there, so the sole
    // pack counts as missing.
    ASSERT_EQ(Check(), "NeedToAll");
    // No step runs between this call and the two checks after it, so closing and purging happen
    // inside the call itself.
    Bundles().ReqBundleDownload({});
    EXPECT_FALSE(Bundles().IsOpen("a")) << "closed before the download";
    EXPECT_FALSE(fs::exists(old)) << "every cached version purged";
    ASSERT_TRUE(t.StepUntil([&] { return Bundles().GetLoadPacketCount() == 1; }));
    EXPECT_EQ(results.back(), "Next") << "a finished download reports and becomes a pending load";
    Bundles().ReqBundleLoad({});
    ASSERT_TRUE(t.StepUntil([&] { return Bundles().IsOpen("a"); }));
    EXPECT_EQ((*Bundles().LoadBundleObject("a", "Data/a.json"))["v"], 2);
}

TEST_F(BundleManagerTest, AFailedDownloadReportsErrorOnceAndCachesNothing)
{
    struct Case {
        char const* name;
        // Changes the host's copy of "b" after its hash was taken, so that by default the manifest
        // still lists the hash of the good pack.
        std::function<void(BundleHost&)> spoil;
        // The manifest lists the spoiled file's own hash, so only opening it can fail.
        bool listSpoiledHash;
    };
    std::vector<Case> const cases {
        { "the pack is missing on the host", [](BundleHost& h) { fs::remove(h.Folder() / "b"); }, false },
        { "the pack does not have its listed hash", [](BundleHost& h) { std::ofstream(h.Folder() / "b", std::ios::app) << "tail"; }, false },
        { "the pack is not a pack", [](BundleHost& h) { std::ofstream(h.Folder() / "b", std::ios::trunc) << "plain text"; }, true },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts with an empty cache; a pack left from the case before could turn the
        // expected NeedToAll into NeedToPart.
        fs::remove_all(Cache().Root());
        std::string const a = host.Pack("a", "{}");
        std::string b = host.Pack("b", "{}");
        c.spoil(host);
        if (c.listSpoiledHash)
            b = *engine::ContentHash::OfFile(host.Folder() / "b");
        host.Publish({ { "a", a }, { "b", b } }, {});
        ASSERT_EQ(Check(), "NeedToAll");
        // Downloads run from the end of the list, so "b" fails while "a" is still waiting. That
        // makes the request count below a real test that the queue was dropped.
        DownloadAndLoad();
        // Leaves time for a second error or another request to appear before counting.
        t.Step(30);
        EXPECT_EQ(std::count(results.begin(), results.end(), "Error"), 1);
        EXPECT_EQ(results.back(), "Error");
        EXPECT_FALSE(fs::exists(Cache().Root() / "b")) << "nothing of the failed pack stays";
        EXPECT_EQ(Requests().size(), requestsAtError) << "the queue was emptied: nothing is asked for after the error";
    }
}

TEST_F(BundleManagerTest, ACatalogueOrManifestWithUnsafeNamesIsAnError)
{
    std::string const a = host.Pack("a", "{}");
    host.Publish({ { "a", a } }, {});
    // The same correct hash goes into the bad-name catalogues, so the name is the one thing wrong
    // with them.
    std::string const manifestHash = *engine::ContentHash::OfFile(host.Folder() / "aos");
    struct Case {
        char const* name;
        std::string catalogue;
    };
    auto catalogueNaming = [&](std::string const& manifest) {
        return engine::Json { { "MANIFEST_NAME", manifest }, { "HASH", manifestHash } }.dump();
    };
    // The NUL case gives its length of 5 explicitly. Without it the string would end at the NUL
    // and become plain "aos", a valid name.
    std::vector<Case> const cases {
        { "not JSON", "{ not json" },
        { "not an object", "[1,2]" },
        { "a size that is not a number", engine::Json { { "MANIFEST_NAME", "aos" }, { "HASH", manifestHash }, { "BUNDLE_SIZE", { { "a", "big" } } } }.dump() },
        { "no manifest name", engine::Json { { "HASH", manifestHash } }.dump() },
        { "a parent folder", catalogueNaming("..") },
        { "a path", catalogueNaming("x/aos") },
        { "a backslash", catalogueNaming("x\\aos") },
        { "a NUL", catalogueNaming(std::string("aos\0x", 5)) },
        { "a wrong manifest hash", engine::Json { { "MANIFEST_NAME", "aos" }, { "HASH", std::string(32, '0') } }.dump() },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        host.Catalogue(c.catalogue);
        EXPECT_EQ(Check(), "Error");
        t.Step(5);
        EXPECT_EQ(results.size(), 1u);
    }
    // A manifest listing a bundle by a path.
    for (auto const& name : { std::string("../a"), std::string("a/b"), std::string() }) {
        SCOPED_TRACE(name);
        // Publishing again gives the catalogue the new manifest's hash, so the manifest passes its
        // hash check and the listed name is what fails.
        host.Publish({ { name, a } }, {});
        EXPECT_EQ(Check(), "Error");
    }
    for (auto const& file : fs::recursive_directory_iterator(t.DataFolder()))
        EXPECT_EQ(file.path().string().find(".."), std::string::npos) << file.path();
}

TEST_F(BundleManagerTest, ALoadSucceedsOnlyForAPackThatOpens)
{
    std::string const a = host.Pack("a", "{}");
    host.Publish({ { "a", a } }, {});
    ASSERT_EQ(Check(), "NeedToAll");
    DownloadAndLoad();
    ASSERT_TRUE(Bundles().IsOpen("a"));
    // The cached copy is damaged on disk before the next run checks it.
    Bundles().DisposeObject();
    std::ofstream(Cache().PathOf("a", a), std::ios::trunc) << "damaged";
    // The check goes by the file being present under its hash, not by its content, so the damaged
    // copy still counts as cached and the damage surfaces when it is opened.
    ASSERT_EQ(Check(), "None");
    Bundles().ReqBundleLoad({});
    // The first entry is the check's "None", so the load's result is the second.
    ASSERT_TRUE(t.StepUntil([&] { return results.size() >= 2; }));
    EXPECT_EQ(results[1], "Error");
    EXPECT_FALSE(Bundles().IsOpen("a"));
    EXPECT_FALSE(fs::exists(Cache().PathOf("a", a))) << "purged, so the next check downloads it again";
    EXPECT_EQ(Check(), "NeedToAll");
}

}
