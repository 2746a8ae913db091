/*
 * Checks sound playback at three levels: an AudioSource in a running scene, a bare AudioMixer, and
 * the decoding of clips from files and memory. The source tests step the engine clock and then
 * read the null device, which keeps the peak of what was mixed and a log of the plays. The mixer
 * tests call Mix themselves and measure the recorded samples. Most clips are synthetic, of
 * constant level or a sine, so that expected peaks, lengths and zero crossings can be worked out
 * by hand.
 */
#include "tests/support/TestRuntime.h"

#include "engine/assets/Resources.h"
#include "engine/core/EnumNames.h"
#include "engine/core/SceneObject.h"
#include "engine/media/AudioDecoder.h"
#include "engine/media/AudioFormat.h"
#include "engine/media/AudioSource.h"
#include "engine/media/AudioStream.h"
#include "engine/media/AudioSystem.h"
#include "engine/platform/headless/NullAudioDevice.h"
#include "game/constants/SharedEnums.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <span>
#include <string>
#include <thread>
#include <vector>

namespace {

using testing_support::TestRuntime;

// A clip of constant level, so the mixed peak tells exactly what played and how loud.
std::shared_ptr<engine::AudioClip const> Constant(std::string name, double seconds, float level)
{
    // Frames count one sample per channel: 0.25 s at 48000 Hz is 12000 frames, and the vector
    // holds that number times the channels.
    auto const frames = static_cast<std::size_t>(seconds * engine::kOUTPUT_SAMPLE_RATE);
    return engine::AudioClip::FromSamples(std::move(name), std::vector<float>(frames * engine::kOUTPUT_CHANNELS, level));
}

// The member order matters: source is created in the scene of t, so t must be declared, and thus
// built, first. The cast in Device throws std::bad_cast if the runtime was set up with another
// kind of device.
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
    // The peak is the clip's level times the source volume, 0.5 * 0.5, while the log below records
    // the volume alone.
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
    // 20 frames are 0.333 s, longer than the clip of 0.25 s.
    t.Step(20);
    EXPECT_FALSE(source.IsPlaying());

    source.SetLoop(true);
    source.Play();
    t.Step(40);
    EXPECT_TRUE(source.IsPlaying());
    // After 40 frames, 0.667 s, the loop has wrapped twice and stands near 0.167 s; the time stays
    // within the clip instead of adding up over the passes.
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
    // A paused clip keeps its place however many frames pass, which is what lets the next Play go
    // on from there.
    EXPECT_DOUBLE_EQ(source.Time(), before);

    source.Play();
    EXPECT_TRUE(source.IsPlaying());
    t.Step(1);
    EXPECT_DOUBLE_EQ(source.Time(), before + 1.0 / 60.0);

    source.Play();
    EXPECT_DOUBLE_EQ(source.Time(), 0.0);
    t.Step(1);
    EXPECT_DOUBLE_EQ(source.Time(), 1.0 / 60.0) << "restarted from the first sample";
    // Play was called three times, but the one that continued the paused clip adds no entry to the
    // log; the first start and the restart do.
    EXPECT_EQ(Device().Plays().size(), 2u);
}

TEST_F(AudioFixture, OneShotsOverlapOnOneSourceAndStopEndsThemAll)
{
    auto clip = Constant("Click", 1.0, 0.2f);
    source.PlayOneShot(clip);
    source.PlayOneShot(clip);
    EXPECT_TRUE(source.IsPlaying());
    t.Step(2);
    // Overlapping one-shots are summed: 0.2 + 0.2.
    EXPECT_FLOAT_EQ(Device().Peak(), 0.4f);
    EXPECT_EQ(Device().Plays().size(), 2u);
    EXPECT_TRUE(Device().Plays()[1].oneShot);

    source.Stop();
    t.Step(2);
    EXPECT_FALSE(source.IsPlaying());
    // The peak is kept until it is reset, so the reset comes after the stop has had two frames to
    // take effect; otherwise the earlier 0.4 would still be read.
    Device().ResetPeak();
    t.Step(2);
    EXPECT_FLOAT_EQ(Device().Peak(), 0.0f);
}

