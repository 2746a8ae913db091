#pragma once

#include "engine/media/VideoFrame.h"

#include <cstdint>
#include <vector>

// The picture a video layer shows: the player's newest frame, copied in when it changes. The video layer
// owns it; the player manager only draws into it. Cleared to transparent black so that a reused target
// never shows the previous clip's last picture.
class VideoRenderTexture {
public:
    VideoRenderTexture(int width, int height);

    int Width() const { return m_Width; }
    int Height() const { return m_Height; }
    std::vector<std::uint8_t> const& Pixels() const { return m_Pixels; }
    // Moves whenever the pixels do, so the picture is uploaded only when there is something new.
    std::uint64_t Version() const { return m_Version; }

    void Clear();
    // Takes the frame's pixels; a frame of another size resizes the target to it.
    void Present(engine::VideoFrame const& frame);

private:
    int m_Width;
    int m_Height;
    std::vector<std::uint8_t> m_Pixels;
    std::uint64_t m_Version { 1 };
};
