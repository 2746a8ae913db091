#include "game/video/VideoRenderTexture.h"

#include <algorithm>

namespace {

std::vector<std::uint8_t> Transparent(int width, int height)
{
    return std::vector<std::uint8_t>(static_cast<std::size_t>(std::max(0, width)) * static_cast<std::size_t>(std::max(0, height)) * 4, 0);
}

}

VideoRenderTexture::VideoRenderTexture(int width, int height)
    : m_Texture(std::make_shared<engine::Texture>(std::max(0, width), std::max(0, height), Transparent(width, height)))
{
}

void VideoRenderTexture::Clear()
{
    m_Texture->Replace(Width(), Height(), Transparent(Width(), Height()));
}

void VideoRenderTexture::Present(engine::VideoFrame const& frame)
{
    std::size_t const bytes = static_cast<std::size_t>(frame.width) * static_cast<std::size_t>(frame.height) * 4;
    if (frame.width <= 0 || frame.height <= 0 || frame.rgba.size() < bytes)
        return;
    m_Texture->Replace(frame.width, frame.height,
        std::vector<std::uint8_t>(frame.rgba.begin(), frame.rgba.begin() + static_cast<std::ptrdiff_t>(bytes)));
}