TEST_F(AudioFixture, OneShotsTakeTheSourceVolumeTimesTheirScale)
{
    source.SetVolume(0.5f);
    source.PlayOneShot(Constant("Click", 1.0, 0.8f), 0.5f);
    t.Step(1);
    // 0.8 of the clip * 0.5 of the source * 0.5 of the call = 0.2. The logged volume leaves out
    // the clip's own level: 0.5 * 0.5 = 0.25.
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
    // The log shows the volume in effect, so a play on a muted source is logged with 0. Its time
    // still runs: 10 frames are 0.167 s.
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

    // The fixture's source reference is dead from here on, so only the device may be asked about
    // the result.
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
    // Write counts in frames, not floats, hence the division by the two channels. All 24000 frames
    // must be accepted at once for the sums below to hold.
    EXPECT_EQ(stream->Write(half.data(), half.size() / 2), half.size() / 2);
    source.AttachStream(stream);
    t.Step(15);
    // A step of 1/60 s takes 48000 / 60 = 800 frames, so 15 steps take 12000, half of what was
    // written.
    EXPECT_EQ(stream->ConsumedFrames(), 15u * 800u);
    EXPECT_FLOAT_EQ(Device().Peak(), 0.3f);
    EXPECT_FALSE(stream->Starved());

    stream->SetPaused(true);
    t.Step(5);
    EXPECT_EQ(stream->ConsumedFrames(), 15u * 800u);
    stream->SetPaused(false);
    t.Step(30);
    // 30 steps ask for 24000 frames while 12000 are left. The count stops at what was written, and
    // the shortage is reported as starving.
    EXPECT_EQ(stream->ConsumedFrames(), static_cast<std::uint64_t>(engine::kOUTPUT_SAMPLE_RATE / 2));
    EXPECT_TRUE(stream->Starved());
    // Once the writer has declared the end, an empty stream is finished rather than starved.
    stream->SetEnded(true);
    t.Step(1);
    EXPECT_FALSE(stream->Starved());
}

// Runs Mix on one thread while the main thread sends commands and collects garbage. There is
// little to compare at the end: the test passes if nothing crashes and the last command gets
// applied.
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
    // The steps of 7 and 13 interleave the commands in changing orders, and the loop flag
    // alternates because i * 7 is even and odd in turn. The clips are dropped by this thread right
    // after the call, so they must live on for as long as the mixer needs them.
    for (int i = 0; i < 2000; ++i) {
        mixer.PlayOneShot(channel, Constant("Tick", 0.01, 0.1f), 1.0f);
        if (i % 7 == 0)
            mixer.Play(channel, Constant("Song", 0.05, 0.1f), 0, i % 2 == 0);
        if (i % 13 == 0)
            mixer.Stop(channel);
        mixer.CollectGarbage();
    }
    // SetGain returns the number of its command, and the channel's applied count reaches it once
    // the mixer thread has carried it out.
    std::uint32_t const last = mixer.SetGain(channel, 0.5f, false);
    while (channel->applied.load() < last)
        mixer.CollectGarbage();
    // Set only after the wait above: with the mixer thread stopped earlier, the last command might
    // stay unapplied and the wait would not end.
    done = true;
    audio.join();
    mixer.CollectGarbage();
    SUCCEED();
}

// A sine of the given frequency on both channels, offset by half a frame so that no sample is exactly 0.
std::shared_ptr<engine::AudioClip const> Sine(double hertz, std::size_t frames, float level = 0.5f)
{
    std::vector<float> samples(frames * engine::kOUTPUT_CHANNELS);
    for (std::size_t i = 0; i < frames; ++i) {
        // At 480 Hz the first sample has the phase 0.0314 instead of 0. An exact 0 inside the tone
        // would be taken for silence by the measuring functions of PitchedMixer.
        double const phase = 2 * 3.14159265358979 * hertz * (static_cast<double>(i) + 0.5) / engine::kOUTPUT_SAMPLE_RATE;
        samples[i * 2] = samples[i * 2 + 1] = level * static_cast<float>(std::sin(phase));
    }
    return engine::AudioClip::FromSamples("Sine", std::move(samples));
}

