/*
 * Drives the sound manager through a headless audio device and checks two things: the state of the
 * audio sources and the list of voice starts the device recorded. Sources are bound by tag after
 * the scene has run two frames; then a clip is asked for by key, a frame is stepped so the mixer
 * runs, and the recorded starts are read and cleared. The first group covers effects, volume and
 * music, the second covers preloading, voices, focus and clip lifetime, and the last covers clips
 * read from content packs, and pitch. The manager, resource manager and preloader are reached
 * through Instance(), so a test sets the tags and root paths it relies on itself.
 */
#include "tests/support/TemplateRecord.h"
#include "tests/support/TestContent.h"
#include "tests/support/TestRuntime.h"

#include "framework/resource/ResourceManager.h"
#include "framework/sound/AudioPreloader.h"
#include "framework/sound/SoundManager.h"

#include "engine/media/AudioClip.h"
#include "engine/media/AudioSystem.h"
#include "engine/platform/headless/NullAudioDevice.h"
#include "engine/task/ThreadPool.h"
#include "game/constants/DeveloperMode.h"
#include "game/constants/SharedEnums.h"
#include "game/manager/LocalContentBundleSource.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <string>

#include <unistd.h>

namespace {

using testing_support::GameHarness;
using Varnock::SoundManager;

// The real scene with the sound manager set up as start-up's sound step does it.
class Sound : public ::testing::Test {
public:
    // The two frames come first because the tags are looked up among the objects of the scene. A
    // key is found under its root path, so CONFIRM becomes Sounds/SFX/CONFIRM with no extension.
    // Clearing the plays last keeps anything that sounded during set-up out of the first
    // Started().
    Sound()
    {
        game.Step(2);
        sound.Initialization();
        sound.SetAudioSourceForBGMTag(kTAG::AudioSourceForBGM);
        sound.SetAudioSourceForEffectTag(kTAG::AudioSourceForEffect);
        sound.m_BGMRootPath = "Sounds/BGM/";
        sound.m_EffectRootPath = "Sounds/SFX/";
        Device().ClearPlays();
    }

    // The cast is to a reference, so a runtime with another kind of device throws std::bad_cast
    // here instead of handing out a null pointer.
    engine::NullAudioDevice& Device() { return dynamic_cast<engine::NullAudioDevice&>(game.Runtime().Audio().Device()); }
    // What started sounding since the last call, after one frame of mixing.
    std::vector<engine::AudioMixer::VoiceStart> Started()
    {
        // The frame has to run before the list is read, because starts are recorded when the mixer
        // works and not when a Play method is called. The list is copied before it is cleared, so
        // the caller keeps its own result.
        game.Step();
        auto plays = Device().Plays();
        Device().ClearPlays();
        return plays;
    }
    engine::AudioSource& Music() { return *sound.AudioSourceForBGM(); }
    // A source without a clip reads as an empty name, which lets a test compare names after
    // StopBGM without checking for null first.
    std::string MusicName() { return Music().Clip() ? Music().Clip()->Name() : std::string(); }

