#include "tests/support/TestRuntime.h"

#include "engine/core/EnumNames.h"
#include "engine/core/SceneObject.h"
#include "engine/media/AudioFormat.h"
#include "engine/media/AudioSource.h"
#include "engine/media/AudioStream.h"
#include "engine/media/AudioSystem.h"
#include "engine/platform/headless/NullAudioDevice.h"
#include "game/constants/SharedEnums.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace {

using testing_support::TestRuntime;

// A clip of constant level, so the mixed peak tells exactly what played and how loud.
std::shared_ptr<engine::AudioClip const> Constant(std::string name, double seconds, float level)
{
    auto const frames = static_cast<std::size_t>(seconds * engine::kOUTPUT_SAMPLE_RATE);
    return engine::AudioClip::FromSamples(std::move(name), std::vector<float>(frames * engine::kOUTPUT_CHANNELS, level));
}

struct AudioFixture : ::testing::Test {
    TestRuntime t;
    engine::AudioSource& source = t.Scene().CreateObject("Music").AddComponent<engine::AudioSource>();

    engine::NullAudioDevice& Device() { return dynamic_cast<engine::NullAudioDevice&>(t.Runtime().Audio().Device()); }
};

TEST_F(AudioFixture, PlaybackTimeFollowsTheEngineClockExactly)
{
    source.SetClip(Constant("Tone", 2.0, 0.5f));
    source.SetVolume(0.5f);
    source.Play();
    EXPECT_TRUE(source.IsPlaying());
    EXPECT_DOUBLE_EQ(source.Time(), 0.0);
    t.Step(30);
    // Each frame mixes its own 1/60 s before anything runs, so 30 frames are exactly half a second.
    EXPECT_DOUBLE_EQ(source.Time(), 0.5);
    EXPECT_FLOAT_EQ(Device().Peak(), 0.25f);
    ASSERT_EQ(Device().Plays().size(), 1u);
    EXPECT_EQ(Device().Plays()[0].clip, "Tone");
    EXPECT_EQ(Device().Plays()[0].source, "Music");
    EXPECT_FLOAT_EQ(Device().Plays()[0].volume, 0.5f);
}

TEST_F(AudioFixture, AClipEndsUnlessItLoops)
{
    source.SetClip(Constant("Short", 0.25, 0.1f));
    source.Play();
    t.Step(20);
    EXPECT_FALSE(source.IsPlaying());

    source.SetLoop(true);
    source.Play();
    t.Step(40);
    EXPECT_TRUE(source.IsPlaying());
    EXPECT_LT(source.Time(), 0.25);
}

TEST_F(AudioFixture, PlayContinuesAPausedClipAndRestartsAPlayingOne)
{
    source.SetClip(Constant("Song", 5.0, 0.1f));
    source.Play();
    t.Step(31);
    double const before = source.Time();
    source.Pause();
    EXPECT_FALSE(source.IsPlaying());
    t.Step(30);
    EXPECT_DOUBLE_EQ(source.Time(), before);

    source.Play();
    EXPECT_TRUE(source.IsPlaying());
    t.Step(1);
    EXPECT_DOUBLE_EQ(source.Time(), before + 1.0 / 60.0);

    source.Play();
    EXPECT_DOUBLE_EQ(source.Time(), 0.0);
    t.Step(1);
    EXPECT_DOUBLE_EQ(source.Time(), 1.0 / 60.0) << "restarted from the first sample";
    EXPECT_EQ(Device().Plays().size(), 2u);
}

TEST_F(AudioFixture, OneShotsOverlapOnOneSourceAndStopEndsThemAll)
{
    auto clip = Constant("Click", 1.0, 0.2f);
    source.PlayOneShot(clip);
    source.PlayOneShot(clip);
    EXPECT_TRUE(source.IsPlaying());
    t.Step(2);
    EXPECT_FLOAT_EQ(Device().Peak(), 0.4f);
    EXPECT_EQ(Device().Plays().size(), 2u);
    EXPECT_TRUE(Device().Plays()[1].oneShot);

    source.Stop();
    t.Step(2);
    EXPECT_FALSE(source.IsPlaying());
    Device().ResetPeak();
    t.Step(2);
    EXPECT_FLOAT_EQ(Device().Peak(), 0.0f);
}

TEST_F(AudioFixture, OneShotsTakeTheSourceVolumeTimesTheirScale)
{
    source.SetVolume(0.5f);
    source.PlayOneShot(Constant("Click", 1.0, 0.8f), 0.5f);
    t.Step(1);
    EXPECT_FLOAT_EQ(Device().Peak(), 0.2f);
    EXPECT_FLOAT_EQ(Device().Plays().back().volume, 0.25f);
}

