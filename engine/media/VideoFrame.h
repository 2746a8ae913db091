#pragma once

#include <cstdint>
#include <vector>

namespace engine {

// One decoded picture, 8-bit RGBA rows without padding, top row first.
struct VideoFrame {
    int width { 0 };
    int height { 0 };
    std::vector<std::uint8_t> rgba;
    double time { 0 };       // presentation time on the player's running clock, seconds
    std::int64_t index { 0 }; // frame number within the clip
};

}