    // Declared before the manager reference because members are initialised in this order: the
    // harness is up by the time Instance() is called.
    GameHarness game;
    SoundManager& sound { SoundManager::Instance() };
};

TEST_F(Sound, StartUpFindsTheTaggedSources)
{
    ASSERT_NE(sound.AudioSourceForBGM(), nullptr);
    ASSERT_NE(sound.AudioSourceForEffect(), nullptr);
    EXPECT_NE(sound.AudioSourceForBGM(), sound.AudioSourceForEffect());
}

TEST_F(Sound, AnEffectPlayedTwiceSoundsTwiceAtOnceFromOneLoad)
{
    // Both shots are requested with no frame between them, so the two starts fall into one
    // Started() list. The clip pointer taken after the first shot is compared with the one after
    // the second; equal pointers mean the second request found the loaded clip and did not make
    // another.
    sound.PlayEffect(kSFX::CONFIRM, 1);
    auto const loaded = sound.AudioSourceForEffect()->Clip();
    sound.PlayEffect(kSFX::CONFIRM, 1);
    EXPECT_EQ(sound.AudioSourceForEffect()->Clip(), loaded) << "the second shot plays the clip loaded for the first";
    auto const plays = Started();
    ASSERT_EQ(plays.size(), 2u);
    for (auto const& play : plays) {
        EXPECT_EQ(play.clip, "CONFIRM");
        EXPECT_TRUE(play.oneShot);
    }
    EXPECT_TRUE(sound.AudioSourceForEffect()->IsPlaying()) << "both shots sound together";
    EXPECT_GT(Device().Peak(), 0.f);
}

// One row of the volume table. The name becomes the suffix of the test name, so it must be unique
// and made of letters, digits or underscores.
struct VolumeCase {
    char const* name;
    float main;
    float effect;
    bool muted;
    float expected;
};

class EffectVolume : public Sound, public ::testing::WithParamInterface<VolumeCase> { };

// The manager does not multiply the settings itself: the caller passes the product, so the Scaled
// row sends 0.5 * 0.8 = 0.4 to SetEffectVolume. The mute takes effect while the volume is being
// set, which is why DeveloperMute still reads 0 after the flag has been removed.
TEST_P(EffectVolume, IsTheEffectSettingTimesTheMainOneAndSilentUnderTheDeveloperMute)
{
    VolumeCase const c = GetParam();
    auto* developer = DeveloperMode::Instance();
    ASSERT_NE(developer, nullptr);
    if (c.muted)
        developer->AddDevelopMode(DeveloperModeFlags::MuteEffect);
    sound.SetBGMVolume(c.main);
    sound.SetEffectVolume(c.effect * c.main);
    // Removed before the first expectation and whether or not it was added, so that neither a
    // failed check nor an early return leaves the flag set on the shared DeveloperMode instance.
    developer->RemoveDevelopMode(DeveloperModeFlags::MuteEffect);

    EXPECT_FLOAT_EQ(sound.GetBGMVolume(), c.main);
    EXPECT_FLOAT_EQ(Music().Volume(), c.main);
    EXPECT_FLOAT_EQ(sound.GetEffectVolume(), c.expected);
    sound.PlayEffect(kSFX::TOAST, 1);
    auto const plays = Started();
    // Zero volume is checked as an absence of starts, not as a start at volume 0. A silent effect
    // therefore never reaches the mixer's list.
    if (c.expected > 0) {
        ASSERT_EQ(plays.size(), 1u);
        EXPECT_FLOAT_EQ(plays[0].volume, c.expected);
    } else {
        EXPECT_TRUE(plays.empty()) << "a silent effect source plays nothing";
    }
}

INSTANTIATE_TEST_SUITE_P(Rule, EffectVolume,
    ::testing::Values(VolumeCase { "Full", 1, 1, false, 1 }, VolumeCase { "Scaled", 0.8f, 0.5f, false, 0.4f },
        VolumeCase { "EffectsOff", 1, 0, false, 0 }, VolumeCase { "DeveloperMute", 1, 1, true, 0 }),
    [](auto const& param) { return std::string(param.param.name); });

// Three kinds of request that find nothing are covered: a first miss, the same name asked for
// again in a later frame, and an empty name. The second half shows that Clear stops the music
// without taking its clip off, and that an effect can be loaded again from emptied caches.
TEST_F(Sound, AMissingClipPlaysNothingAndAClearStopsTheMusicButKeepsItsClip)
{
    sound.PlayEffect(std::string("NO_SUCH_EFFECT"), 1);
    sound.PlayBGM(std::string("NO_SUCH_MUSIC"));
    EXPECT_TRUE(Started().empty());
    sound.PlayEffect(std::string("NO_SUCH_EFFECT"), 1);
    sound.PlayEffect(std::string(), 1);
    EXPECT_TRUE(Started().empty());

    sound.PlayBGM(kBGM::INTRO);
    sound.Clear();
    EXPECT_FALSE(Music().IsPlaying());
    EXPECT_EQ(MusicName(), "INTRO") << "the music source keeps its clip";
    sound.PlayEffect(kSFX::CONFIRM, 1);
    auto const plays = Started();
    // Searches the list instead of counting it, because the music was started and cleared since
    // the last frame and this check is only about the effect.
    EXPECT_TRUE(std::any_of(plays.begin(), plays.end(), [](auto const& play) { return play.clip == "CONFIRM" && play.oneShot; }))
        << "an effect found after the clear sounds";
}

// CheckPlayBGM chooses between three cases. Another clip is switched to and starts from zero, the
// clip that already plays is left alone, and the same clip when paused continues from its
// position. The device tells the first two apart by a recorded start, and the clip time tells a
// resume from a restart.
TEST_F(Sound, CheckPlayBGMEntersMusicWithoutRestartingIt)
{
    sound.CheckPlayBGM(kBGM::CHAT);
    ASSERT_EQ(MusicName(), "CHAT");
    EXPECT_TRUE(Music().Loop());
    // Thirty frames are half a second of sound. CHAT is well under way before the switch, so a
    // time below 0.05 afterwards can only belong to a clip that began anew.
    game.Step(30);
    Device().ClearPlays();

    sound.CheckPlayBGM(kBGM::INTRO);
    EXPECT_EQ(MusicName(), "INTRO");
    EXPECT_TRUE(Music().Loop());
    EXPECT_LT(Music().Time(), 0.05) << "from its start";
    auto const switched = Started();
    ASSERT_EQ(switched.size(), 1u);
    EXPECT_EQ(switched[0].clip, "INTRO");
    game.Step(30);
    double const playing = Music().Time();
    EXPECT_GT(playing, 0.4);

    sound.CheckPlayBGM(kBGM::INTRO);
    auto const again = Started();
    EXPECT_TRUE(again.empty()) << "the music that plays is left alone: " << (again.empty() ? "" : again[0].clip);
    EXPECT_GT(Music().Time(), playing);

    sound.PauseBGM();
    // The half second of frames spent paused would show up in the clip time if pausing did not
    // hold it. The position is read after them, and the resume must land within 0.02 of it, while
    // a restart would be near 0.
    game.Step(30);
    double const paused = Music().Time();
    EXPECT_FALSE(Music().IsPlaying());
    sound.CheckPlayBGM(kBGM::INTRO);
    EXPECT_TRUE(Music().IsPlaying());
    EXPECT_NEAR(Music().Time(), paused, 0.02) << "a paused clip continues";
}

// The counterpart of CheckPlayBGM: asking PlayBGM for the clip that already plays starts it from
// zero. After 60 frames the time stands at about one second, so a value below 0.05 shows the
// restart, and oneShot is false because music plays as the clip of its source.
TEST_F(Sound, PlayBGMOfTheMusicThatPlaysStartsItAgainAndStopBGMDropsTheClip)
{
    sound.PlayBGM(kBGM::INTRO);
    game.Step(60);
    Device().ClearPlays();
    sound.PlayBGM(kBGM::INTRO);
    EXPECT_LT(Music().Time(), 0.05);
    auto const plays = Started();
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_EQ(plays[0].clip, "INTRO");
    EXPECT_FALSE(plays[0].oneShot);

    sound.StopBGM();
    EXPECT_FALSE(Music().IsPlaying());
    EXPECT_EQ(MusicName(), "");
    // PlayBGM without a name plays whatever clip the source holds, and StopBGM has just taken it
    // off, so the call must do nothing. The second StopBGM checks that stopping a source without a
    // clip is accepted too.
    sound.PlayBGM();
    EXPECT_FALSE(Music().IsPlaying()) << "nothing to play";
    sound.StopBGM();
}

}

