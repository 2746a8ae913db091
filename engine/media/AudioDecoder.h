#pragma once

#include "engine/media/AudioClip.h"

#include <cstddef>
#include <filesystem>
#include <span>
#include <memory>
#include <string>

namespace engine {

struct AudioDecodeResult {
    std::shared_ptr<AudioClip const> clip; // null on failure
    std::string error;                     // why, for the log
};

// Decodes a whole sound file (any container and codec FFmpeg reads: ogg, wav, mp3, m4a ...) into a clip in
// the mixer's format. The clip is named after the file without its extension.
class AudioDecoder {
public:
    static AudioDecodeResult DecodeFile(std::filesystem::path const& path);
    // The same for a sound file held in memory (an entry of a content pack), named as given. The bytes are
    // only read during the call.
    static AudioDecodeResult DecodeMemory(std::string name, std::span<std::byte const> bytes);
};

}
