/*
 * Plays music, effects, story effects and voices through audio sources that are first found by
 * tag; until a tag is set, calls for that kind of sound do nothing. A play call by key gets its
 * clip from a cache, from a decode begun by PreloadClip, or from the resources or a bundle, and
 * then hands it to the overload that takes a clip. Music and effects are cached by key until Clear
 * or DisposeObject, while voices are loaded for each play. The caches and the map of pending clips
 * belong to the main thread; a pool worker touches only the PendingClip it shares.
 */
#include "framework/sound/SoundManager.h"

#include "framework/resource/ResourceManager.h"
#include "framework/sound/AudioPreloader.h"
#include "framework/util/UtilManager.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/media/AudioClip.h"
#include "engine/media/AudioDecoder.h"
#include "engine/task/MainThreadDispatcher.h"
#include "engine/task/ThreadPool.h"
#include "engine/media/AudioSystem.h"
#include "game/constants/DeveloperMode.h"

#include <condition_variable>
#include <filesystem>
#include <mutex>

namespace Varnock {

namespace {

// Music and effects from bundles have fixed extensions; for voices the caller names one.
constexpr std::string_view kBGM_BUNDLE_EXTENSION = ".ogg";
constexpr std::string_view kEFFECT_BUNDLE_EXTENSION = ".wav";

}

// Fills both caches from the preloader's lists, so these keys later play without a load.
void SoundManager::Initialization()
{
    AudioPreloader const& preloader = AudioPreloader::Instance();
    auto seed = [](std::map<std::string, Clip>& cache, std::vector<AudioClipSet> const& sets) {
        auto& runtime = engine::Runtime::Current();
        // Testing first spares loading a clip that emplace would then throw away.
        for (AudioClipSet const& set : sets)
            if (!cache.contains(set.key))
                cache.emplace(set.key, runtime.Audio().LoadClip(runtime.GetResources(), set.clip));
    };
    seed(m_DicOfBGM, preloader.BGM_CLIP());
    seed(m_DicOfEffect, preloader.SFX_CLIP());
}

// When the tag finds no source, the one set before stays in use.
void SoundManager::SetAudioSourceForStoryEffectTag(std::string_view tag)
{
    if (auto* source = UtilManager::FindObject<engine::AudioSource>(tag))
        m_AudioSourceForStoryEffect = engine::Ref<engine::AudioSource>(source);
}

void SoundManager::SetAudioSourceForVoiceTag(std::string_view tag)
{
    // A tag is registered once. The order of registration counts: GetEmptyVoiceAudioSource
    // searches from the last and falls back on the first.
    for (auto const& [name, source] : m_DicOfAudioSourceForVoice)
        if (name == tag)
            return;
    if (auto* source = UtilManager::FindObject<engine::AudioSource>(tag))
        m_DicOfAudioSourceForVoice.emplace_back(std::string(tag), engine::Ref<engine::AudioSource>(source));
}

void SoundManager::SetAudioSourceForBGMTag(std::string_view tag)
{
    if (auto* source = UtilManager::FindObject<engine::AudioSource>(tag))
        m_AudioSourceForBGM = engine::Ref<engine::AudioSource>(source);
}

void SoundManager::SetAudioSourceForEffectTag(std::string_view tag)
{
    if (auto* source = UtilManager::FindObject<engine::AudioSource>(tag))
        m_AudioSourceForEffect = engine::Ref<engine::AudioSource>(source);
}

// One decode shared by a pool worker and the main thread, kept alive by shared pointers. The key,
// path, roots and kind are set before the job is submitted and only read afterwards, so they need
// no lock; the mutex guards the rest.
struct SoundManager::PendingClip {
    bool isBGM { false };
    std::string key;
    std::string path;
    // The resource roots, copied on the main thread.
    std::vector<std::filesystem::path> roots;