namespace {

using testing_support::GameHarness;
using Varnock::SoundManager;

// Objects carrying one audio source each, found by their tag.
void AddTaggedSources(GameHarness& game, std::initializer_list<char const*> tags)
{
    // The tag doubles as the object name. Tests call this before they pass the tags to the manager
    // or look the objects up with FindWithTag.
    for (char const* tag : tags) {
        auto& object = game.Scene().CreateObject(tag);
        object.SetTag(tag);
        object.AddComponent<engine::AudioSource>();
    }
}

// A clip's name comes from its file and not from the key it is cached under, and this is how the
// winner is recognised. CONFIRM is set to CANCEL and then to TAB and must play CANCEL. TOAST is
// set to TAB but was already cached from its own file, so it must still play TOAST.
TEST(SoundPreload, TheFirstSetOfAKeyWinsAndACachedKeyKeepsItsClip)
{
    GameHarness game;
    game.Step(2);
    auto& sound = SoundManager::Instance();
    sound.SetAudioSourceForEffectTag(kTAG::AudioSourceForEffect);
    sound.m_EffectRootPath = "Sounds/SFX/";
    sound.PlayEffect(kSFX::TOAST, 1); // cached before the preloader seeds
    engine::Json const clips = engine::Json::parse(R"({ "m_SFX_Clip": [
        { "key": "CONFIRM", "clip": "Sounds/SFX/CANCEL" }, { "key": "CONFIRM", "clip": "Sounds/SFX/TAB" }, { "key": "TOAST", "clip": "Sounds/SFX/TAB" } ] })");
    // The record fills the preloader first, and Initialization then seeds the manager from it.
    // With the two calls swapped, the manager would seed before these pairs are there.
    ASSERT_EQ(testing_support::ApplyTemplateRecord(Varnock::AudioPreloader::Instance(), clips), std::vector<std::string> {});
    sound.Initialization();
    sound.PlayEffect(kSFX::CONFIRM, 1);
    EXPECT_EQ(sound.AudioSourceForEffect()->Clip()->Name(), "CANCEL") << "the first set of the key";
    sound.PlayEffect(kSFX::TOAST, 1);
    EXPECT_EQ(sound.AudioSourceForEffect()->Clip()->Name(), "TOAST") << "the clip cached first stays";
}

