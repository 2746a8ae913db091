#pragma once

#include "engine/media/VideoFrame.h"
#include "engine/render/Texture.h"

#include <cstdint>
#include <memory>
#include <vector>

// The picture a video layer shows: a texture that a raw image draws, holding the player's newest frame
// (YUV planes as decoded, or RGBA), copied in when it changes. The video layer owns it; the player manager only draws into it. Cleared to
// transparent black so that a reused target never shows the previous clip's last picture; a clear target
// holds no pixels, so the layer's two targets cost nothing until a clip plays.
class VideoRenderTexture {
public:
    VideoRenderTexture(int width, int height);

    // For RawImage::SetTexture; its version moves with every new picture, so it is uploaded only then.
    std::shared_ptr<engine::Texture> const& Texture() const { return m_Texture; }
    int Width() const { return m_Texture->Width(); }
    int Height() const { return m_Texture->Height(); }
    // RGBA, converted from a YUV picture on demand.
    std::vector<std::uint8_t> const& Pixels() const { return m_Texture->Pixels(); }
    std::uint64_t Version() const { return m_Texture->Version(); }

    void Clear();
    // Takes the frame's pixels; a frame of another size resizes the target to it.
    void Present(engine::VideoFrame const& frame);

private:
    std::shared_ptr<engine::Texture> m_Texture;
};