TEST_F(AudioFixture, AMutedSourceIsSilentButKeepsPlaying)
{
    source.SetClip(Constant("Song", 5.0, 0.5f));
    source.SetMute(true);
    source.Play();
    t.Step(10);
    EXPECT_TRUE(source.IsPlaying());
    EXPECT_FLOAT_EQ(Device().Peak(), 0.0f);
    EXPECT_FLOAT_EQ(Device().Plays().back().volume, 0.0f);
    EXPECT_GT(source.Time(), 0.1);
}

TEST_F(AudioFixture, SetTimeMovesTheClipAndADestroyedSourceFallsSilent)
{
    source.SetClip(Constant("Song", 5.0, 0.5f));
    source.Play();
    source.SetTime(3.0);
    EXPECT_DOUBLE_EQ(source.Time(), 3.0);
    t.Step(1);
    EXPECT_NEAR(source.Time(), 3.0 + 1.0 / 60.0, 1e-9);

    t.Scene().DestroyImmediate(source.GetSceneObject());
    t.Step(1);
    Device().ResetPeak();
    t.Step(2);
    EXPECT_FLOAT_EQ(Device().Peak(), 0.0f);
}

TEST_F(AudioFixture, AStreamDrainsWithTheClockAndReportsStarving)
{
    auto stream = std::make_shared<engine::AudioStream>(engine::kOUTPUT_SAMPLE_RATE);
    std::vector<float> half(engine::kOUTPUT_SAMPLE_RATE / 2 * engine::kOUTPUT_CHANNELS, 0.3f);
    EXPECT_EQ(stream->Write(half.data(), half.size() / 2), half.size() / 2);
    source.AttachStream(stream);
    t.Step(15);
    EXPECT_EQ(stream->ConsumedFrames(), 15u * 800u);
    EXPECT_FLOAT_EQ(Device().Peak(), 0.3f);
    EXPECT_FALSE(stream->Starved());

    stream->SetPaused(true);
    t.Step(5);
    EXPECT_EQ(stream->ConsumedFrames(), 15u * 800u);
    stream->SetPaused(false);
    t.Step(30);
    EXPECT_EQ(stream->ConsumedFrames(), static_cast<std::uint64_t>(engine::kOUTPUT_SAMPLE_RATE / 2));
    EXPECT_TRUE(stream->Starved());
    stream->SetEnded(true);
    t.Step(1);
    EXPECT_FALSE(stream->Starved());
}

TEST(AudioMixer, CommandsFromTheMainThreadMeetAMixerOnItsOwnThread)
{
    engine::AudioMixer mixer;
    auto channel = mixer.CreateChannel("Effects");
    std::atomic<bool> done { false };
    std::thread audio([&] {
        std::vector<float> block(256 * engine::kOUTPUT_CHANNELS);
        while (!done.load())
            mixer.Mix(block.data(), 256);
    });
    for (int i = 0; i < 2000; ++i) {
        mixer.PlayOneShot(channel, Constant("Tick", 0.01, 0.1f), 1.0f);
        if (i % 7 == 0)
            mixer.Play(channel, Constant("Song", 0.05, 0.1f), 0, i % 2 == 0);
        if (i % 13 == 0)
            mixer.Stop(channel);
        mixer.CollectGarbage();
    }
    std::uint32_t const last = mixer.SetGain(channel, 0.5f, false);
    while (channel->applied.load() < last)
        mixer.CollectGarbage();
    done = true;
    audio.join();
    mixer.CollectGarbage();
    SUCCEED();
}

TEST(AudioClips, EveryMusicAndEffectKeyHasADecodableClip)
{
    TestRuntime t;
    auto& audio = t.Runtime().Audio();
    auto check = [&](std::string const& folder, auto table) {
        for (auto const& entry : table) {
            auto clip = audio.LoadClip(t.Runtime().GetResources(), folder + std::string(entry.name));
            ASSERT_TRUE(clip) << folder << entry.name;
            EXPECT_EQ(clip->Name(), entry.name);
            EXPECT_GT(clip->Length(), 0.03) << entry.name;
            EXPECT_LT(clip->Length(), 20.0) << entry.name;
        }
    };
    check("Sounds/BGM/", EnumNameTable(kBGM {}));
    check("Sounds/SFX/", EnumNameTable(kSFX {}));
    auto intro = audio.LoadClip(t.Runtime().GetResources(), "Sounds/BGM/INTRO");
    EXPECT_EQ(intro, audio.LoadClip(t.Runtime().GetResources(), "Sounds/BGM/INTRO")) << "decoded once";
    EXPECT_NEAR(intro->Length(), 10.0, 0.05);
    EXPECT_FALSE(audio.LoadClip(t.Runtime().GetResources(), "Sounds/SFX/NOT_THERE"));
    EXPECT_FALSE(audio.LoadClip(t.Runtime().GetResources(), "../Sounds/SFX/CONFIRM"));
}

}