// Runs the four combinations of decode finished or not and cache cleared or not between, each with
// a harness of its own. All four must end alike: INTRO as the playing music, TAB as one effect
// shot, and silence for the missing effect. Callers may therefore play a clip at any moment after
// a preload without waiting for it.
TEST(SoundPreload, ADecodeOnThePoolPlaysWhatALoadWouldWhenItIsInOrUnderWayOrCleared)
{
    struct Case {
        char const* name;
        bool decodeDone; // the pool has finished and the frame has cached what it brought
        bool clearBetween;
    };
    for (Case const c : { Case { "in", true, false }, Case { "under way", false, false }, Case { "cleared when in", true, true },
             Case { "cleared under way", false, true } }) {
        SCOPED_TRACE(c.name);
        GameHarness game;
        game.Step(2);
        auto& sound = SoundManager::Instance();
        sound.Initialization();
        sound.SetAudioSourceForBGMTag(kTAG::AudioSourceForBGM);
        sound.SetAudioSourceForEffectTag(kTAG::AudioSourceForEffect);
        sound.m_BGMRootPath = "Sounds/BGM/";
        sound.m_EffectRootPath = "Sounds/SFX/";
        auto& device = dynamic_cast<engine::NullAudioDevice&>(game.Runtime().Audio().Device());

        sound.PreloadBGM(kBGM::INTRO);
        sound.PreloadEffect(kSFX::TAB);
        sound.PreloadClip(false, "NO_SUCH_EFFECT");
        if (c.decodeDone) {
            // WaitIdle ends the decoding, but its result enters the cache during a frame, so both
            // calls are needed for the finished state. Without them the play calls below follow
            // the preload in the same frame and have to cope with a decode that may still be
            // running.
            game.Runtime().Pool().WaitIdle();
            game.Step();
        }
        if (c.clearBetween)
            sound.Clear();
        device.ClearPlays();
        sound.CheckPlayBGM(kBGM::INTRO);
        sound.PlayEffect(kSFX::TAB, 1);
        sound.PlayEffect(std::string("NO_SUCH_EFFECT"), 1);
        ASSERT_TRUE(sound.AudioSourceForBGM()->Clip());
        EXPECT_EQ(sound.AudioSourceForBGM()->Clip()->Name(), "INTRO");
        EXPECT_TRUE(sound.AudioSourceForBGM()->IsPlaying());
        ASSERT_TRUE(sound.AudioSourceForEffect()->Clip());
        EXPECT_EQ(sound.AudioSourceForEffect()->Clip()->Name(), "TAB");
        EXPECT_GT(sound.AudioSourceForEffect()->Clip()->FrameCount(), 0u);
        game.Step();
        std::vector<std::string> effects;
        // Keeps one-shots alone, because CheckPlayBGM has also started the music in this frame and
        // INTRO would otherwise be part of the list.
        for (auto const& play : device.Plays())
            if (play.oneShot)
                effects.push_back(play.clip);
        EXPECT_EQ(effects, std::vector<std::string> { "TAB" }) << "the missing effect sounds nothing";

        // A late decode of the old run caches nothing over what the frame loaded since.
        auto const tab = sound.AudioSourceForEffect()->Clip();
        // Gives a decode left over from before the clear its chance to arrive: the pool drains,
        // then a frame hands in the result. The second preload is treated in the same way. The
        // pointer must equal the one taken before, so neither may replace the cached clip.
        game.Runtime().Pool().WaitIdle();
        game.Step();
        sound.PreloadEffect(kSFX::TAB);
        game.Runtime().Pool().WaitIdle();
        game.Step();
        sound.PlayEffect(kSFX::TAB, 1);
        EXPECT_EQ(sound.AudioSourceForEffect()->Clip(), tab) << "a cached clip is neither decoded again nor replaced";
    }
}