// A bare mixer with one channel, mixed block by block into one long recording of its left channel.
struct PitchedMixer {
    engine::AudioMixer mixer;
    // Initialized from mixer, which therefore has to be declared above it.
    std::shared_ptr<engine::AudioMixer::Channel> channel = mixer.CreateChannel("Voice");
    std::vector<float> left;

    // Appends to left, so several calls make one continuous recording. The last block is cut to
    // fit: 10007 frames in blocks of 333 are 30 full blocks and one of 17.
    void Mix(std::size_t frames, std::size_t block = 512)
    {
        std::vector<float> out(block * engine::kOUTPUT_CHANNELS);
        for (std::size_t done = 0; done < frames; done += block) {
            std::size_t const n = std::min(block, frames - done);
            mixer.Mix(out.data(), n);
            for (std::size_t i = 0; i < n; ++i)
                left.push_back(out[i * 2]);
        }
        mixer.CollectGarbage();
    }
    // Sign changes among the samples in [from, to) that are not silent.
    std::size_t Crossings(std::size_t from, std::size_t to) const
    {
        // Zero samples are skipped without forgetting the last sign, so silence adds no crossing
        // by itself. The first sounding sample has nothing to compare with and does not count
        // either.
        std::size_t count = 0;
        float last = 0;
        for (std::size_t i = from; i < to; ++i) {
            if (left[i] == 0)
                continue;
            if (last != 0 && (left[i] > 0) != (last > 0))
                ++count;
            last = left[i];
        }
        return count;
    }
    // The number of frames before the recording falls silent for good.
    std::size_t SoundingLength() const
    {
        // Searches from the end, so silent gaps inside the sound belong to its length; a recording
        // of silence alone gives 0.
        std::size_t end = left.size();
        while (end > 0 && left[end - 1] == 0)
            --end;
        return end;
    }
};

TEST(AudioPitch, ResamplesTheToneAndItsLength)
{
    // A 480 Hz tone of one second, 960 zero crossings at its own pitch.
    struct Case {
        float pitch;
        std::size_t crossings;
        std::size_t length;
    };
    // The whole clip is played at each pitch, so the crossings stay the same and the length
    // becomes 48000 / pitch, as in 48000 / 1.5 = 32000. The 480 periods have 960 half waves, with
    // 959 sign changes between them.
    for (Case const c : { Case { 1.0f, 959, 48000 }, Case { 2.0f, 959, 24000 }, Case { 0.5f, 959, 96000 }, Case { 1.5f, 959, 32000 } }) {
        SCOPED_TRACE(c.pitch);
        PitchedMixer m;
        m.mixer.SetPitch(m.channel, c.pitch);
        m.mixer.Play(m.channel, Sine(480, 48000), 0, false);
        // Has to be longer than the slowest case, 96000 frames, or the clip would not have ended.
        m.Mix(100000);
        EXPECT_NEAR(static_cast<double>(m.SoundingLength()), static_cast<double>(c.length), 1.0);
        EXPECT_NEAR(static_cast<double>(m.Crossings(0, m.SoundingLength())), static_cast<double>(c.crossings), 1.0);
        EXPECT_FALSE(m.channel->voiceActive.load()) << "the clip ended";
    }
}

TEST(AudioPitch, PitchOneLeavesEverySampleAsRecorded)
{
    auto clip = Sine(997, 3000);
    PitchedMixer m;
    // Going to 2 and back must leave no trace: at pitch 1 the samples are compared for exact
    // equality, which any interpolation error would break. Blocks of 700 do not divide 3000, so a
    // short last block is covered too.
    m.mixer.SetPitch(m.channel, 2.0f);
    m.mixer.SetPitch(m.channel, 1.0f);
    m.mixer.Play(m.channel, clip, 0, false);
    m.Mix(3000, 700);
    for (std::size_t i = 0; i < 3000; ++i)
        ASSERT_EQ(m.left[i], clip->Samples()[i * 2]) << i;
}

