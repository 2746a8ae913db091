#include "game/video/VideoRenderTexture.h"

#include <algorithm>

VideoRenderTexture::VideoRenderTexture(int width, int height)
    : m_Width(std::max(0, width))
    , m_Height(std::max(0, height))
    , m_Pixels(static_cast<std::size_t>(m_Width) * static_cast<std::size_t>(m_Height) * 4, 0)
{
}

void VideoRenderTexture::Clear()
{
    std::fill(m_Pixels.begin(), m_Pixels.end(), std::uint8_t { 0 });
    ++m_Version;
}

void VideoRenderTexture::Present(engine::VideoFrame const& frame)
{
    std::size_t const bytes = static_cast<std::size_t>(frame.width) * static_cast<std::size_t>(frame.height) * 4;
    if (frame.width <= 0 || frame.height <= 0 || frame.rgba.size() < bytes)
        return;
    m_Width = frame.width;
    m_Height = frame.height;
    m_Pixels.assign(frame.rgba.begin(), frame.rgba.begin() + static_cast<std::ptrdiff_t>(bytes));
    ++m_Version;
}
