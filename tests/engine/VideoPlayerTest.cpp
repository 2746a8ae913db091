/*
 * Checks a scripted and an FFmpeg video player through the events they raise and the state they
 * report. An EventLog subscribes before the source is set; the test then steps the runtime's
 * frames and reads the log. The scripted player gets its length and prepare time from the test, so
 * exact frame numbers can be expected. The FFmpeg player decodes on a thread of its own, so those
 * tests step until a condition holds and check counts and tolerances instead.
 */
#include "tests/support/LoopbackHttpServer.h"
#include "tests/support/TestRuntime.h"

#include "engine/assets/Resources.h"
#include "engine/core/SceneObject.h"
#include "engine/media/AudioSource.h"
#include "engine/media/AudioSystem.h"
#include "engine/media/FfmpegVideoPlayer.h"
#include "engine/media/ScriptedVideoPlayer.h"
#include "engine/platform/headless/NullAudioDevice.h"

#include <httplib.h>

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using testing_support::TestRuntime;

// Every event as "name@frame", so order and timing read as one list.
struct EventLog {
    std::vector<std::string> entries;
    std::vector<std::string> errors;

    // Must run before the calls under test, as earlier events are not recorded. The handlers keep
    // this log's address, so it must stay in place once it watches a player.
    void Watch(engine::VideoPlayer& player)
    {
        // The name is kept as a bare pointer, which holds because the callers pass string
        // literals. The frame number is read when the event fires, not when the handler is added.
        auto note = [this](char const* name) {
            return [this, name](engine::VideoPlayer&) { entries.push_back(std::string(name) + "@" + std::to_string(engine::Time::FrameCount())); };
        };
        player.prepareCompleted.Add(note("prepared"));
        player.started.Add(note("started"));
        player.loopPointReached.Add(note("loop"));
        player.seekCompleted.Add(note("seeked"));
        player.errorReceived.Add([this](engine::VideoPlayer&, std::string const& message) { errors.push_back(message); });
    }
    int Count(std::string const& name) const
    {
        int count = 0;
        // The @ is part of the prefix, so loop@17 counts for loop but loops@17 would not. A match
        // adds 1, anything else 0.
        for (auto const& entry : entries)
            count += entry.rfind(name + "@", 0) == 0;
        return count;
    }
};

TEST(ScriptedVideoPlayer, EventsComeFromTheFrameLoopInOrderAndStartedOnlyOnce)
{
    TestRuntime t;
    auto& player = t.Scene().CreateObject("Video").AddComponent<engine::ScriptedVideoPlayer>();
    player.SetScript({ .length = 0.5, .frameRate = 30, .audioTracks = 3, .prepareFrames = 2 });
    EventLog log;
    log.Watch(player);
    player.SetSource(engine::VideoSource::File("EPISODE_1_1_0_0.mp4"));
    player.Play();
    EXPECT_TRUE(log.entries.empty()) << "nothing is raised inside the call that started the clip";

    // With prepareFrames at 2 the clip is ready on frame 2, and as Play was already asked for,
    // started follows prepared in the same frame.
    t.Step(4);
    EXPECT_EQ(log.entries, (std::vector<std::string> { "prepared@2", "started@2" }));
    player.Pause();
    t.Step(3);
    player.Play();
    // A step is 1/60 second, so 40 steps are about 0.67 seconds. That exceeds the whole 0.5 second
    // clip, so the end is reached however little was played before the pause.
    t.Step(40);
    EXPECT_EQ(log.Count("started"), 1) << "a resume is not a start";
    EXPECT_EQ(log.Count("loop"), 1);
    EXPECT_FALSE(player.IsPlaying());
    EXPECT_DOUBLE_EQ(player.Time(), 0.5);
}

