/*
 * Checks where a clip comes from, whether a chapter pack, a stream address or a downloaded copy,
 * and what happens when it can't be had. Most tests drive the manager with the scripted player,
 * which reads no bytes, so the packs, requests and files are real while playback is simulated.
 * Source mode VER_1 hands the player an address; VER_2 fetches the clip into the data folder and
 * plays that file. The last test uses the real player against the local service. The service
 * counts requests, and tear-down stops the clip before the server.
 */
#include "tests/game/VideoManagerFixture.h"
#include "tests/support/LoopbackHttpServer.h"
#include "tests/support/TestContent.h"

#include "game/video/VideoPackClips.h"

#include "engine/assets/Resources.h"
#include "engine/media/FfmpegVideoPlayer.h"

#include <httplib.h>

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>

namespace {

using namespace video_test;
namespace fs = std::filesystem;
using Reason = Manager::VideoFailure::Reason;

// A content service on the loopback address for one test, counting what it is asked for.
class ContentService : public testing_support::LoopbackHttpServer {
public:
    // Atomic because the server's threads raise it while the test thread reads it.
    std::atomic<int> requests { 0 };

    ContentService()
    {
        // Runs before a route is chosen, so requests for unregistered paths count too. Unhandled
        // lets the normal routing go on; any other answer would keep the registered handlers from
        // running.
        server.set_pre_routing_handler([this](httplib::Request const&, httplib::Response&) {
            ++requests;
            return httplib::Server::HandlerResponse::Unhandled;
        });
    }
    // Stopped here, while the counter the handler touches still exists.
    ~ContentService() { Stop(); }
    // The prefix is part of the base address, so routes must be registered under /cdn to be found.
    std::string Start() { return LoopbackHttpServer::Start() + "/cdn"; }
};

std::string ReadAll(fs::path const& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::vector<std::string> FilesIn(fs::path const& folder)
{
    std::vector<std::string> names;
    std::error_code error;
    // With the error code a folder that does not exist gives an empty list instead of an
    // exception, which is what a test wants when nothing was ever written.
    for (auto const& entry : fs::recursive_directory_iterator(folder, error))
        if (entry.is_regular_file())
            names.push_back(entry.path().lexically_relative(folder).string());
    return names;
}

class VideoSources : public ManagerFixture {
protected:
    ContentService cdn;

    void TearDown() override
    {
        // The clip is stopped first so that a running download is cancelled before its server goes
        // away.
        manager->StopClip();
        cdn.Stop();
    }

    // Expects exactly one failure and that it is the last thing logged. A test that checks several
    // failures has to clear both the entries and the failures before each one.
    void ExpectFailure(Reason reason)
    {
        ASSERT_EQ(log.failures.size(), 1u) << ::testing::PrintToString(log.Names());
        EXPECT_EQ(log.failures[0].reason, reason) << log.failures[0].message;
        EXPECT_EQ(log.Names().back(), "failed");
        auto const names = log.Names();
        auto const shown = std::count(names.begin(), names.end(), "loading+");
        auto const hidden = std::count(names.begin(), names.end(), "loading-");
        EXPECT_EQ(shown, hidden) << "the loading indicator is hidden again";
        EXPECT_TRUE(player->Source().IsNone()) << "nothing is left to play as the new clip";
    }
};

TEST_F(VideoSources, APackClipIsPlayedInPlaceFromTheChapterPack)
{
    fs::path const pack = testing_support::TestContent::ServerFolder() / "AOS_VIDEO" / "1" / "Chapter01" / "chapter01";
    auto clips = std::make_shared<VideoPackClips>();
    ASSERT_TRUE(clips->AddPack(pack));
    manager->SetClipFinder([clips](std::string_view bundle, std::string_view entry) { return clips->Find(bundle, entry); });

    manager->SetClip(target, kVIDEO::None, "EPISODE_1_01", false);
    ASSERT_EQ(player->Source().kind, engine::VideoSource::Kind::PackEntry);
    EXPECT_EQ(player->Source().archive, pack);
    std::ifstream in(pack, std::ios::binary);
    // An MP4 file starts with a box whose first four bytes are its size and the next four its
    // type. Finding the type at offset + 4 shows that the offset points at the clip's own data,
    // stored unpacked in the archive.
    in.seekg(static_cast<std::streamoff>(player->Source().offset + 4));
    std::string box(4, '\0');
    in.read(box.data(), 4);
    EXPECT_EQ(box, "ftyp") << "the entry's bytes are the clip itself";
    EXPECT_GT(player->Source().size, 10000u);
    ASSERT_TRUE(StepUntil([&] { return log.FrameOf("start") >= 0; }));
    EXPECT_EQ(manager->GetClipName(), "EPISODE_1_01");
}

TEST_F(VideoSources, AMissingPackClipFailsInsteadOfReplayingThePreviousOne)
{
    StartClip({ .length = 0.5, .frameRate = 30 });
    // Taken after the first clip has started, so an equal count at the end proves that the missing
    // clip led to no further prepare of the old one.
    int const prepares = player->PrepareCount();
    manager->SetClipFinder([](std::string_view, std::string_view) { return std::optional<engine::VideoSource> {}; });

    manager->SetClip(target, kVIDEO::None, "EPISODE_1_02", false);
    EXPECT_TRUE(log.failures.empty()) << "never raised inside SetClip";
    t.Step(30);
    ExpectFailure(Reason::MissingClip);
    EXPECT_EQ(log.failures[0].videoName, "EPISODE_1_02");
    // SetClip was given None, so the group in the report was worked out from the name.
    EXPECT_EQ(log.failures[0].video, kVIDEO::Chapter01);
    EXPECT_EQ(player->PrepareCount(), prepares);
    EXPECT_EQ(log.FrameOf("prestart"), -1);
}

TEST_F(VideoSources, AnUnplayableSourceFails)
{
    player->SetScript({ .failPrepare = true });
    manager->SetClip(target, kVIDEO::None, "EPISODE_1_01", false);
    t.Step(5);
    ExpectFailure(Reason::Unplayable);
}

TEST_F(VideoSources, TheStreamAddressIsTheContentServiceAndTheClipPath)
{
    manager->SetSourceMode(Manager::kURL_VER::VER_1, Manager::kVIDEO_SOURCE_TYPE::Url);
    // The player gets this address as it stands, joined from the base, a slash and the clip path.
    // The scripted player never opens it, so no server is needed.
    manager->SetContentDeliveryPath("https://cdn.example.test/game");
    manager->SetClip(target, kVIDEO::Chapter03, "EPISODE_3_1", false);
    EXPECT_EQ(player->Source(), engine::VideoSource::Url("https://cdn.example.test/game/Video_N/Chapter03/EPISODE_3_1.mp4"));
    EXPECT_EQ(manager->GetClipName(), "") << "an address has no clip name";
}

TEST_F(VideoSources, BadClipNamesNeverBecomeAPathOrAnAddress)
{
    std::string const base = cdn.Start();
    manager->SetContentDeliveryPath(base);
    // Both modes build something from the name, an address in one and also a local path in the
    // other, so each must refuse it first. The request count and the empty data folder below cover
    // the whole loop.
    for (auto const ver : { Manager::kURL_VER::VER_1, Manager::kURL_VER::VER_2 }) {
        manager->SetSourceMode(ver, Manager::kVIDEO_SOURCE_TYPE::Url);
        for (std::string const name : { "EPISODE_1_../../../escape", "EPISODE_1_a/b", "EPISODE_1_%2e%2e", "" }) {
            log.entries.clear();
            log.failures.clear();
            manager->SetClip(target, kVIDEO::Chapter01, name, false);
            t.Step(3);
            ExpectFailure(Reason::InvalidName);
        }
    }
    EXPECT_EQ(cdn.requests, 0);
    EXPECT_TRUE(FilesIn(t.DataFolder()).empty());
}

class VideoDownloads : public VideoSources {
protected:
    // The length is given because the literal holds zero bytes, at which a plain conversion would
    // stop. It is split after \x18 since the f of ftyp is a hex digit and would be read as part of
    // the escape.
    std::string const clipBytes = std::string("\0\0\0\x18" "ftypmp42", 12) + std::string(200000, 'c');
    // The data folder mirrors the path used on the service, with the name's group as the folder;
    // this helper covers Chapter01 names only.
    fs::path Local(std::string const& name) const { return t.DataFolder() / "Video_N" / "Chapter01" / (name + ".mp4"); }

    void SetUp() override
    {
        // The base must run first, as it creates the manager that the mode is set on.
        VideoSources::SetUp();
        manager->SetSourceMode(Manager::kURL_VER::VER_2, Manager::kVIDEO_SOURCE_TYPE::Url);
    }
};

TEST_F(VideoDownloads, AClipIsDownloadedOnceAndPlayedFromTheDataFolder)
{
    cdn.server.Get("/cdn/Video_N/Chapter01/EPISODE_1_01.mp4", [&](httplib::Request const&, httplib::Response& response) { response.set_content(clipBytes, "video/mp4"); });
    manager->SetContentDeliveryPath(cdn.Start());

    player->SetScript({ .length = 0.3, .frameRate = 30 });
    manager->SetClip(target, kVIDEO::None, "EPISODE_1_01", false);
    ASSERT_TRUE(StepUntil([&] { return log.FrameOf("finish") >= 0; }));
    EXPECT_EQ(player->Source(), engine::VideoSource::File(Local("EPISODE_1_01")));
    EXPECT_EQ(ReadAll(Local("EPISODE_1_01")), clipBytes);
    EXPECT_EQ(cdn.requests, 1);

    // Without this the wait below would find the finish of the first play and end at once.
    log.entries.clear();
    manager->SetClip(target, kVIDEO::None, "EPISODE_1_01", false);
    ASSERT_TRUE(StepUntil([&] { return log.FrameOf("finish") >= 0; }));
    EXPECT_EQ(cdn.requests, 1) << "the second play uses the copy";
    EXPECT_EQ(player->PrepareCount(), 2);
}

TEST_F(VideoDownloads, AFailedDownloadLeavesNoFileAndFails)
{
    cdn.server.Get("/cdn/Video_N/Chapter01/EPISODE_1_03.mp4", [&](httplib::Request const&, httplib::Response& response) { response.set_content(clipBytes, "video/mp4"); });
    cdn.server.Get("/cdn/Video_N/Chapter01/EPISODE_1_01.mp4", [](httplib::Request const&, httplib::Response& response) { response.status = 404; });
    cdn.server.Get("/cdn/Video_N/Chapter01/EPISODE_1_02.mp4", [](httplib::Request const&, httplib::Response& response) {
        // The answer announces 1 MiB but sends 4096 bytes: the first call writes them, and the
        // next, with an offset above zero, returns false and breaks the transfer off. This gives a
        // download that starts well and ends short, unlike the plain 404 above.
        response.set_content_provider(1 << 20, "video/mp4", [](std::size_t offset, std::size_t, httplib::DataSink& sink) {
            if (offset > 0)
                return false;
            std::string const part(4096, 'p');
            sink.write(part.data(), part.size());
            return true;
        });
    });
    manager->SetContentDeliveryPath(cdn.Start());

    // A clip is downloaded and played first, so the player holds something it could wrongly replay
    // when the next downloads fail. Its file is also the one expected to be left at the end.
    StartClip({ .length = 5, .frameRate = 30 }, "EPISODE_1_03");
    for (std::string const name : { "EPISODE_1_01", "EPISODE_1_02" }) {
        log.entries.clear();
        log.failures.clear();
        manager->SetClip(target, kVIDEO::None, name, false);
        ASSERT_TRUE(StepUntil([&] { return !log.failures.empty(); })) << name;
        ExpectFailure(Reason::DownloadFailed);
        EXPECT_FALSE(fs::exists(Local(name))) << name;
        EXPECT_EQ(log.FrameOf("prestart"), -1) << "the clip held before is not played as " << name;
    }
    std::vector<std::string> const kept { "Video_N/Chapter01/EPISODE_1_03.mp4" };
    EXPECT_EQ(FilesIn(t.DataFolder()), kept) << "only the complete copy from before";
}

TEST_F(VideoDownloads, ANewerClipOrAStopCancelsARunningDownload)
{
    // The first clip's answer is held back until the test lets it go.
    auto const release = cdn.MakeGate();
    // The gate is captured by value, so the handler keeps its own hold on it while it waits on a
    // server thread.
    cdn.server.Get("/cdn/Video_N/Chapter01/EPISODE_1_01.mp4", [this, release](httplib::Request const&, httplib::Response& response) {
        release->Wait();
        response.set_content(clipBytes, "video/mp4");
    });
    cdn.server.Get("/cdn/Video_N/Chapter01/EPISODE_1_02.mp4", [&](httplib::Request const&, httplib::Response& response) { response.set_content(clipBytes, "video/mp4"); });
    manager->SetContentDeliveryPath(cdn.Start());
    player->SetScript({ .length = 5, .frameRate = 30 });

    manager->SetClip(target, kVIDEO::None, "EPISODE_1_01", false);
    // Waiting for the count makes sure that the request has reached the service, so the next
    // SetClip replaces a download under way and not one still to begin.
    ASSERT_TRUE(StepUntil([&] { return cdn.requests == 1; }));
    manager->SetClip(target, kVIDEO::None, "EPISODE_1_02", false);
    ASSERT_TRUE(StepUntil([&] { return log.FrameOf("start") >= 0; }));
    release->Open();
    // The late answer now arrives. These frames give a stale result the chance to replace the
    // source, write its file or report a failure, none of which may happen.
    t.Step(30);
    EXPECT_EQ(player->Source(), engine::VideoSource::File(Local("EPISODE_1_02")));
    EXPECT_FALSE(fs::exists(Local("EPISODE_1_01")));
    EXPECT_TRUE(log.failures.empty());

    release->Close();
    manager->SetClip(target, kVIDEO::None, "EPISODE_1_01", false);
    // The cancelled download left no copy, so EPISODE_1_01 is asked for again: one request each
    // for the first two clips, and this is the third.
    ASSERT_TRUE(StepUntil([&] { return cdn.requests == 3; }));
    manager->StopClip();
    release->Open();
    t.Step(30);
    EXPECT_TRUE(player->Source().IsNone()) << "a stale download never starts later";
    EXPECT_FALSE(fs::exists(Local("EPISODE_1_01")));
    EXPECT_EQ(log.Names().back(), "loading-");
}

// The real player, streaming a generated clip from the loopback service through the manager.
class VideoStreaming : public ::testing::Test {
protected:
    testing_support::TestRuntime t;
    ContentService cdn;
    ManagerLog log;

    void TearDown() override
    {
        // The real player may still be reading from the service, so the clip is stopped before the
        // server is.
        Manager::Instance().StopClip();
        cdn.Stop();
    }
};

TEST_F(VideoStreaming, AClipStreamsPlaysAndFillsThePicture)
{
    fs::path clip;
    for (auto const& root : t.Runtime().GetResources().Roots())
        if (fs::exists(root / "TestClips" / "TEST_CLIP.mp4"))
            clip = root / "TestClips" / "TEST_CLIP.mp4";
    ASSERT_FALSE(clip.empty()) << "the generated test clip is missing";
    // Held by the handler: a request the player still makes while the fixture stops the server finds it.
    auto const bytes = std::make_shared<std::string const>(ReadAll(clip));
    cdn.server.Get("/cdn/Video_N/Chapter01/EPISODE_1_01.mp4", [bytes](httplib::Request const&, httplib::Response& response) { response.set_content(*bytes, "video/mp4"); });

    Manager& manager = Manager::Instance();
    manager.Initialization();
    log.Watch(manager);
    manager.SetSourceMode(Manager::kURL_VER::VER_1, Manager::kVIDEO_SOURCE_TYPE::Url);
    manager.SetContentDeliveryPath(cdn.Start());
    auto target = std::make_shared<VideoRenderTexture>(4, 4);
    // Taken before the clip is set; a higher version later shows that the texture has been changed
    // since.
    std::uint64_t const cleared = target->Version();
    manager.SetClip(target, kVIDEO::None, "EPISODE_1_01", false);
    // This fixture adds no scripted player, so the manager must have brought up the real one.
    ASSERT_NE(dynamic_cast<engine::FfmpegVideoPlayer*>(manager.Player()), nullptr);

    // The wait ends at the start event, well before the clip is over, so no finish belongs in the
    // list below. A failure ends it too, and its message is then printed.
    ASSERT_TRUE(t.StepUntil([&] { return log.FrameOf("start") >= 0 || !log.failures.empty(); }));
    ASSERT_TRUE(log.failures.empty()) << log.failures[0].message;
    EXPECT_EQ(log.Names(), (std::vector<std::string> { "loading+", "loading-", "prepare", "prestart", "start" }));
    EXPECT_GT(target->Version(), cleared);
    // The target was made 4 by 4 and takes on the size of the decoded picture.
    EXPECT_EQ(target->Width(), 320);
    EXPECT_EQ(target->Height(), 180);
    EXPECT_EQ(manager.GetAudioSource(2).GetSceneObject().Name(), "AudioSourceForVideo2");
}

}
