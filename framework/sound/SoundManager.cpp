#include "framework/sound/SoundManager.h"

#include "framework/util/UtilManager.h"

#include "engine/core/Runtime.h"
#include "engine/media/AudioClip.h"
#include "engine/media/AudioSystem.h"
#include "game/constants/DeveloperMode.h"

namespace Varnock {

void SoundManager::Initialization()
{
    // Clips authored to be at hand from the start would be seeded here; the game ships none, so every
    // clip is loaded on its first play.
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

SoundManager::Clip SoundManager::LoadCached(std::map<std::string, Clip>& cache, std::string const& root, std::string const& key)
{
    if (auto it = cache.find(key); it != cache.end())
        return it->second;
    auto& runtime = engine::Runtime::Current();
    Clip clip = runtime.Audio().LoadClip(runtime.GetResources(), root + key);
    cache.emplace(key, clip);
    return clip;
}

void SoundManager::PlayBGM(std::string const& key)
{
    PlayBGM(LoadCached(m_DicOfBGM, m_BGMRootPath, key));
}

void SoundManager::PlayBGM(Clip const& clip)
{
    engine::AudioSource* source = m_AudioSourceForBGM.Get();
    if (!clip || !source)
        return;
    if (source->Clip() && source->Clip()->Name() == clip->Name()) {
        source->Play();
        return;
    }
    if (source->Clip())
        source->Stop();
    source->SetClip(clip);
    source->SetLoop(true);
    source->Play();
}

void SoundManager::PlayBGM()
{
    engine::AudioSource* source = m_AudioSourceForBGM.Get();
    if (source && source->Clip())
        source->Play();
}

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

void SoundManager::StopBGM()
{
    engine::AudioSource* source = m_AudioSourceForBGM.Get();
    if (source && source->IsPlaying()) {
        source->Stop();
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

void SoundManager::PlayEffect(Clip const& clip, float volume)
{
    engine::AudioSource* source = m_AudioSourceForEffect.Get();
    if (!clip || !source || source->Volume() <= 0)
        return;
    if (volume != 1)
        source->SetVolume(volume);
    source->SetClip(clip);
    source->PlayOneShot(clip);
}

void SoundManager::StopEffect()
{
    if (engine::AudioSource* source = m_AudioSourceForEffect.Get())
        source->Stop();
}

void SoundManager::SetBGMVolume(float vol)
{
    m_BGMVolume = vol;
    if (engine::AudioSource* source = m_AudioSourceForBGM.Get())
        source->SetVolume(vol);
}

void SoundManager::SetEffectVolume(float vol)
{
    DeveloperMode const* developer = DeveloperMode::Instance();
    if (developer && developer->IsDevelopMode(DeveloperModeFlags::MuteEffect))
        vol = 0;
    if (engine::AudioSource* source = m_AudioSourceForEffect.Get())
        source->SetVolume(vol);
}

float SoundManager::GetEffectVolume() const
{
    engine::AudioSource const* source = m_AudioSourceForEffect.Get();
    return source ? source->Volume() : 0;
}

void SoundManager::Clear()
{
    if (engine::AudioSource* source = m_AudioSourceForBGM.Get())
        source->Stop();
    StopEffect();
    m_DicOfBGM.clear();
    m_DicOfEffect.clear();
}

void SoundManager::DisposeObject()
{
    m_DicOfBGM.clear();
    m_DicOfEffect.clear();
    SingletonGameObject<SoundManager>::DisposeObject();
}

}