// The voice tags are given as A, B, A again and one that no object carries. The free source picked
// is the last in the list, so the expected VoiceB also proves that the repeat was not appended: a
// list of A, B, A would have answered VoiceA.
TEST(SoundSources, StoryEffectsAndVoicesPlayOnTheirOwnSources)
{
    GameHarness game;
    game.Step(2);
    auto& sound = SoundManager::Instance();
    AddTaggedSources(game, { "StoryEffect", "VoiceA", "VoiceB" });
    sound.SetAudioSourceForStoryEffectTag("StoryEffect");
    sound.SetAudioSourceForVoiceTag("VoiceA");
    sound.SetAudioSourceForVoiceTag("VoiceB");
    sound.SetAudioSourceForVoiceTag("VoiceA");
    sound.SetAudioSourceForVoiceTag("NoSuchTag");

    engine::AudioSource& storyEffect = *game.Scene().FindWithTag("StoryEffect")->GetComponent<engine::AudioSource>();
    // A story effect is named by its whole path; the effect root path is not put in front of it.
    sound.PlayStoryEffect(std::string("Sounds/SFX/CONFIRM"), 1);
    EXPECT_TRUE(storyEffect.IsPlaying());
    sound.StopStoryEffect();
    EXPECT_FALSE(storyEffect.IsPlaying());

    sound.SetVoiceRootPath("Sounds/SFX/");
    EXPECT_EQ(sound.GetEmptyVoiceAudioSource(), game.Scene().FindWithTag("VoiceB")->GetComponent<engine::AudioSource>()) << "the last free one";
    EXPECT_GT(sound.PlayVoice("CONFIRM", true), 0.f);
    EXPECT_EQ(sound.GetEmptyVoiceAudioSource(), game.Scene().FindWithTag("VoiceA")->GetComponent<engine::AudioSource>());
    // VoiceB is taken by the first voice, so this one goes to VoiceA and both are busy. From then
    // on the search has no free source and falls back to the first one registered, which is again
    // VoiceA.
    EXPECT_GT(sound.PlayVoice("CANCEL", true), 0.f);
    EXPECT_TRUE(sound.IsPlayVoice());
    EXPECT_EQ(sound.GetEmptyVoiceAudioSource(), game.Scene().FindWithTag("VoiceA")->GetComponent<engine::AudioSource>()) << "all busy: the first";
    // Passing false stops the voices that play before the new clip is looked for. The missing name
    // gives a length of 0, yet both earlier voices are already silent.
    EXPECT_FLOAT_EQ(sound.PlayVoice("NO_SUCH_VOICE", false), 0.f);
    EXPECT_FALSE(sound.IsPlayVoice()) << "a voice that may not overlap stops the others first";
    sound.SetVoiceVolume(0);
    EXPECT_FLOAT_EQ(sound.PlayVoice("CONFIRM", true), 0.f) << "a silent source plays nothing";
}

// Pausing effects has two outcomes. With nothing playing the clip is removed from the source,
// while a playing effect is held until ResumeEffect. Losing focus pauses the music about half a
// second in, and gaining it back must continue from that position, not from 0.
TEST(SoundSources, EffectsPauseAndResumeAndFocusPausesTheMusic)
{
    GameHarness game;
    game.Step(2);
    auto& sound = SoundManager::Instance();
    sound.SetAudioSourceForBGMTag(kTAG::AudioSourceForBGM);
    sound.SetAudioSourceForEffectTag(kTAG::AudioSourceForEffect);
    sound.m_BGMRootPath = "Sounds/BGM/";
    sound.m_EffectRootPath = "Sounds/SFX/";
    engine::AudioSource& effect = *sound.AudioSourceForEffect();
    sound.PauseEffect();
    EXPECT_EQ(effect.Clip(), nullptr) << "nothing playing: the clip is taken off";
    sound.PlayEffect(kSFX::CONFIRM, 1);
    sound.PauseEffect();
    EXPECT_TRUE(effect.IsPaused());
    sound.ResumeEffect();
    EXPECT_FALSE(effect.IsPaused());

    sound.PlayBGM(kBGM::INTRO);
    game.Step(30);
    sound.OnApplicationFocusEvent(false);
    EXPECT_FALSE(sound.AudioSourceForBGM()->IsPlaying());
    double const at = sound.AudioSourceForBGM()->Time();
    sound.OnApplicationFocusEvent(true);
    EXPECT_TRUE(sound.AudioSourceForBGM()->IsPlaying());
    EXPECT_NEAR(sound.AudioSourceForBGM()->Time(), at, 0.05) << "the music goes on from where it was";
}

