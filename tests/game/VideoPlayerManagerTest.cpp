/*
 * Checks how the manager sorts clip names into groups and paths, in what order it raises its
 * events, and how it seeks, pauses, stops and routes audio. A scripted player takes the place of
 * real media: a test sets a script, starts a clip, steps frames and then reads the shared log.
 * StartClip empties the log's entries and times once the clip has started, so later checks see
 * only what follows. A clip's playback events come while frames are stepped, not inside SetClip,
 * which is why the tests step before they look for them.
 */
#include "tests/game/VideoManagerFixture.h"

#include "game/constants/SharedEnums.h"

#include "engine/core/EnumNames.h"

#include "framework/resource/ResourceManager.h"

#include <gtest/gtest.h>

namespace {

using namespace video_test;

TEST(VideoNames, ClipNamesFallIntoTheirGroups)
{
    struct Case {
        char const* name;
        kVIDEO video;
    };
    // The number after the first underscore decides: EPISODE uses it as the chapter, while OBJECT
    // and ALBUM numbers are looked up, so OBJECT_704 lands in Chapter05 and the unlisted
    // OBJECT_999 in None. The X_ rows cover a missing, zero, negative or non-numeric number and
    // one too large for 32 bits; they must give None rather than throw.
    Case const cases[] {
        { "EPISODE_1_19_0_0_NEXT", kVIDEO::Chapter01 },
        { "EPISODE_3_1", kVIDEO::Chapter03 },
        { "EPISODE_11_2", kVIDEO::Chapter11 },
        { "EPISODE_+3_1", kVIDEO::Chapter03 },
        { "OBJECT_600", kVIDEO::Chapter05 },
        { "OBJECT_112", kVIDEO::Chapter01 },
        { "OBJECT_704", kVIDEO::Chapter05 },
        { "ALBUM_2005", kVIDEO::Chapter06 },
        { "ALBUM_2100", kVIDEO::Chapter01 },
        { "OBJECT_999", kVIDEO::None },
        { "ALBUM_9999", kVIDEO::None },
        { "INTRO", kVIDEO::None },
        { "", kVIDEO::None },
        { "A", kVIDEO::None },
        { "X_abc", kVIDEO::None },
        { "X_0", kVIDEO::None },
        { "X_12", kVIDEO::None },
        { "X_-1", kVIDEO::None },
        { "X_99999999999", kVIDEO::None },
        { "X_", kVIDEO::None },
    };
    for (auto const& c : cases)
        EXPECT_EQ(Manager::GetVideoType(c.name), c.video) << c.name;
    // The sizes are pinned so that an entry lost from or added to either lookup table shows up
    // here, even if no case above uses it.
    EXPECT_EQ(Manager::kOBJECT_VIDEO_TYPE().size(), 35u);
    EXPECT_EQ(Manager::kALBUM_VIDEO_TYPE().size(), 23u);
}

TEST(VideoNames, PathsAndExtensions)
{
    // The group becomes a folder name, None included, and the path ends in .mp4 for both values of
    // the last argument. GetExtension is a separate rule: for albums it depends on the name too,
    // so ALBUM_2006 and ALBUM_2005 differ.
    EXPECT_EQ(Manager::GetVideoPath(kVIDEO::Chapter03, "EPISODE_3_1", false), "Video_N/Chapter03/EPISODE_3_1.mp4");
    EXPECT_EQ(Manager::GetVideoPath(kVIDEO::None, "INTRO", true), "Video_N/None/INTRO.mp4");
    EXPECT_EQ(Manager::GetExtension(kVIDEO::Title, "INTRO"), ".mp4");
    EXPECT_EQ(Manager::GetExtension(kVIDEO::Album, "ALBUM_2006"), ".mp4");
    EXPECT_EQ(Manager::GetExtension(kVIDEO::Album, "ALBUM_2005"), ".mov");
    EXPECT_EQ(Manager::GetExtension(kVIDEO::Chapter01, "EPISODE_1_01"), ".mov");
}

TEST(VideoNames, OnlyLettersDigitsAndUnderscoresFormAClipName)
{
    for (char const* good : { "EPISODE_1_01", "OBJECT_600", "a_B_9" })
        EXPECT_TRUE(Manager::IsValidClipName(good)) << good;
    // These names hold characters that would change the meaning of a path or an address once the
    // name is put into it: separators, dots, percent escapes, a query mark. The empty name is
    // refused too.
    for (char const* bad : { "", "EPISODE_1_../../x", "EPISODE_1_a/b", "EPISODE_1_a.b", "EPISODE_1_a b", "EPISODE_1_%2e", "EPISODE_1_\\x", "EPISODE_1_?q=1" })
        EXPECT_FALSE(Manager::IsValidClipName(bad)) << bad;
}

using VideoEvents = ManagerFixture;

TEST_F(VideoEvents, SettingAPackClipWithoutPreparingItAnswersWhetherThereIsOne)
{
    EXPECT_TRUE(manager->SetClip(kVIDEO::Chapter01, "EPISODE_1_01"));
    EXPECT_FALSE(player->Source() == engine::VideoSource {}) << "the clip is on the player";
    t.Step(5);
    EXPECT_EQ(log.FrameOf("prepared"), -1) << "not prepared";
    // The fixture's finder still answers for every entry here, so this refusal comes from the name
    // itself.
    EXPECT_FALSE(manager->SetClip(kVIDEO::Chapter01, "NOT A NAME"));
    manager->SetClipFinder([](std::string_view, std::string_view) { return std::optional<engine::VideoSource> {}; });
    EXPECT_FALSE(manager->SetClip(kVIDEO::Chapter01, "EPISODE_1_02")) << "no such clip in the pack";
    EXPECT_EQ(Manager::GetVideoUrl("Intro.mp4"), (Varnock::ResourceManager::StreamingAssetsPath() / "Intro.mp4").string());
}

TEST_F(VideoEvents, AClipPreparesStartsTwoFramesLaterAndFinishesInOrder)
{
    // A frame lasts 1/60 s, so the clip needs about 30 frames to play after two for preparing and
    // two for the late start; the 60 steps below leave room for all of it.
    player->SetScript({ .length = 0.5, .frameRate = 30, .audioTracks = 3, .prepareFrames = 2 });
    manager->SetClip(target, kVIDEO::None, "EPISODE_1_01", false);
    EXPECT_EQ(log.Names(), std::vector<std::string> { "loading+" }) << "nothing is raised inside SetClip";
    t.Step(60);
    // The indicator goes away before the prepare event is raised, so a handler of that event
    // already sees it hidden.
    std::vector<std::string> const expected { "loading+", "loading-", "prepare", "prestart", "start", "finish", "lastfinish" };
    EXPECT_EQ(log.Names(), expected);
    EXPECT_EQ(log.FrameOf("start") - log.FrameOf("prestart"), 2);
    EXPECT_EQ(log.FrameOf("finish"), log.FrameOf("lastfinish"));
    EXPECT_EQ(player->PrepareCount(), 1);
}

TEST_F(VideoEvents, ALoopingClipNeverFinishes)
{
    player->SetScript({ .length = 0.25, .frameRate = 30 });
    manager->SetClip(target, kVIDEO::None, "EPISODE_1_03", true);
    // 90 frames are 1.5 s, enough for a 0.25 s clip to come round at least five times, so a finish
    // raised at the loop point would be in the log.
    t.Step(90);
    std::vector<std::string> const expected { "loading+", "loading-", "prepare", "prestart", "start" };
    EXPECT_EQ(log.Names(), expected);
    EXPECT_TRUE(manager->IsVideoPlaying());
}

TEST_F(VideoEvents, AHandlerMayStartTheNextClipInsideFinishAndTheOthersStillRun)
{
    player->SetScript({ .length = 0.2, .frameRate = 30 });
    bool second = false;
    // The flag keeps this handler from starting a clip again at the end of the second one. SetClip
    // runs while the finish of the first clip is still being handed out, so the manager must not
    // lose the remaining handlers or the lastfinish event when its clip changes under it.
    Manager::OnFinishHandler().Add([&](engine::VideoPlayer&) {
        if (!second) {
            second = true;
            manager->SetClip(target, kVIDEO::None, "EPISODE_1_02", false);
        }
    });
    manager->SetClip(target, kVIDEO::None, "EPISODE_1_01", false);
    t.Step(60);
    auto const names = log.Names();
    EXPECT_EQ(std::count(names.begin(), names.end(), "prestart"), 2);
    EXPECT_EQ(std::count(names.begin(), names.end(), "lastfinish"), 2) << "the finish of the first clip ran its remaining handlers";
    EXPECT_EQ(player->PrepareCount(), 2);
}

TEST_F(VideoEvents, TimeIsPublishedEveryTenthOfASecondRoundedHalfToEven)
{
    // At 7.5 times the speed the scripted clock moves exactly 0.125 s a frame, so 0.25, 0.75, 1.25 and
    // 1.75 s are hit exactly and show the rounding of halves.
    StartClip({ .length = 2, .frameRate = 30 });
    player->SetPlaybackSpeed(7.5f);
    // Going back to zero puts the clock on exact multiples of 0.125 s; the frames already played
    // during the start would otherwise shift every value.
    player->SetTime(0);
    log.times.clear();
    t.Step(20);
    // 0.25 rounds down to 0.2 and 0.75 up to 0.8, each to the even tenth. 0.875 and 1.875 bring no
    // entry: they lie only 0.075 s past the 0.8 and 1.8 published before them.
    std::vector<float> const expected { 0.1f, 0.2f, 0.4f, 0.5f, 0.6f, 0.8f, 1.0f, 1.1f, 1.2f, 1.4f, 1.5f, 1.6f, 1.8f };
    EXPECT_EQ(log.times, expected);
}

TEST_F(VideoEvents, TimeStopsWhilePausedAndRestartsAfterASeek)
{
    StartClip({ .length = 5, .frameRate = 30 });
    t.Step(30);
    ASSERT_FALSE(log.times.empty());
    for (std::size_t i = 1; i < log.times.size(); ++i)
        EXPECT_NEAR(log.times[i] - log.times[i - 1], 0.1f, 0.0101f) << "one step per tenth of a second";
    manager->Pause();
    // The count doubles as the index of the first time published after the pause, which is how the
    // seek is checked below.
    std::size_t const published = log.times.size();
    t.Step(30);
    EXPECT_EQ(log.times.size(), published) << "nothing while paused";

    manager->Play();
    player->SetTime(3.0);
    t.Step(3);
    ASSERT_GT(log.times.size(), published);
    EXPECT_NEAR(log.times[published], 3.0f, 0.05f) << "the seek reset the step, so the new time comes at once";
    // FrameOf gives -1 when no seek event came; no entry then matches and the count is 0, so this
    // catches a missing event as well as a doubled one.
    EXPECT_EQ(std::count(log.entries.begin(), log.entries.end(), "seeked@" + std::to_string(log.FrameOf("seeked"))), 1);
}

TEST_F(VideoEvents, ANewerClipCancelsAPrepareOrAFailureOfTheOneBefore)
{
    player->SetScript({ .length = 0.3, .frameRate = 30, .prepareFrames = 5 });
    manager->SetClip(target, kVIDEO::None, "EPISODE_1_01", false);
    t.Step(2);
    // Only two of the five prepare frames have passed, so the first clip is still preparing. The
    // next three calls come without a step between them, which means the bad name is replaced
    // before its failure, raised only later, can come out.
    manager->SetClip(target, kVIDEO::None, "EPISODE_1_02", false);
    manager->SetClip(target, kVIDEO::None, "EPISODE_1_../x", false);
    manager->SetClip(target, kVIDEO::None, "EPISODE_1_03", false);
    t.Step(60);
    auto const names = log.Names();
    EXPECT_EQ(std::count(names.begin(), names.end(), "prepare"), 1);
    EXPECT_EQ(std::count(names.begin(), names.end(), "finish"), 1);
    EXPECT_TRUE(log.failures.empty()) << "the bad name was replaced before its failure came";
    EXPECT_EQ(manager->GetClipName(), "EPISODE_1_03");
}

TEST_F(VideoEvents, HandlersOutliveARestartOfTheManager)
{
    int prepared = 0;
    // The handler lists are reached through static functions and not through an instance, so this
    // one must still be called by the manager created below.
    Manager::OnPrepareHandler().Add([&](engine::VideoPlayer&) { ++prepared; });
    engine::Ref<engine::SceneObject> const before(&manager->GetSceneObject());
    manager->DisposeObject();
    t.Step();
    // Told by the object's life, not its address: a new manager may well sit where the old one was.
    ASSERT_FALSE(before) << "the manager and its object are gone";
    ASSERT_FALSE(Manager::HasInstance());
    Manager& again = Manager::Instance();
    // The fixture's pointer refers to the destroyed manager, so it is cleared. The new manager has
    // neither the scripted player nor the clip finder, and both are set up again in the order
    // SetUp uses, with the player added before Initialization.
    manager = nullptr;
    again.GetSceneObject().AddComponent<engine::ScriptedVideoPlayer>();
    again.Initialization();
    again.SetClipFinder([](std::string_view, std::string_view entry) { return std::optional(engine::VideoSource::File(std::string(entry))); });
    again.SetClip(target, kVIDEO::None, "EPISODE_1_01", false);
    t.Step(5);
    EXPECT_EQ(prepared, 1);
}

using VideoControls = ManagerFixture;

TEST_F(VideoControls, SkipJumpsNearTheEndOnceAndPlaysAPausedClip)
{
    StartClip({ .length = 10, .frameRate = 30 });
    manager->Pause();
    ASSERT_FALSE(manager->IsVideoPlaying());
    manager->Skip();
    // A skip goes to 0.1 s before the end, here 10 - 0.1, so the clip still runs out and finishes
    // by itself.
    EXPECT_DOUBLE_EQ(manager->GetVideoTime(), 9.9);
    EXPECT_TRUE(manager->IsVideoPlaying()) << "a paused clip plays after a skip";

    // No frame has passed since the first skip. The rewind from 9.9 to 4.9 moves away from the
    // target, so an ignored skip can be told from one that ran.
    manager->SeekTimeRewind(5);
    manager->Skip();
    EXPECT_DOUBLE_EQ(manager->GetVideoTime(), 4.9) << "a second skip within two frames is ignored";
    t.Step(2);
    double const before = manager->GetVideoTime();
    manager->Skip();
    EXPECT_DOUBLE_EQ(manager->GetVideoTime(), 9.9) << "two frames later the guard is off (was " << before << ")";
}

TEST_F(VideoControls, ASkipWithinTheLastTenthOfASecondDoesNothing)
{
    StartClip({ .length = 10, .frameRate = 30 });
    // 9.95 is already past the skip target of 9.9, and jumping there would move the clip
    // backwards.
    player->SetTime(9.95);
    manager->Skip();
    EXPECT_DOUBLE_EQ(manager->GetVideoTime(), 9.95);
    player->SetTime(2);
    manager->Skip();
    EXPECT_DOUBLE_EQ(manager->GetVideoTime(), 9.9) << "and it did not arm the guard";
}

TEST_F(VideoControls, RewindAndFastForwardStayInsideTheClip)
{
    StartClip({ .length = 10, .frameRate = 30 });
    struct Case {
        double from;
        bool forward;
        float by;
        double expected;
    };
    // Results are held between 0.1 and 9.9 for a 10 s clip: 1 - 5 would be -4 and becomes 0.1, 8 +
    // 5 would be 13 and becomes 9.9. The other two rows stay inside and move by the full amount.
    Case const cases[] {
        { 1.0, false, 5, 0.1 },
        { 6.0, false, 5, 1.0 },
        { 8.0, true, 5, 9.9 },
        { 2.0, true, 5, 7.0 },
    };
    for (auto const& c : cases) {
        player->SetTime(c.from);
        c.forward ? manager->SeekTimeFastForward(c.by) : manager->SeekTimeRewind(c.by);
        EXPECT_NEAR(manager->GetVideoTime(), c.expected, 1e-9) << c.from << (c.forward ? " + " : " - ") << c.by;
    }
}

TEST_F(VideoControls, APauseInTheLastFramesWaitsForTheEndOfTheFrame)
{
    StartClip({ .length = 10, .frameRate = 30 });
    player->SetTime(5);
    manager->Pause();
    EXPECT_FALSE(manager->IsVideoPlaying()) << "early in the clip the pause is immediate";

    manager->Play();
    // One and a half frames before the end is 9.95 s, frame 298 of 300, which is inside the last
    // two frames where a pause is put off.
    player->SetTime(10 - 1.5 / 30);
    ASSERT_GE(player->Frame(), static_cast<std::int64_t>(player->FrameCount()) - 2);
    manager->Pause();
    EXPECT_TRUE(manager->IsVideoPlaying()) << "deferred";
    t.Step();
    EXPECT_FALSE(manager->IsVideoPlaying());
}

TEST_F(VideoControls, SavePlayStateRemembersWhetherTheClipPlayed)
{
    StartClip({ .length = 10, .frameRate = 30 });
    manager->SavePlayState();
    EXPECT_TRUE(manager->IsPrevPlay());
    manager->Pause();
    manager->SavePlayState();
    EXPECT_FALSE(manager->IsPrevPlay());
}

TEST_F(VideoControls, StopClipClearsThePictureAndDropsTheClip)
{
    StartClip({ .length = 10, .frameRate = 30 });
    // One row of two pixels at four bytes each makes the 8 bytes. Presenting it gives the target a
    // known non-zero picture, so the clearing can be seen.
    engine::VideoFrame frame { 2, 1, std::vector<std::uint8_t>(8, 200), 0, 0 };
    target->Present(frame);
    manager->StopClip();
    EXPECT_FALSE(manager->IsVideoPlaying());
    EXPECT_TRUE(player->Source().IsNone());
    EXPECT_FALSE(player->IsLooping());
    EXPECT_EQ(target->Pixels(), std::vector<std::uint8_t>(8, 0)) << "cleared to transparent black";
    EXPECT_EQ(manager->GetClipName(), "");
}

TEST_F(VideoControls, TheSameClipAgainIsPreparedAnewAndAnotherTargetIsClearedFirst)
{
    StartClip({ .length = 0.2, .frameRate = 30 });
    EXPECT_EQ(manager->GetClipName(), "EPISODE_1_01");
    auto other = std::make_shared<VideoRenderTexture>(2, 1);
    other->Present({ 2, 1, std::vector<std::uint8_t>(8, 99), 0, 0 });
    manager->SetClip(other, kVIDEO::Chapter01, "EPISODE_1_01", false);
    // Checked without a step in between: the new target is cleared inside SetClip, so it can't
    // show its old picture while the clip prepares.
    EXPECT_EQ(other->Pixels(), std::vector<std::uint8_t>(8, 0));
    ASSERT_TRUE(StepUntil([&] { return log.FrameOf("start") >= 0; }));
    EXPECT_EQ(player->PrepareCount(), 2);

    // The same rule holds for streamed clips. Two pack plays and two rounds here make the four
    // prepares; an unchanged address must not be taken as already prepared, or the second round
    // would never start.
    manager->SetSourceMode(Manager::kURL_VER::VER_1, Manager::kVIDEO_SOURCE_TYPE::Url);
    for (int round = 0; round < 2; ++round) {
        log.entries.clear();
        manager->SetClip(target, kVIDEO::Chapter01, "EPISODE_1_01", false);
        ASSERT_TRUE(StepUntil([&] { return log.FrameOf("start") >= 0; })) << "the same address, round " << round;
    }
    EXPECT_EQ(player->PrepareCount(), 4);
}

using VideoAudio = ManagerFixture;

TEST_F(VideoAudio, ThreeTracksGoToTheirOwnSourcesAndTheVoiceFollowsTheSetting)
{
    for (int i = 0; i < 3; ++i) {
        engine::AudioSource& source = manager->GetAudioSource(i);
        EXPECT_EQ(source.GetSceneObject().Name(), "AudioSourceForVideo" + std::to_string(i));
        EXPECT_EQ(source.GetSceneObject().Tag(), engine::EnumName(kTAG::AudioSourceForVideo));
        EXPECT_EQ(player->TargetAudioSource(i).Get(), &source);
        EXPECT_TRUE(player->IsAudioTrackEnabled(i));
        EXPECT_FALSE(source.Mute());
    }
    EXPECT_EQ(player->ControlledAudioTrackCount(), 3);

    // The setting is a callback, and SetAudioSetting applies its answer to the voice track.
    // SetMainVoiceEnable then sets the mute directly, whatever the callback says.
    manager->SetVoiceSetting([] { return false; });
    manager->SetAudioSetting();
    EXPECT_FALSE(manager->GetAudioSource(0).Mute());
    EXPECT_FALSE(manager->GetAudioSource(1).Mute());
    EXPECT_TRUE(manager->GetAudioSource(2).Mute()) << "track 2 carries the main character's voice";
    manager->SetMainVoiceEnable(true);
    EXPECT_FALSE(manager->GetAudioSource(2).Mute());
    manager->SetMainVoiceEnable(false);
    EXPECT_TRUE(manager->GetAudioSource(2).Mute());

    manager->SetVideoSound(0.4f);
    for (int i = 0; i < 3; ++i)
        EXPECT_FLOAT_EQ(manager->GetAudioSource(i).Volume(), 0.4f);
}

TEST_F(VideoAudio, ADifferentTrackCountIsRoutedAgain)
{
    player->SetScript({ .length = 1, .frameRate = 30, .audioTracks = 5 });
    manager->SetClip(target, kVIDEO::None, "EPISODE_1_01", false);
    // The check waits for the prepare event, by which time the clip's five tracks must be routed.
    // The fifth track, index 4, needs a source beyond the three that the other tests use.
    ASSERT_TRUE(StepUntil([&] { return log.FrameOf("prepare") >= 0; }));
    EXPECT_EQ(player->TargetAudioSource(4).Get(), &manager->GetAudioSource(4));
    EXPECT_TRUE(player->IsAudioTrackEnabled(4));
}

}