TEST(ScriptedVideoPlayer, ALoopingClipReachesItsLoopPointEveryRound)
{
    TestRuntime t;
    auto& player = t.Scene().CreateObject("Video").AddComponent<engine::ScriptedVideoPlayer>();
    player.SetScript({ .length = 0.25 });
    player.SetLooping(true);
    EventLog log;
    log.Watch(player);
    player.SetSource(engine::VideoSource::File("EPISODE_1_2_1_0.mp4"));
    player.Play();
    // Two frames go to the prepare. The other 60 make one second, which is four rounds of 0.25
    // seconds, or 15 frames to a round.
    t.Step(2 + 60);
    EXPECT_EQ(log.Count("loop"), 4);
    EXPECT_TRUE(player.IsPlaying());
}

TEST(ScriptedVideoPlayer, ASourceSetToNoneAndBackIsPreparedAnewAndStaleEventsAreDropped)
{
    TestRuntime t;
    auto& player = t.Scene().CreateObject("Video").AddComponent<engine::ScriptedVideoPlayer>();
    player.SetScript({ .prepareFrames = 3 });
    EventLog log;
    log.Watch(player);
    auto const clip = engine::VideoSource::File("EPISODE_1_1_0_0.mp4");
    player.SetSource(clip);
    player.Prepare();
    t.Step(1);
    player.SetSource(clip);
    EXPECT_EQ(player.PrepareCount(), 1) << "the same source again changes nothing";
    // The first prepare would end on frame 3. Clearing the source on frame 1 gives it up, and the
    // second prepare takes three frames of its own, so the one event comes on frame 1 + 3 = 4.
    player.SetSource({});
    player.SetSource(clip);
    player.Prepare();
    EXPECT_EQ(player.PrepareCount(), 2);
    t.Step(3);
    EXPECT_EQ(log.entries, (std::vector<std::string> { "prepared@4" }));

    // No frame is stepped between the seek and Stop, so the seek is still pending and its event
    // has to be dropped.
    player.SetTime(5.0);
    player.Stop();
    t.Step(3);
    EXPECT_EQ(log.Count("seeked"), 0) << "a stopped clip reports nothing more";
}

// --- the FFmpeg player on the generated test clips -------------------------------------------------

struct FfmpegFixture : ::testing::Test {
    TestRuntime t;
    // Members are built in the order they are declared, so the runtime has to stay above this
    // reference to a component in its scene.
    engine::FfmpegVideoPlayer& player = t.Scene().CreateObject("Video").AddComponent<engine::FfmpegVideoPlayer>();
    std::vector<engine::AudioSource*> sources;
    EventLog log;

    void SetUp() override
    {
        player.SetControlledAudioTrackCount(3);
        for (int i = 0; i < 3; ++i) {
            auto& source = t.Scene().CreateObject("AudioSourceForVideo" + std::to_string(i)).AddComponent<engine::AudioSource>();
            player.SetTargetAudioSource(i, source);
            sources.push_back(&source);
        }
        log.Watch(player);
    }

    // Takes the first resource root that holds the clip. A missing clip is recorded as a failure
    // but does not end the test, since the fatal form cannot be used in a function that returns a
    // value; the caller then gets an empty path.
    std::filesystem::path Clip(std::string const& name)
    {
        for (auto const& root : t.Runtime().GetResources().Roots()) {
            if (auto file = root / "TestClips" / (name + ".mp4"); std::filesystem::exists(file))
                return file;
        }
        ADD_FAILURE() << "the generated clip " << name << " is missing";
        return {};
    }

    // The decoder runs on its own thread: frames step with a moment for it between them.
    bool StepUntil(std::function<bool()> const& done) { return t.StepUntil(done); }
};