TEST(AudioPitch, AChangeMidPlayContinuesTheWaveWithoutAJump)
{
    // At 480 Hz and level 0.5 one frame moves the wave by at most 0.5 * 2 pi * 480 / 48000 = 0.0314 at
    // pitch 1; a restart or a skipped stretch would jump by up to 1.
    PitchedMixer m;
    m.mixer.Play(m.channel, Sine(480, 48000), 0, true);
    m.Mix(10007, 333);
    // The position can be compared at the end because the loop does not wrap: 10007 + 5003 * (1.7
    // + 0.6 + 2.0 + 1.0) is about 36523 frames, short of 48000.
    std::uint64_t const before = m.channel->position.load();
    for (float const pitch : { 1.7f, 0.6f, 2.0f, 1.0f }) {
        m.mixer.SetPitch(m.channel, pitch);
        m.Mix(5003, 333);
    }
    float largest = 0;
    for (std::size_t i = 1; i < m.left.size(); ++i)
        largest = std::max(largest, std::abs(m.left[i] - m.left[i - 1]));
    // The steepest allowed step is the slope at pitch 1 doubled for pitch 2, with one percent to
    // spare for rounding.
    EXPECT_LT(largest, 0.0314f * 2.0f * 1.01f) << "no step beyond the fastest pitch's slope";
    EXPECT_GT(m.channel->position.load(), before) << "the clip went on from where it was";
    EXPECT_TRUE(m.channel->voiceActive.load());
}

TEST(AudioPitch, OneShotsAndALoopFollowTheChannelsPitch)
{
    PitchedMixer m;
    m.mixer.SetPitch(m.channel, 2.0f);
    m.mixer.PlayOneShot(m.channel, Sine(480, 4800), 1.0f);
    m.Mix(4800);
    EXPECT_NEAR(static_cast<double>(m.SoundingLength()), 2400.0, 1.0) << "a one-shot plays twice as fast";
    EXPECT_EQ(m.channel->oneShots.load(), 0);

    // A looping clip of 1000 frames at pitch 1.5 wraps every 666.7 frames, its wave unbroken at the seam
    // (the clip holds exactly 10 periods of 480 Hz).
    PitchedMixer looped;
    looped.mixer.SetPitch(looped.channel, 1.5f);
    looped.mixer.Play(looped.channel, Sine(480, 1000), 0, true);
    looped.Mix(5000);
    // 5000 output frames at pitch 1.5 read 7500 clip frames, which are 7.5 passes of 20 crossings
    // each, 150 in all.
    EXPECT_NEAR(static_cast<double>(looped.Crossings(0, 5000)), 5000.0 / 1000.0 * 1.5 * 20.0, 1.0);
    EXPECT_LT(looped.channel->position.load(), 1000u);
}

TEST_F(AudioFixture, ASourcesPitchIsBoundedAndMovesItsTime)
{
    struct Case {
        float asked;
        float kept;
        double timeAfterHalfASecond;
    };
    // Too high a pitch is cut to the maximum, a negative one becomes 0, and a value that is not a
    // number ends as 1. The time is half a second times the kept pitch; for the maximum it is not
    // compared, as the clip is over by then.
    for (Case const c : { Case { 2.0f, 2.0f, 1.0 }, Case { 0.5f, 0.5f, 0.25 }, Case { 100.0f, engine::AudioSource::kMAX_PITCH, 0.0 },
             Case { std::nanf(""), 1.0f, 0.5 }, Case { -1.0f, 0.0f, 0.0 } }) {
        SCOPED_TRACE(c.asked);
        // The source and device are shared by the cases, so the clip, pitch and peak of the case
        // before are cleared first.
        source.Stop();
        source.SetPitch(1.0f);
        source.SetClip(Constant("Song", 3.0, 0.4f));
        source.SetPitch(c.asked);
        EXPECT_EQ(source.Pitch(), c.kept);
        source.Play();
        Device().ResetPeak();
        t.Step(30);
        if (c.kept == engine::AudioSource::kMAX_PITCH) {
            EXPECT_FALSE(source.IsPlaying()) << "three seconds are over in under half a second";
        } else {
            EXPECT_NEAR(source.Time(), c.timeAfterHalfASecond, 1e-3);
            EXPECT_FLOAT_EQ(Device().Peak(), c.kept == 0 ? 0.0f : 0.4f) << "pitch 0 holds the clip silently";
        }
    }
}

