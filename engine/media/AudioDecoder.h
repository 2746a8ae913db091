#pragma once

#include "engine/media/AudioClip.h"

#include <filesystem>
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
};

}