TEST_F(FfmpegFixture, AFilePreparesPlaysToItsEndAndReportsOnce)
{
    player.SetSource(engine::VideoSource::File(Clip("TEST_CLIP")));
    player.Play();
    EXPECT_TRUE(log.entries.empty());
    ASSERT_TRUE(StepUntil([&] { return player.IsPrepared(); }));
    EXPECT_NEAR(player.Length(), 2.0, 0.05);
    EXPECT_EQ(player.AudioTrackCount(), 3);
    EXPECT_NEAR(player.FrameRate(), 30.0, 0.01);
    EXPECT_EQ(player.FrameCount(), 60u);
    ASSERT_NE(player.CurrentFrame(), nullptr);
    EXPECT_EQ(player.CurrentFrame()->width, 320);
    EXPECT_EQ(player.CurrentFrame()->height, 180);
    EXPECT_EQ(player.CurrentFrame()->format, engine::VideoFrame::kFORMAT::Yuv420);
    // The planes hold no row padding: 320 x 180 = 57600 brightness bytes, then two colour planes
    // at half the width and height, 160 x 90 = 14400 bytes each.
    EXPECT_EQ(player.CurrentFrame()->planes[0].size(), 320u * 180u);
    EXPECT_EQ(player.CurrentFrame()->planes[1].size(), 160u * 90u);
    EXPECT_EQ(player.CurrentFrame()->planes[2].size(), 160u * 90u);

    ASSERT_TRUE(StepUntil([&] { return log.Count("loop") > 0; }));
    EXPECT_EQ(log.Count("prepared"), 1);
    EXPECT_EQ(log.Count("started"), 1);
    EXPECT_EQ(log.Count("loop"), 1);
    EXPECT_FALSE(player.IsPlaying());
    EXPECT_GT(player.Frame(), 50);
    EXPECT_TRUE(log.errors.empty());

    auto& device = dynamic_cast<engine::NullAudioDevice&>(t.Runtime().Audio().Device());
    EXPECT_GT(device.Peak(), 0.01f) << "the sound tracks reached the mixer";
}

TEST_F(FfmpegFixture, APictureOfAnotherLayoutAtAnOddSizeBecomesWholeRgbaRows)
{
    player.SetSource(engine::VideoSource::File(Clip("TEST_ODD_444")));
    player.Play();
    ASSERT_TRUE(StepUntil([&] { return player.IsPrepared() && player.CurrentFrame(); }));
    engine::VideoFrame const& frame = *player.CurrentFrame();
    ASSERT_EQ(frame.format, engine::VideoFrame::kFORMAT::Rgba);
    ASSERT_EQ(frame.width, 321);
    ASSERT_EQ(frame.height, 181);
    // Rows are unpadded even at an odd width: 321 x 181 pixels of 4 bytes are 232404 bytes. Alpha
    // is a pixel's fourth byte, so index 3 is the first pixel's and the final byte the last one's.
    ASSERT_EQ(frame.rgba.size(), 321u * 181u * 4u);
    // The test pattern is opaque everywhere, the last pixel of the last row included.
    EXPECT_EQ(frame.rgba[3], 255);
    EXPECT_EQ(frame.rgba.back(), 255);
    EXPECT_TRUE(log.errors.empty());
}

TEST_F(FfmpegFixture, SeekingLandsOnTheTargetAndReportsCompletion)
{
    player.SetSource(engine::VideoSource::File(Clip("TEST_CLIP")));
    player.Prepare();
    ASSERT_TRUE(StepUntil([&] { return player.IsPrepared(); }));
    player.SetTime(1.0);
    // The clock takes the target at once, before any frame is stepped; the seeked event tells when
    // the picture has followed.
    EXPECT_DOUBLE_EQ(player.Time(), 1.0);
    ASSERT_TRUE(StepUntil([&] { return log.Count("seeked") == 1; }));
    ASSERT_NE(player.CurrentFrame(), nullptr);
    EXPECT_NEAR(static_cast<double>(player.CurrentFrame()->index), 30.0, 1.0);
    EXPECT_DOUBLE_EQ(player.Time(), 1.0) << "paused, the clock stays at the target";
    EXPECT_EQ(log.Count("started"), 0);
}

