/*
 * Runs one mixer on one output device at a time and turns sound files into clips. A device is
 * started on the mixer and stopped before it is replaced or the system goes away. LoadClip finds
 * the file for a resource path and hands it to LoadClipFile, which shares clips still in use
 * through a map of weak pointers.
 */
#include "engine/media/AudioSystem.h"

#include "engine/assets/Resources.h"
#include "engine/core/Log.h"
#include "engine/media/AudioDecoder.h"
#include "engine/platform/headless/NullAudioDevice.h"

extern "C" {
#include <libavutil/log.h>
}

namespace engine {

AudioSystem::AudioSystem()
    : m_Mixer(std::make_unique<AudioMixer>())
    , m_Device(std::make_unique<NullAudioDevice>())
{
    // FFmpeg's notes on recoverable stream quirks would drown the game's log.
    av_log_set_level(AV_LOG_ERROR);
    m_Device->Start(*m_Mixer);
}

AudioSystem::~AudioSystem()
{
    // Stopped while the mixer still exists, as the device was started on it.
    m_Device->Stop();
}

bool AudioSystem::SetDevice(std::unique_ptr<AudioDevice> device)
{
    if (!device)
        return false;
    // The old device stops first, so the two do not run on the mixer together; it is kept until
    // the new one has started, because a failure goes back to it.
    m_Device->Stop();
    if (!device->Start(*m_Mixer)) {
        Log::Warning("Sound output ", device->Name(), " did not start; staying on ", m_Device->Name());
        m_Device->Start(*m_Mixer);
        return false;
    }
    m_Device = std::move(device);
    return true;
}

void AudioSystem::Update(double seconds)
{
    m_Device->Advance(seconds);
    m_Mixer->CollectGarbage();
}

std::shared_ptr<AudioClip const> AudioSystem::LoadClip(Resources const& resources, std::string_view path)
{
    if (!Resources::IsSafePath(path) || path.empty())
        return nullptr;
    // Roots come before extensions: a .flac in the first root wins over an .ogg in the second. The
    // first file found decides, even if it then fails to decode.
    for (auto const& root : resources.Roots()) {
        for (char const* extension : kCLIP_EXTENSIONS) {
            std::filesystem::path candidate = root / std::filesystem::path(std::string(path));
            // Appends instead of replacing, so a name with a dot in it, such as "hit.2", becomes
            // "hit.2.ogg".
            candidate += extension;
            std::error_code error;
            if (std::filesystem::is_regular_file(candidate, error))
                return LoadClipFile(candidate);
        }
    }
    return nullptr;
}

std::shared_ptr<AudioClip const> AudioSystem::LoadClipFile(std::filesystem::path const& file)
{
    // Normalized by text alone: "a/../b.ogg" and "b.ogg" share an entry, while a symbolic link and
    // its target do not.
    std::string const key = file.lexically_normal().string();
    if (auto it = m_Clips.find(key); it != m_Clips.end())
        if (auto clip = it->second.lock())
            return clip;
    std::erase_if(m_Clips, [](auto const& entry) { return entry.second.expired(); });
    AudioDecodeResult result = AudioDecoder::DecodeFile(file);
    if (!result.clip) {
        Log::Warning("Sound not loaded: ", result.error);
        return nullptr;
    }
    // Failures are not remembered, so the next load of that file tries again.
    m_Clips.insert_or_assign(key, result.clip);
    return result.clip;
}

std::shared_ptr<AudioClip const> AudioSystem::LoadClipBytes(std::string name, std::span<std::byte const> bytes)
{
    AudioDecodeResult result = AudioDecoder::DecodeMemory(std::move(name), bytes);
    if (!result.clip)
        Log::Warning("Sound not loaded: ", result.error);
    return result.clip;
}

}