TEST(AudioClips, EveryMusicAndEffectKeyHasADecodableClip)
{
    TestRuntime t;
    auto& audio = t.Runtime().Audio();
    // Generic in the table because the two enums may give tables of different types. A failed
    // ASSERT leaves just this lambda, so the other folder is still checked.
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
    EXPECT_EQ(intro, audio.LoadClip(t.Runtime().GetResources(), "Sounds/BGM/INTRO")) << "decoded once while held";
    EXPECT_NEAR(intro->Length(), 10.0, 0.05);
    // A weak pointer does not keep the clip alive, so it expires on the reset only if the audio
    // system holds no owning pointer of its own.
    std::weak_ptr<engine::AudioClip const> const released = intro;
    intro.reset();
    EXPECT_TRUE(released.expired()) << "the last holder frees the samples";
    auto const again = audio.LoadClip(t.Runtime().GetResources(), "Sounds/BGM/INTRO");
    ASSERT_TRUE(again);
    EXPECT_NEAR(again->Length(), 10.0, 0.05) << "decoded again in full";
    // A missing clip and a path that climbs out with ".." both give null.
    EXPECT_FALSE(audio.LoadClip(t.Runtime().GetResources(), "Sounds/SFX/NOT_THERE"));
    EXPECT_FALSE(audio.LoadClip(t.Runtime().GetResources(), "../Sounds/SFX/CONFIRM"));
}

TEST(AudioClips, ASoundInMemoryDecodesLikeItsFileAndBadBytesAreRefused)
{
    TestRuntime t;
    auto const& resources = t.Runtime().GetResources();
    // Takes the first root that has the file, and gives an empty path if none does. Unlike the
    // keys given to LoadClip, these paths carry their extension.
    auto fileOf = [&](std::string const& path) {
        for (auto const& root : resources.Roots())
            if (std::filesystem::is_regular_file(root / path))
                return root / path;
        return std::filesystem::path();
    };
    auto read = [](std::filesystem::path const& file) {
        std::ifstream in(file, std::ios::binary);
        std::string text { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
        std::vector<std::byte> bytes(text.size());
        std::memcpy(bytes.data(), text.data(), text.size());
        return bytes;
    };
    for (char const* path : { "Sounds/BGM/INTRO.ogg", "Sounds/SFX/CONFIRM.wav" }) {
        SCOPED_TRACE(path);
        std::filesystem::path const file = fileOf(path);
        ASSERT_FALSE(file.empty());
        auto const bytes = read(file);
        auto const fromFile = engine::AudioDecoder::DecodeFile(file).clip;
        auto const fromMemory = engine::AudioDecoder::DecodeMemory("Packed", bytes).clip;
        ASSERT_TRUE(fromFile && fromMemory);
        EXPECT_EQ(fromMemory->Name(), "Packed");
        ASSERT_EQ(fromMemory->FrameCount(), fromFile->FrameCount());
        // Decoding must not depend on where the bytes come from, so the samples are compared
        // exactly, two per frame.
        EXPECT_TRUE(std::equal(fromFile->Samples(), fromFile->Samples() + fromFile->FrameCount() * 2, fromMemory->Samples()));

        // A file cut short decodes what is there, or is refused, but never reads past its bytes.
        auto const cut = engine::AudioDecoder::DecodeMemory("Cut", std::span(bytes).first(bytes.size() / 3));
        // Either result is allowed because it depends on how the format copes with a missing end;
        // what counts is fewer frames or a stated reason.
        if (cut.clip)
            EXPECT_LT(cut.clip->FrameCount(), fromFile->FrameCount());
        else
            EXPECT_FALSE(cut.error.empty());
    }
    // Starts with the marks of a WAV file but has no valid chunks after them, so recognizing the
    // start alone must not be enough.
    std::string const junk = "RIFF0000WAVEjunk that is no sound at all";
    auto const refused = engine::AudioDecoder::DecodeMemory("Junk", std::as_bytes(std::span(junk)));
    EXPECT_FALSE(refused.clip);
    // The error carries the name given to the call, as bytes in memory have no file name to
    // report.
    EXPECT_NE(refused.error.find("Junk"), std::string::npos) << refused.error;
    EXPECT_FALSE(engine::AudioDecoder::DecodeMemory("Empty", {}).clip);
    EXPECT_FALSE(engine::AudioSystem::LoadClipBytes("Junk", std::as_bytes(std::span(junk))));
}

}