// Weak pointers watch the clips without keeping them alive, so expired() tells whether anyone else
// still holds one. CONFIRM ends up held by nothing once Clear has emptied the caches and stopped
// its shot. CANCEL survives because the story source holds it, although the caches no longer do.
TEST(SoundClear, FreesTheClipsNothingHoldsAndSharesTheOnesASourceStillPlays)
{
    GameHarness game;
    game.Step(2);
    auto& sound = SoundManager::Instance();
    AddTaggedSources(game, { "StoryEffect" });
    sound.SetAudioSourceForEffectTag(kTAG::AudioSourceForEffect);
    sound.SetAudioSourceForStoryEffectTag("StoryEffect");
    sound.m_EffectRootPath = "Sounds/SFX/";
    engine::AudioSource& effect = *sound.AudioSourceForEffect();
    engine::AudioSource& story = *game.Scene().FindWithTag("StoryEffect")->GetComponent<engine::AudioSource>();

    sound.PlayEffect(kSFX::CONFIRM, 1);
    std::weak_ptr<engine::AudioClip const> const confirm = effect.Clip();
    sound.PlayEffect(kSFX::TAB, 1); // CONFIRM is now only a one-shot that sounds
    sound.PlayStoryEffect(std::string("Sounds/SFX/CANCEL"), 1);
    // Looping keeps the story effect playing for as long as the test runs, so a short clip cannot
    // end by itself and make the checks after the clear fail.
    story.SetLoop(true);
    std::weak_ptr<engine::AudioClip const> const cancel = story.Clip();
    game.Step();
    ASSERT_FALSE(confirm.expired());

    sound.Clear();
    // The frames after Clear let the mixer let go of the stopped shot, which could otherwise still
    // hold CONFIRM.
    game.Step(2);
    EXPECT_TRUE(confirm.expired()) << "a stopped effect nothing holds is freed with the caches";
    ASSERT_TRUE(story.IsPlaying()) << "the clear leaves the story effect playing";
    ASSERT_FALSE(cancel.expired()) << "the clip of a source that plays stays valid";

    // The effect root and this key lead to the same file as the story effect's full path. The
    // manager must find the clip still in use and share it, even though Clear has emptied the
    // caches.
    sound.PlayEffect(kSFX::CANCEL, 1);
    EXPECT_EQ(effect.Clip(), cancel.lock()) << "a clip still held is shared, not decoded a second time";
    sound.PlayEffect(kSFX::CONFIRM, 1);
    ASSERT_TRUE(effect.Clip());
    EXPECT_EQ(effect.Clip()->Name(), "CONFIRM");
    EXPECT_GT(effect.Clip()->Length(), 0.0);
    // A new load makes a new object, and a weak pointer to the old one can never point to it. Had
    // the old clip been kept somewhere, this pointer would be alive again.
    EXPECT_TRUE(confirm.expired()) << "loaded anew, not brought back";
}

}