TEST_F(FfmpegFixture, ALoopingClipKeepsPlayingAndReportsEachLoopPoint)
{
    player.SetSource(engine::VideoSource::File(Clip("TEST_LOOP")));
    player.SetLooping(true);
    player.Play();
    ASSERT_TRUE(StepUntil([&] { return log.Count("loop") >= 2; }));
    EXPECT_TRUE(player.IsPlaying());
    EXPECT_LT(player.Time(), player.Length());
    EXPECT_EQ(log.Count("started"), 1);
}

TEST_F(FfmpegFixture, APackEntryIsReadInPlace)
{
    std::ifstream in(Clip("TEST_CLIP"), std::ios::binary);
    std::string const bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto const archive = t.DataFolder() / "Chapter01.pack";
    std::string const before(4096, 'P');
    // The temporary stream closes at the end of this statement, so the pack is complete on disk
    // before the player opens it. The clip lies at offset 4096 with filler on both sides, so the
    // player has to honour the given offset to find it.
    std::ofstream(archive, std::ios::binary) << before << bytes << std::string(777, 'Q');
    player.SetSource(engine::VideoSource::PackEntry(archive, before.size(), bytes.size()));
    player.Prepare();
    ASSERT_TRUE(StepUntil([&] { return player.IsPrepared() || !log.errors.empty(); }));
    EXPECT_TRUE(player.IsPrepared());
    EXPECT_NEAR(player.Length(), 2.0, 0.05);
    EXPECT_EQ(player.AudioTrackCount(), 3);
}

TEST_F(FfmpegFixture, AnHttpAddressStreamsFromTheServer)
{
    std::ifstream in(Clip("TEST_CLIP"), std::ios::binary);
    std::string const bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Declared after bytes, which the handler reads by reference while the server runs, so the
    // server goes away first.
    testing_support::LoopbackHttpServer http;
    http.server.Get("/Video_N/Chapter01/TEST_CLIP.mp4", [&](httplib::Request const&, httplib::Response& response) {
        response.set_content(bytes, "video/mp4");
    });
    std::string const base = http.Start();

    player.SetSource(engine::VideoSource::Url(base + "/Video_N/Chapter01/TEST_CLIP.mp4"));
    player.Play();
    bool const prepared = StepUntil([&] { return player.IsPrepared() || !log.errors.empty(); });
    // Player and server are stopped before the first assert, because a failed assert leaves the
    // test at once. The player goes first, while the server can still answer it.
    player.Stop();
    http.Stop();
    ASSERT_TRUE(prepared);
    EXPECT_TRUE(log.errors.empty());
    EXPECT_EQ(log.Count("prepared"), 1);
}

TEST_F(FfmpegFixture, AnUnplayableSourceReportsAnErrorAndNeverPrepares)
{
    auto const broken = t.DataFolder() / "broken.mp4";
    std::ofstream(broken) << "not a video";
    for (auto const& source : { engine::VideoSource::File(t.DataFolder() / "missing.mp4"), engine::VideoSource::File(broken),
             engine::VideoSource::PackEntry(t.DataFolder() / "missing.pack", 0, 10) }) {
        // One player serves the three sources, so the log is emptied first. Otherwise the error of
        // the round before would end the wait immediately.
        log.entries.clear();
        log.errors.clear();
        player.SetSource(source);
        player.Play();
        ASSERT_TRUE(StepUntil([&] { return !log.errors.empty(); })) << source.location;
        EXPECT_FALSE(player.IsPrepared());
        EXPECT_EQ(log.Count("prepared"), 0);
    }
}

TEST_F(FfmpegFixture, AStopDuringThePrepareDropsTheClipForGood)
{
    player.SetSource(engine::VideoSource::File(Clip("TEST_CLIP")));
    player.Play();
    player.Stop();
    // Half a second with the decoder given its moments: the dropped prepare never completes.
    for (int i = 0; i < 30; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        t.Step();
    }
    EXPECT_FALSE(player.IsPrepared());
    EXPECT_TRUE(log.entries.empty());
}

}