    std::mutex mutex;
    std::condition_variable done;
    // Set by the thread that takes on the decoding, so the file is decoded once.
    bool started { false };
    bool finished { false };
    // Filled by the thread that decoded; read once finished.
    Clip clip;
    std::string error;
};

// Called by the worker and by Finish; the first to arrive does the work. The other returns at
// once, perhaps before the result is there, which is why Finish waits afterwards.
void SoundManager::Decode(PendingClip& job)
{
    {
        std::lock_guard lock(job.mutex);
        if (job.started)
            return;
        job.started = true;
    }
    // The file the resources would find: the first root and extension that has one.
    Clip clip;
    // Stands when no root has the file; otherwise the decoder's own message replaces it.
    std::string error = "no sound file for '" + job.path + "'";
    bool found = false;
    for (auto const& root : job.roots) {
        for (char const* extension : engine::AudioSystem::kCLIP_EXTENSIONS) {
            std::filesystem::path candidate = root / std::filesystem::path(job.path);
            // Appends the text to the file name. A dot inside the name survives, where
            // replace_extension would cut it: "theme.v2" would lose "v2".
            candidate += extension;
            std::error_code failed;
            // With the error code a path that cannot be examined counts as missing instead of
            // throwing on the worker.
            if (!std::filesystem::is_regular_file(candidate, failed))
                continue;
            engine::AudioDecodeResult result = engine::AudioDecoder::DecodeFile(candidate);
            clip = std::move(result.clip);
            error = std::move(result.error);
            // Set even when decoding failed: the first file that exists decides, and no later
            // extension or root is tried.
            found = true;
            break;
        }
        if (found)
            break;
    }
    {
        // The decoding ran without the lock; only handing over the result needs it. The clip and
        // error must be in place before finished is set, since a waiter reads them as soon as it
        // sees the flag.
        std::lock_guard lock(job.mutex);
        job.clip = std::move(clip);
        job.error = std::move(error);
        job.finished = true;
    }
    job.done.notify_all();
}

// Returns the decoded clip, or null with a warning. If the pool has not reached the job, the
// decoding happens here on the calling thread; if a worker is busy with it, the caller blocks
// until it is done.
SoundManager::Clip SoundManager::Finish(PendingClip& job)
{
    Decode(job);
    std::unique_lock lock(job.mutex);
    // The condition also covers a decode that finished before the wait began, whose notification
    // has already passed.
    job.done.wait(lock, [&job] { return job.finished; });
    if (!job.clip)
        engine::Log::Warning("Sound not loaded: ", job.error);
    return job.clip;
}

// Starts decoding on the pool so that a later play by key need not load the file. The result
// enters the cache through the dispatcher, or earlier if LoadCached asks for it first.
void SoundManager::PreloadClip(bool isBGM, std::string const& key)
{
    std::string const& root = isBGM ? m_BGMRootPath : m_EffectRootPath;
    std::string path = root + key;
    // Skips keys already cached or under way. The path is checked here because Decode joins it to
    // the roots itself.
    if (key.empty() || (isBGM ? m_DicOfBGM : m_DicOfEffect).contains(key) || m_PendingClips.contains(path) || !engine::Resources::IsSafePath(path))
        return;
    engine::Runtime& runtime = engine::Runtime::Current();
    auto job = std::make_shared<PendingClip>();
    job->isBGM = isBGM;
    job->key = key;
    job->path = std::move(path);
    job->roots = runtime.GetResources().Roots();
    // Entered before the job is submitted, so a play right after this call finds it. The key is
    // job->path because path has been moved from.
    m_PendingClips.emplace(job->path, job);
    // The runtime drains its pool before the dispatcher goes.
    engine::MainThreadDispatcher* dispatcher = &runtime.Dispatcher();
    engine::Ref<SoundManager> self(this);
    // The worker gets the job by shared pointer, so Clear may drop the map entry during decoding.
    // The manager is reached through a reference that is resolved only on the main thread.
    runtime.Pool().Submit([job, self, dispatcher] {
        Decode(*job);
        dispatcher->Post([job, self] {
            SoundManager* manager = self.Get();
            if (!manager)
                return;
            auto const pending = manager->m_PendingClips.find(job->path);
            // LoadCached may have taken the job or Clear dropped it, and a later preload may have
            // put a new job under the same path. Comparing the pointers keeps an old result from
            // standing in for the new one.
            if (pending == manager->m_PendingClips.end() || pending->second != job)
                return;
            // Finish does not wait here, since the decoding is over; it takes the clip and logs a
            // failure. If the key was cached meanwhile, emplace keeps that clip.
            manager->m_PendingClips.erase(pending);
            (job->isBGM ? manager->m_DicOfBGM : manager->m_DicOfEffect).emplace(job->key, Finish(*job));
        });
    });
}

// Looks in the cache, then among the pending decodes, and loads on the spot only when both miss.
SoundManager::Clip SoundManager::LoadCached(std::map<std::string, Clip>& cache, std::string const& root, std::string const& key)
{
    if (auto it = cache.find(key); it != cache.end())
        return it->second;
    Clip clip;
    if (auto pending = m_PendingClips.find(root + key); pending != m_PendingClips.end()) {
        // A worker may have the clip in hand: waiting costs less than decoding it a second time.
        auto const job = std::move(pending->second);
        // Removed before finishing, so the callback posted by the worker finds no entry and leaves
        // the cache alone.
        m_PendingClips.erase(pending);
        clip = Finish(*job);
    } else {
        auto& runtime = engine::Runtime::Current();
        clip = runtime.Audio().LoadClip(runtime.GetResources(), root + key);
    }
    // A null clip is cached too, so a missing sound is searched for once and not at every play,
    // until Clear.
    cache.emplace(key, clip);
    return clip;
}

// Gives null when there is no resource manager or the bundle file cannot be read.
SoundManager::Clip SoundManager::LoadBundleClip(std::string_view bundleName, std::string const& path, std::string_view extension)
{
    if (!ResourceManager::HasInstance())
        return nullptr;
    auto const bytes = ResourceManager::Instance().LoadBundleBytes(bundleName, path, extension);
    if (!bytes)
        return nullptr;
    // Named like a clip of the resources: the file name without its extension.
    std::size_t const slash = path.rfind('/');
    // "Voice/Intro/line01" is named "line01"; a path without a slash is used whole. PlayBGM and
    // CheckPlayBGM compare clips by this name.
    return engine::AudioSystem::LoadClipBytes(slash == std::string::npos ? path : path.substr(slash + 1), *bytes);
}

// The bundle counterpart of LoadCached. Preloads cover resource paths only, so no pending decode
// is looked for; failures are remembered here as well.
SoundManager::Clip SoundManager::LoadBundleCached(std::map<std::string, Clip>& cache, std::string_view bundleName, std::string const& root,
    std::string const& key, std::string_view extension)
{
    if (auto it = cache.find(key); it != cache.end())
        return it->second;
    Clip clip = LoadBundleClip(bundleName, root + key, extension);
    cache.emplace(key, clip);
    return clip;
}

void SoundManager::PlayBGM(std::string const& key)
{
    PlayBGM(LoadCached(m_DicOfBGM, m_BGMRootPath, key));
}

void SoundManager::PlayBGM(std::string_view bundleName, std::string const& key)
{
    if (key.empty())
        return;
    PlayBGM(LoadBundleCached(m_DicOfBGM, bundleName, m_BGMRootPath, key, kBGM_BUNDLE_EXTENSION));
}

// The clip overload that music by key ends in; a null clip leaves the current music alone.
void SoundManager::PlayBGM(Clip const& clip)
{
    engine::AudioSource* source = m_AudioSourceForBGM.Get();
    if (!clip || !source)
        return;
    // Compared by name, not by pointer, so a clip loaded again after Clear still counts as the
    // same music. The source keeps its clip and loop setting and is only told to play.
    if (source->Clip() && source->Clip()->Name() == clip->Name()) {
        source->Play();
        return;
    }
    if (source->Clip())
        source->Stop();
    source->SetClip(clip);
    // New music loops, whatever SetBGMLoopChange left on the source.
    source->SetLoop(true);
    source->Play();
}

// Plays the clip the source still holds, as after PauseBGM; after StopBGM has taken the clip away
// it does nothing.
void SoundManager::PlayBGM()
{
    engine::AudioSource* source = m_AudioSourceForBGM.Get();
    if (source && source->Clip())
        source->Play();
}

// Like PlayBGM, but leaves the music untouched when the same clip is already playing. The load
// made for the comparison is not wasted, since PlayBGM then finds the key in the cache.
void SoundManager::CheckPlayBGM(std::string const& key)
{
    engine::AudioSource* source = m_AudioSourceForBGM.Get();
    if (key.empty() || !source)
        return;
    if (source->IsPlaying() && source->Clip()) {
        Clip const clip = LoadCached(m_DicOfBGM, m_BGMRootPath, key);
        if (clip && clip->Name() == source->Clip()->Name())
            return;
    }
    PlayBGM(key);
}

void SoundManager::CheckPlayBGM(std::string_view bundleName, std::string const& name)
{
    engine::AudioSource* source = m_AudioSourceForBGM.Get();
    if (name.empty() || !source)
        return;
    if (source->IsPlaying() && source->Clip()) {
        Clip const clip = LoadBundleCached(m_DicOfBGM, bundleName, m_BGMRootPath, name, kBGM_BUNDLE_EXTENSION);
        if (clip && clip->Name() == source->Clip()->Name())
            return;
    }
    PlayBGM(bundleName, name);
}

void SoundManager::StopBGM()
{
    engine::AudioSource* source = m_AudioSourceForBGM.Get();
    if (source && source->IsPlaying()) {
        source->Stop();
        // Without its clip the source has nothing for PlayBGM() to take up, and the next music by
        // key is set up afresh.
        source->SetClip(nullptr);
    }
}

void SoundManager::PauseBGM()
{
    if (engine::AudioSource* source = m_AudioSourceForBGM.Get())
        source->Pause();
}

void SoundManager::SetBGMLoopChange()
{
    if (engine::AudioSource* source = m_AudioSourceForBGM.Get())
        source->SetLoop(!source->Loop());
}

void SoundManager::PlayEffect(std::string const& key, float volume)
{
    if (key.empty())
        return;
    PlayEffect(LoadCached(m_DicOfEffect, m_EffectRootPath, key), volume);
}

void SoundManager::PlayEffect(std::string_view bundleName, std::string const& key, float volume)
{
    if (key.empty())
        return;
    PlayEffect(LoadBundleCached(m_DicOfEffect, bundleName, m_EffectRootPath, key, kEFFECT_BUNDLE_EXTENSION), volume);
}

// A source at volume 0 counts as muted. This is tested before the volume is changed, so a call
// with a volume of its own cannot break the mute.
void SoundManager::PlayEffect(Clip const& clip, float volume)
{
    engine::AudioSource* source = m_AudioSourceForEffect.Get();
    if (!clip || !source || source->Volume() <= 0)
        return;
    // 1 means the source's present volume: with 0.4 from SetEffectVolume, the effect plays at 0.4.
    // Another value replaces it and stays on the source.
    if (volume != 1)
        source->SetVolume(volume);
    // The one-shot is given its clip directly; the source holds it too because ResumeEffect asks
    // for one.
    source->SetClip(clip);
    source->PlayOneShot(clip);
}

void SoundManager::StopEffect()
{
    if (engine::AudioSource* source = m_AudioSourceForEffect.Get())
        source->Stop();
}

// An idle source loses its clip, so that a following ResumeEffect does not wake an effect that had
// already ended.
void SoundManager::PauseEffect()
{
    engine::AudioSource* source = m_AudioSourceForEffect.Get();
    if (!source)
        return;
    if (source->IsPlaying())
        source->Pause();
    else
        source->SetClip(nullptr);
}

void SoundManager::ResumeEffect()
{
    engine::AudioSource* source = m_AudioSourceForEffect.Get();
    if (source && source->Clip())
        source->UnPause();
}

void SoundManager::PlayStoryEffect(std::string const& key, float volume)
{
    if (key.empty())
        return;
    PlayStoryEffect(LoadCached(m_DicOfEffect, std::string(), key), volume);
}

void SoundManager::PlayStoryEffect(std::string_view bundleName, std::string const& key, float volume)
{
    if (key.empty())
        return;
    PlayStoryEffect(LoadBundleCached(m_DicOfEffect, bundleName, m_EffectRootPath, key, kEFFECT_BUNDLE_EXTENSION), volume);
}

// Follows the mute and volume rules of PlayEffect, but plays the source's own clip instead of a
// one-shot.
void SoundManager::PlayStoryEffect(Clip const& clip, float volume)
{
    engine::AudioSource* source = m_AudioSourceForStoryEffect.Get();
    if (!clip || !source || source->Volume() <= 0)
        return;
    if (volume != 1)
        source->SetVolume(volume);
    source->SetClip(clip);
    source->Play();
}

void SoundManager::StopStoryEffect()
{
    if (engine::AudioSource* source = m_AudioSourceForStoryEffect.Get())
        source->Stop();
}

void SoundManager::SetStoryEffectVolume(float vol)
{
    if (engine::AudioSource* source = m_AudioSourceForStoryEffect.Get())
        source->SetVolume(vol);
}

// The load is passed as a function, so PlayVoiceFrom can skip it when no source can speak. It runs
// within this call, which is why capturing by reference is enough.
float SoundManager::PlayVoice(std::string const& fileName, bool isCanOverlap)
{
    return PlayVoiceFrom(
        [&] {
            auto& runtime = engine::Runtime::Current();
            return runtime.Audio().LoadClip(runtime.GetResources(), m_VoiceRootPath + fileName);
        },
        isCanOverlap);
}

float SoundManager::PlayVoice(std::string_view bundleName, std::string const& fileName, std::string_view extension, bool isCanOverlap)
{
    return PlayVoiceFrom([&] { return LoadBundleClip(bundleName, m_VoiceRootPath + fileName, extension); }, isCanOverlap);
}

// Returns the length of the clip, or 0 when nothing is played. Without overlap the other voices
// are stopped first, and they stay stopped even if the new clip then fails to load.
float SoundManager::PlayVoiceFrom(std::function<Clip()> const& load, bool isCanOverlap)
{
    if (m_DicOfAudioSourceForVoice.empty())
        return 0;
    if (!isCanOverlap)
        for (auto const& [name, voice] : m_DicOfAudioSourceForVoice)
            if (engine::AudioSource* source = voice.Get())
                source->Stop();
    engine::AudioSource* source = GetEmptyVoiceAudioSource();
    if (!source || source->Volume() <= 0)
        return 0;
    // Loaded last, since voices are not cached and a muted source would waste the work.
    Clip const clip = load();
    if (!clip)
        return 0;
    source->SetClip(clip);
    source->PlayOneShot(clip);
    return static_cast<float>(clip->Length());
}

// Takes the last registered source that is idle: of A, B and C with C busy, B. When all are busy A
// is reused; the result is null if no source is registered or A's object is gone.
engine::AudioSource* SoundManager::GetEmptyVoiceAudioSource() const
{
    for (auto it = m_DicOfAudioSourceForVoice.rbegin(); it != m_DicOfAudioSourceForVoice.rend(); ++it)
        if (engine::AudioSource* source = it->second.Get(); source && !source->IsPlaying())
            return source;
    return m_DicOfAudioSourceForVoice.empty() ? nullptr : m_DicOfAudioSourceForVoice.front().second.Get();
}

void SoundManager::StopVoice()
{
    for (auto const& [name, voice] : m_DicOfAudioSourceForVoice)
        if (engine::AudioSource* source = voice.Get()) {
            source->Stop();
            // Drops the clip as well, so a stopped voice is not held by its source.
            source->SetClip(nullptr);
        }
}

void SoundManager::PauseVoice()
{
    for (auto const& [name, voice] : m_DicOfAudioSourceForVoice)
        if (engine::AudioSource* source = voice.Get())
            source->Pause();
}

void SoundManager::ResumeVoice()
{
    for (auto const& [name, voice] : m_DicOfAudioSourceForVoice)
        if (engine::AudioSource* source = voice.Get())
            source->UnPause();
}

bool SoundManager::IsPlayVoice() const
{
    for (auto const& [name, voice] : m_DicOfAudioSourceForVoice)
        if (engine::AudioSource const* source = voice.Get(); source && source->IsPlaying())
            return true;
    return false;
}

void SoundManager::SetVoiceVolume(float vol)
{
    for (auto const& [name, voice] : m_DicOfAudioSourceForVoice)
        if (engine::AudioSource* source = voice.Get())
            source->SetVolume(vol);
}

// An empty name addresses all voice sources, which ResetPitch relies on.
void SoundManager::SetVoicePitch(float pitch, std::string_view voiceAudioName)
{
    for (auto const& [name, voice] : m_DicOfAudioSourceForVoice)
        if (engine::AudioSource* source = voice.Get(); source && (voiceAudioName.empty() || name == voiceAudioName))
            source->SetPitch(pitch);
}

void SoundManager::SetEffectPitch(float pitch)
{
    if (engine::AudioSource* source = m_AudioSourceForEffect.Get())
        source->SetPitch(pitch);
}

void SoundManager::SetStoryEffectPitch(float pitch)
{
    if (engine::AudioSource* source = m_AudioSourceForStoryEffect.Get())
        source->SetPitch(pitch);
}

void SoundManager::SetBGMPitch(float pitch)
{
    if (engine::AudioSource* source = m_AudioSourceForBGM.Get())
        source->SetPitch(pitch);
}

void SoundManager::ResetPitch()
{
    SetEffectPitch(1);
    SetStoryEffectPitch(1);
    SetBGMPitch(1);
    SetVoicePitch(1, {});
}

void SoundManager::AudioReset()
{
    engine::AudioSource* music = m_AudioSourceForBGM.Get();
    // Read before pausing and written back after it, so the place in the music holds whatever the
    // pause does to it.
    double const position = music ? music->Time() : 0;
    // Our mixer keeps one output for the whole run, so there is nothing to re-open: what plays is halted
    // (the music held where it was, for the next play to continue) and the effects end.
    if (music) {
        music->Pause();
        music->SetTime(position);
    }
    StopEffect();
}

// Losing focus pauses the music. On return AudioReset must come first, because it pauses the music
// that PlayBGM then continues from the same place.
void SoundManager::OnApplicationFocusEvent(bool hasFocus)
{
    if (!hasFocus) {
        PauseBGM();
        return;
    }
    AudioReset();
    PlayBGM();
}

void SoundManager::SetBGMVolume(float vol)
{
    // Remembered even when no music source has been found yet.
    m_BGMVolume = vol;
    if (engine::AudioSource* source = m_AudioSourceForBGM.Get())
        source->SetVolume(vol);
}

void SoundManager::SetEffectVolume(float vol)
{
    DeveloperMode const* developer = DeveloperMode::Instance();
    // The developer mute forces 0, which PlayEffect treats as muted and so skips the sound.
    if (developer && developer->IsDevelopMode(DeveloperModeFlags::MuteEffect))
        vol = 0;
    if (engine::AudioSource* source = m_AudioSourceForEffect.Get())
        source->SetVolume(vol);
}

// Without a source the answer is 0, the same as for a muted one.
float SoundManager::GetEffectVolume() const
{
    engine::AudioSource const* source = m_AudioSourceForEffect.Get();
    return source ? source->Volume() : 0;
}

// Stops these sources before the caches let go of their clips. The sources stay registered, so
// later plays only have to load again.
void SoundManager::Clear()
{
    if (engine::AudioSource* source = m_AudioSourceForBGM.Get())
        source->Stop();
    StopEffect();
    for (auto const& [name, voice] : m_DicOfAudioSourceForVoice)
        if (engine::AudioSource* source = voice.Get())
            source->Stop();
    m_DicOfBGM.clear();
    m_DicOfEffect.clear();
    // Decodes still running finish, but their callbacks find no entry and the results are dropped.
    m_PendingClips.clear();
}

void SoundManager::DisposeObject()
{
    m_DicOfBGM.clear();
    m_DicOfEffect.clear();
    m_PendingClips.clear();
    // The base goes last, after this class has let go of its own clips and jobs.
    SingletonGameObject<SoundManager>::DisposeObject();
}

}
