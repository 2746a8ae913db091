#pragma once

#include "engine/media/AudioClip.h"
#include "engine/media/AudioDevice.h"
#include "engine/media/AudioMixer.h"

#include <filesystem>
#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>

namespace engine {

class Resources;

// The game's sound output: one mixer feeding one device, and the clips decoded from the resources. The
// runtime owns it; it starts on the headless device, and the desktop app swaps in the sound card.
class AudioSystem {
public:
    AudioSystem();
    ~AudioSystem();

    AudioSystem(AudioSystem const&) = delete;
    AudioSystem& operator=(AudioSystem const&) = delete;

    AudioMixer& Mixer() { return *m_Mixer; }
    AudioDevice& Device() { return *m_Device; }

    // Replaces the output. When the new device cannot start, the old one stays and false is returned.
    bool SetDevice(std::unique_ptr<AudioDevice> device);

    // Once per frame, before anything plays: moves the headless clock and frees what the mixer released.
    void Update(double seconds);

    // A clip of the resources by path without extension ("Sounds/SFX/CONFIRM"). A file is decoded once for
    // as long as anything holds its clip, so two loads share the samples; the clip goes with its last holder
    // and a later load decodes the file again. Null when no sound file is there or it cannot be decoded (logged).
    std::shared_ptr<AudioClip const> LoadClip(Resources const& resources, std::string_view path);
    // A sound file outside the resources (a downloaded content pack's entry, a test fixture).
    std::shared_ptr<AudioClip const> LoadClipFile(std::filesystem::path const& file);
    // A sound file's bytes (an entry read from a content pack), named as given. Not cached here: the caller
    // keeps what it wants kept. Null when the bytes are no sound (logged).
    static std::shared_ptr<AudioClip const> LoadClipBytes(std::string name, std::span<std::byte const> bytes);

    // The sound file extensions tried, in this order, for a resource path.
    static constexpr char const* kCLIP_EXTENSIONS[] = { ".ogg", ".wav", ".mp3", ".m4a", ".flac" };

private:
    std::unique_ptr<AudioMixer> m_Mixer;
    std::unique_ptr<AudioDevice> m_Device;
    // By normal path; not owning, so what no one plays or caches is freed. Spent entries are swept on a miss.
    std::unordered_map<std::string, std::weak_ptr<AudioClip const>> m_Clips;
};

}
