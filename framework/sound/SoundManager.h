#pragma once

#include "framework/object/SingletonGameObject.h"

#include "engine/core/EnumNames.h"
#include "engine/core/Object.h"
#include "engine/media/AudioSource.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {
class AudioClip;
}

namespace Varnock {

// Music on one looping source and effects as overlapping one-shots on another. Clips are named by key
// (the clip identifiers' member names) under a root path and cached by key, misses included, until Clear.
class SoundManager : public SingletonGameObject<SoundManager> {
public:
    using Clip = std::shared_ptr<engine::AudioClip const>;

    void Initialization();
    // The audio source of the object carrying the tag becomes the music or the effect source.
    template<engine::NamedEnum E>
    void SetAudioSourceForBGMTag(E tag) { SetAudioSourceForBGMTag(engine::EnumName(tag)); }
    template<engine::NamedEnum E>
    void SetAudioSourceForEffectTag(E tag) { SetAudioSourceForEffectTag(engine::EnumName(tag)); }
    void SetAudioSourceForBGMTag(std::string_view tag);
    void SetAudioSourceForEffectTag(std::string_view tag);
    template<engine::NamedEnum E>
    void SetAudioSourceForStoryEffectTag(E tag) { SetAudioSourceForStoryEffectTag(engine::EnumName(tag)); }
    void SetAudioSourceForStoryEffectTag(std::string_view tag);
    // Adds the tagged source to the voices under the tag's name, unless the name is there or no source is.
    template<engine::NamedEnum E>
    void SetAudioSourceForVoiceTag(E tag) { SetAudioSourceForVoiceTag(engine::EnumName(tag)); }
    void SetAudioSourceForVoiceTag(std::string_view tag);
    void SetVoiceRootPath(std::string path) { m_VoiceRootPath = std::move(path); }
    void SetBGMRootPath(std::string path) { m_BGMRootPath = std::move(path); }
    void SetEffectRootPath(std::string path) { m_EffectRootPath = std::move(path); }

    std::string m_BGMRootPath;
    std::string m_EffectRootPath;
    std::string m_VoiceRootPath;

    template<engine::NamedEnum E>
    void PlayBGM(E key) { PlayBGM(std::string(engine::EnumName(key))); }
    void PlayBGM(std::string const& key);
    void PlayBGM(Clip const& clip);
    // Music from a content bundle: root + key + ".ogg" in the bundle, cached under the key like the rest.
    template<engine::NamedEnum E>
    void PlayBGM(E bundleName, std::string const& key) { PlayBGM(engine::EnumName(bundleName), key); }
    void PlayBGM(std::string_view bundleName, std::string const& key);
    void PlayBGM();
    // Enters the music unless it already plays; a paused clip of the key continues.
    template<engine::NamedEnum E>
    void CheckPlayBGM(E key) { CheckPlayBGM(std::string(engine::EnumName(key))); }
    void CheckPlayBGM(std::string const& key);
    template<engine::NamedEnum E>
    void CheckPlayBGM(E bundleName, std::string const& name) { CheckPlayBGM(engine::EnumName(bundleName), name); }
    void CheckPlayBGM(std::string_view bundleName, std::string const& name);
    void StopBGM();
    void PauseBGM();
    void ResumeBGM() { PlayBGM(); }
    void SetBGMLoopChange();

    template<engine::NamedEnum E>
    void PlayEffect(E key, float volume) { PlayEffect(std::string(engine::EnumName(key)), volume); }
    void PlayEffect(std::string const& key, float volume);
    void PlayEffect(Clip const& clip, float volume);
    // An effect from a content bundle: root + key + ".wav" in the bundle, sharing the effect cache, so a
    // key loaded once from either place is the one both play.
    void PlayEffect(std::string_view bundleName, std::string const& key, float volume);
    template<engine::NamedEnum B, engine::NamedEnum E>
    void PlayEffect(B bundleName, E key, float volume) { PlayEffect(engine::EnumName(bundleName), std::string(engine::EnumName(key)), volume); }
    template<engine::NamedEnum B>
    void PlayEffect(B bundleName, std::string const& key, float volume) { PlayEffect(engine::EnumName(bundleName), key, volume); }
    void StopEffect();
    // Pauses a playing effect source, else takes its clip off.
    void PauseEffect();
    void ResumeEffect();