namespace {

using testing_support::GameHarness;
using testing_support::TestContent;
using Varnock::SoundManager;

// The raw bytes of a sound file of the resources ("Sounds/SFX/CONFIRM.wav").
std::string ResourceFileBytes(std::string const& path)
{
    // Roots are tried in order and the first that has the file supplies the bytes. Unlike the clip
    // keys, the path needs its extension. A file found nowhere marks the test as failed but
    // returns an empty string, so the caller carries on.
    for (auto const& root : engine::Runtime::Current().GetResources().Roots()) {
        std::ifstream in(root / path, std::ios::binary);
        if (in)
            return { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
    }
    ADD_FAILURE() << "no resource file " << path;
    return {};
}

// Content packs "sfx" and "bgm" written by the fixture with sounds at their bundle paths, read through the
// resource manager as the downloaded ones are.
class BundleSound : public ::testing::Test {
public:
    // Packs are written before the bundle source is set, and their entries carry the bundle prefix
    // that the resource manager puts in front of a path. LOCKED holds the bytes of CANCEL and
    // THEME those of INTRO, so the names can come only from the pack entry. EXPECT is used because
    // ASSERT does not work in a constructor.
    BundleSound()
    {
        game.Step(2);
        std::string const prefix = Varnock::ResourceManager::Instance().GetBundleSettings().m_BundleResourcePath;
        std::filesystem::create_directories(folder);
        EXPECT_TRUE(TestContent::WriteFixturePack(folder / "sfx",
            { { prefix + "Sounds/SFX/LOCKED.wav", ResourceFileBytes("Sounds/SFX/CANCEL.wav") },
                { prefix + "Sounds/SFX/BROKEN.wav", "RIFF, but nothing a decoder would take for a sound" } }));
        EXPECT_TRUE(TestContent::WriteFixturePack(folder / "bgm", { { prefix + "Sounds/BGM/THEME.ogg", ResourceFileBytes("Sounds/BGM/INTRO.ogg") } }));
        Varnock::ResourceManager::Instance().SetBundleSource(std::make_unique<LocalContentBundleSource>(folder));
        sound.SetAudioSourceForBGMTag(kTAG::AudioSourceForBGM);
        sound.SetAudioSourceForEffectTag(kTAG::AudioSourceForEffect);
        sound.m_BGMRootPath = "Sounds/BGM/";
        sound.m_EffectRootPath = "Sounds/SFX/";
        Device().ClearPlays();
    }
    // Runs while the harness still exists, since members are destroyed after this body. The error
    // code overload reports a file that cannot be removed without throwing, which a destructor
    // must not do.
    ~BundleSound() override
    {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    engine::NullAudioDevice& Device() { return dynamic_cast<engine::NullAudioDevice&>(game.Runtime().Audio().Device()); }
    std::vector<engine::AudioMixer::VoiceStart> Started()
    {
        game.Step();
        auto plays = Device().Plays();
        Device().ClearPlays();
        return plays;
    }

    GameHarness game;
    SoundManager& sound { SoundManager::Instance() };
    // Seed and process id keep test processes that run side by side out of each other's folder.
    // Tests within one process can get the same name, which is why the destructor has to empty it.
    std::filesystem::path const folder = std::filesystem::temp_directory_path()
        / ("cinestory-bundle-sound-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" + std::to_string(::getpid()));
};

TEST_F(BundleSound, AnEffectFromAPackSoundsLikeTheFileItWasMadeFrom)
{
    sound.PlayEffect(kBUNDLE::SFX, kSFX::LOCKED, 1);
    auto started = Started();
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0].clip, "LOCKED");
    EXPECT_TRUE(started[0].oneShot);

    auto const fromPack = sound.AudioSourceForEffect()->Clip();
    auto const fromFile = game.Runtime().Audio().LoadClip(game.Runtime().GetResources(), "Sounds/SFX/CANCEL");
    ASSERT_TRUE(fromPack && fromFile);
    // Must come before the comparison: std::equal reads as many samples as the pack's clip has,
    // and a shorter file clip would be read past its end. Each frame counts as two samples, hence
    // the factor 2.
    ASSERT_EQ(fromPack->FrameCount(), fromFile->FrameCount());
    EXPECT_TRUE(std::equal(fromPack->Samples(), fromPack->Samples() + fromPack->FrameCount() * 2, fromFile->Samples()));

    // Names no bundle, yet gets the clip that the pack brought in, because the cache goes by the
    // key alone. Whichever source loads a key first decides what both kinds of call play.
    sound.PlayEffect(kSFX::LOCKED, 1);
    EXPECT_EQ(sound.AudioSourceForEffect()->Clip(), fromPack) << "the pack's clip and the resources' share the key";
}

TEST_F(BundleSound, MusicFromAPackLoopsAndCheckPlayKeepsItGoing)
{
    sound.CheckPlayBGM(kBUNDLE::BGM, "THEME");
    auto started = Started();
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0].clip, "THEME");
    EXPECT_TRUE(sound.AudioSourceForBGM()->Loop());
    game.Step(20);
    double const at = sound.AudioSourceForBGM()->Time();
    sound.CheckPlayBGM(kBUNDLE::BGM, "THEME");
    EXPECT_TRUE(Started().empty()) << "the music that plays is not restarted";
    EXPECT_GT(sound.AudioSourceForBGM()->Time(), at);
    sound.PlayBGM(kBUNDLE::BGM, "THEME");
    EXPECT_EQ(Started().size(), 1u) << "PlayBGM starts it again";
}

