/*
 * Copies video frames into one shared texture, which stays the same object while its content
 * changes. Present picks the branch by pixel format and checks the size and the buffers first; a
 * frame that fails leaves the previous picture in place.
 */
#include "game/video/VideoRenderTexture.h"

#include <algorithm>

VideoRenderTexture::VideoRenderTexture(int width, int height)
    : m_Texture(std::make_shared<engine::Texture>(0, 0, std::vector<std::uint8_t> {}))
{
    // A negative size counts as 0.
    m_Texture->Clear(std::max(0, width), std::max(0, height));
}

void VideoRenderTexture::Clear()
{
    m_Texture->Clear(Width(), Height());
}

void VideoRenderTexture::Present(engine::VideoFrame const& frame)
{
    if (frame.format == engine::VideoFrame::kFORMAT::Yuv420) {
        // A negative width becomes a huge number here, so the sign test comes before the buffer
        // comparisons below.
        auto const lumaBytes = static_cast<std::size_t>(frame.width) * static_cast<std::size_t>(frame.height);
        auto const chromaBytes = static_cast<std::size_t>(engine::VideoFrame::ChromaWidth(frame.width))
            * static_cast<std::size_t>(engine::VideoFrame::ChromaHeight(frame.height));
        if (frame.width <= 0 || frame.height <= 0 || frame.planes[0].size() < lumaBytes || frame.planes[1].size() < chromaBytes
            || frame.planes[2].size() < chromaBytes)
            return;
        m_Texture->ReplaceYuv(frame.width, frame.height, frame.planes);
        return;
    }
    // Four bytes a pixel: 640 by 360 needs 921,600. Bytes beyond that are not copied.
    std::size_t const bytes = static_cast<std::size_t>(frame.width) * static_cast<std::size_t>(frame.height) * 4;
    if (frame.width <= 0 || frame.height <= 0 || frame.rgba.size() < bytes)
        return;
    m_Texture->Replace(frame.width, frame.height,
        std::vector<std::uint8_t>(frame.rgba.begin(), frame.rgba.begin() + static_cast<std::ptrdiff_t>(bytes)));
}