    // A clip of the resources at the key itself (no root), on the story-effect source (not a one-shot).
    void PlayStoryEffect(std::string const& key, float volume);
    void PlayStoryEffect(Clip const& clip, float volume);
    // From a content bundle, loaded like a bundle effect.
    void PlayStoryEffect(std::string_view bundleName, std::string const& key, float volume);
    template<engine::NamedEnum B>
    void PlayStoryEffect(B bundleName, std::string const& key, float volume) { PlayStoryEffect(engine::EnumName(bundleName), key, volume); }
    void StopStoryEffect();
    void SetStoryEffectVolume(float vol);

    // Plays a voice clip of the resources (voice root + name, not cached) as a one-shot on a free voice
    // source, after stopping the others unless voices may overlap; the clip's length in seconds, or 0 when
    // nothing plays.
    float PlayVoice(std::string const& fileName, bool isCanOverlap);
    // The same with the clip from a content bundle: voice root + name + extension.
    template<engine::NamedEnum B>
    float PlayVoice(B bundleName, std::string const& fileName, std::string_view extension, bool isCanOverlap)
    {
        return PlayVoice(engine::EnumName(bundleName), fileName, extension, isCanOverlap);
    }
    float PlayVoice(std::string_view bundleName, std::string const& fileName, std::string_view extension, bool isCanOverlap);
    // The last voice source, in the order added, that is not playing; the first when all play.
    engine::AudioSource* GetEmptyVoiceAudioSource() const;
    void StopVoice();
    void PauseVoice();
    void ResumeVoice();
    bool IsPlayVoice() const;
    void SetVoiceVolume(float vol);
    // The named voice source's pitch, or every voice's when the name is empty.
    void SetVoicePitch(float pitch, std::string_view voiceAudioName);

    // Halts the audio keeping the music's place: the music is held at its position, the effects stop.
    void AudioReset();
    // Focus lost pauses the music; focus regained resets the audio and plays the music again.
    void OnApplicationFocusEvent(bool hasFocus);

    void SetBGMVolume(float vol);
    // Silent while the developer mute is set.
    void SetEffectVolume(float vol);
    float GetBGMVolume() const { return m_BGMVolume; }
    void SetEffectPitch(float pitch);
    void SetStoryEffectPitch(float pitch);
    void SetBGMPitch(float pitch);
    // Pitch 1 on the music, effect and story-effect sources and on every voice.
    void ResetPitch();
    float GetEffectVolume() const;

    engine::AudioSource* AudioSourceForBGM() const { return m_AudioSourceForBGM.Get(); }
    engine::AudioSource* AudioSourceForEffect() const { return m_AudioSourceForEffect.Get(); }

    // Decodes the clip of key off the main thread, unless it is cached or under way already, so that the
    // frame that first plays it finds it decoded; a play that asks for it meanwhile waits for that decode
    // instead of decoding it a second time. Nothing is cached when the manager is gone or cleared by then.
    template<engine::NamedEnum E>
    void PreloadBGM(E key) { PreloadClip(true, std::string(engine::EnumName(key))); }
    template<engine::NamedEnum E>
    void PreloadEffect(E key) { PreloadClip(false, std::string(engine::EnumName(key))); }
    void PreloadClip(bool isBGM, std::string const& key);

    // The restart: music and effects stop and both caches empty (decodes under way are dropped); the music
    // source keeps its clip.
    void Clear();
    void DisposeObject() override;

private:
    struct PendingClip;
    static void Decode(PendingClip& job);
    static Clip Finish(PendingClip& job);
    Clip LoadCached(std::map<std::string, Clip>& cache, std::string const& root, std::string const& key);
    Clip LoadBundleCached(std::map<std::string, Clip>& cache, std::string_view bundleName, std::string const& root, std::string const& key,
        std::string_view extension);
    static Clip LoadBundleClip(std::string_view bundleName, std::string const& path, std::string_view extension);
    // The voice steps of PlayVoice, with the clip loaded by load once a source is free.
    float PlayVoiceFrom(std::function<Clip()> const& load, bool isCanOverlap);

    std::map<std::string, Clip> m_DicOfBGM;
    std::map<std::string, Clip> m_DicOfEffect;
    // Preloads under way by path (root + key).
    std::map<std::string, std::shared_ptr<PendingClip>> m_PendingClips;
    engine::Ref<engine::AudioSource> m_AudioSourceForBGM;
    engine::Ref<engine::AudioSource> m_AudioSourceForEffect;
    engine::Ref<engine::AudioSource> m_AudioSourceForStoryEffect;
    // Tag name to voice source, in the order added.
    std::vector<std::pair<std::string, engine::Ref<engine::AudioSource>>> m_DicOfAudioSourceForVoice;
    float m_BGMVolume { 1 };
};

}
