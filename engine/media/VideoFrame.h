#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace engine {

// One decoded picture. Decoders hand pictures over as the codec made them, planar YUV 4:2:0 (the window
// draws those planes as they are); RGBA pictures are for the rest (scripted players, formats with no
// planar form). Rows have no padding, top row first.
struct VideoFrame {
    enum class kFORMAT { Rgba, Yuv420 };

    int width { 0 };
    int height { 0 };
    std::vector<std::uint8_t> rgba; // Rgba: width x height x 4 bytes
    double time { 0 };       // presentation time on the player's running clock, seconds
    std::int64_t index { 0 }; // frame number within the clip
    kFORMAT format { kFORMAT::Rgba };
    std::array<std::vector<std::uint8_t>, 3> planes {}; // Yuv420: Y (width x height), U and V (half size, rounded up)

    static int ChromaWidth(int width) { return (width + 1) / 2; }
    static int ChromaHeight(int height) { return (height + 1) / 2; }
};

}