// Covers a key that is not packed, an entry that cannot be decoded, a pack that does not exist, an
// empty key and a path with dots. The last would lead back to the packed LOCKED if the dots were
// resolved, so silence shows that they are not. Each is asked for twice to reach the remembered
// miss as well.
TEST_F(BundleSound, WhatAPackDoesNotHoldPlaysNothingAndStaysAMiss)
{
    struct Case {
        char const* bundle;
        char const* key;
    };
    for (Case const c : { Case { "SFX", "NOT_PACKED" }, Case { "SFX", "BROKEN" }, Case { "NoSuchPack", "LOCKED" }, Case { "SFX", "" },
             Case { "SFX", "../SFX/LOCKED" } }) {
        SCOPED_TRACE(std::string(c.bundle) + "/" + c.key);
        sound.PlayEffect(std::string_view(c.bundle), c.key, 1);
        sound.PlayEffect(std::string_view(c.bundle), c.key, 1);
        EXPECT_TRUE(Started().empty());
    }
    EXPECT_EQ(std::count_if(game.Problems().begin(), game.Problems().end(),
                  [](std::string const& line) { return line.find("Sound not loaded") != std::string::npos && line.find("BROKEN") != std::string::npos; }),
        1)
        << "the bytes that are no sound are reported, once: the miss is remembered";
    sound.PlayBGM(kBUNDLE::BGM, "");
    sound.CheckPlayBGM(kBUNDLE::BGM, "NOT_PACKED");
    EXPECT_TRUE(Started().empty());
    EXPECT_EQ(sound.AudioSourceForBGM()->Clip(), nullptr);
}

// Gives every source a pitch of its own, so a setter that reached the wrong one would show. The
// values are exact in binary floating point, which is why plain equality is enough.
TEST(SoundPitch, EachSetterReachesItsSourcesAndResetPutsThemAllBack)
{
    GameHarness game;
    game.Step(2);
    auto& sound = SoundManager::Instance();
    AddTaggedSources(game, { "StoryEffect", "VoiceA", "VoiceB" });
    sound.SetAudioSourceForBGMTag(kTAG::AudioSourceForBGM);
    sound.SetAudioSourceForEffectTag(kTAG::AudioSourceForEffect);
    sound.SetAudioSourceForStoryEffectTag("StoryEffect");
    sound.SetAudioSourceForVoiceTag("VoiceA");
    sound.SetAudioSourceForVoiceTag("VoiceB");
    auto pitchOf = [&](char const* tag) { return game.Scene().FindWithTag(tag)->GetComponent<engine::AudioSource>()->Pitch(); };

    sound.SetBGMPitch(1.5f);
    sound.SetEffectPitch(0.5f);
    sound.SetStoryEffectPitch(2.0f);
    sound.SetVoicePitch(1.25f, "VoiceB");
    EXPECT_EQ(sound.AudioSourceForBGM()->Pitch(), 1.5f);
    EXPECT_EQ(sound.AudioSourceForEffect()->Pitch(), 0.5f);
    EXPECT_EQ(pitchOf("StoryEffect"), 2.0f);
    EXPECT_EQ(pitchOf("VoiceA"), 1.0f) << "only the named voice";
    EXPECT_EQ(pitchOf("VoiceB"), 1.25f);
    sound.SetVoicePitch(0.75f, "");
    EXPECT_EQ(pitchOf("VoiceA"), 0.75f) << "no name: every voice";
    EXPECT_EQ(pitchOf("VoiceB"), 0.75f);

    // Music at pitch 1.5 moves its time half again as fast.
    sound.m_BGMRootPath = "Sounds/BGM/";
    sound.PlayBGM(kBGM::INTRO);
    // Thirty frames last 0.5 seconds, and at pitch 1.5 the clip advances 0.5 * 1.5 = 0.75 seconds.
    game.Step(30);
    EXPECT_NEAR(sound.AudioSourceForBGM()->Time(), 0.75, 1e-3);

    sound.ResetPitch();
    for (engine::AudioSource const* source : { sound.AudioSourceForBGM(), sound.AudioSourceForEffect() })
        EXPECT_EQ(source->Pitch(), 1.0f);
    EXPECT_EQ(pitchOf("StoryEffect"), 1.0f);
    EXPECT_EQ(pitchOf("VoiceA"), 1.0f);
    EXPECT_EQ(pitchOf("VoiceB"), 1.0f);
}

}
