#include "engine/render/SdlRenderer.h"

#include "engine/core/Log.h"
#include "engine/render/Texture.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Uploads survive a few seconds of disuse, so a screen shown again soon does not upload again.
constexpr std::uint64_t kUNUSED_FRAMES_BEFORE_RELEASE = 300;

Uint8 ToByte(float channel)
{
    return static_cast<Uint8>(std::lround(std::clamp(channel, 0.f, 1.f) * 255.f));
}

}

SdlRenderer::SdlRenderer(SDL_Renderer* renderer)
    : m_Renderer(renderer)
{
}

SdlRenderer::~SdlRenderer()
{
    for (auto& [id, upload] : m_Uploads)
        SDL_DestroyTexture(upload.texture);
}

void SdlRenderer::BeginFrame(Vec2 screenSize)
{
    ++m_Frame;
    m_ScreenHeight = screenSize.y;
    if (m_Viewport.w <= 0 || m_Viewport.h <= 0)
        m_Viewport = { 0, 0, static_cast<int>(screenSize.x), static_cast<int>(screenSize.y) };
    SDL_RenderSetViewport(m_Renderer, nullptr);
    SDL_RenderSetClipRect(m_Renderer, nullptr);
    SDL_SetRenderDrawColor(m_Renderer, 0, 0, 0, 255);
    SDL_RenderClear(m_Renderer);
    SDL_RenderSetViewport(m_Renderer, &m_Viewport);
    SDL_SetRenderDrawBlendMode(m_Renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(m_Renderer, m_ClearColor.r, m_ClearColor.g, m_ClearColor.b, m_ClearColor.a);
    SDL_Rect const area { 0, 0, m_Viewport.w, m_Viewport.h };
    SDL_RenderFillRect(m_Renderer, &area);
    SDL_SetRenderDrawBlendMode(m_Renderer, SDL_BLENDMODE_BLEND);
}

void SdlRenderer::SetClip(std::optional<Rect> clip)
{
    if (!clip) {
        SDL_RenderSetClipRect(m_Renderer, nullptr);
        return;
    }
    int const left = static_cast<int>(std::floor(clip->x));
    int const right = static_cast<int>(std::ceil(clip->x + clip->width));
    int const top = static_cast<int>(std::floor(m_ScreenHeight - (clip->y + clip->height)));
    int const bottom = static_cast<int>(std::ceil(m_ScreenHeight - clip->y));
    // SDL treats an empty clip rectangle as "no clipping"; a mask of no area must hide everything instead.
    SDL_Rect const rect { left, top, std::max(right - left, 0), std::max(bottom - top, 0) };
    if (rect.w == 0 || rect.h == 0) {
        SDL_Rect const outside { -2, -2, 1, 1 };
        SDL_RenderSetClipRect(m_Renderer, &outside);
        return;
    }
    SDL_RenderSetClipRect(m_Renderer, &rect);
}

SDL_Texture* SdlRenderer::Prepare(Texture const& texture)
{
    Upload& upload = m_Uploads[texture.Id()];
    upload.lastUsedFrame = m_Frame;
    if (upload.texture && upload.version == texture.Version())
        return upload.texture;

    int width = 0;
    int height = 0;
    if (upload.texture)
        SDL_QueryTexture(upload.texture, nullptr, nullptr, &width, &height);
    if (!upload.texture || width != texture.Width() || height != texture.Height()) {
        if (upload.texture)
            SDL_DestroyTexture(upload.texture);
        upload.texture = SDL_CreateTexture(m_Renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, texture.Width(), texture.Height());
        if (!upload.texture) {
            Log::Error("SDL_CreateTexture failed: ", SDL_GetError());
            m_Uploads.erase(texture.Id());
            return nullptr;
        }
        SDL_SetTextureBlendMode(upload.texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(upload.texture, SDL_ScaleModeLinear);
    }
    SDL_UpdateTexture(upload.texture, nullptr, texture.Pixels().data(), texture.Width() * 4);
    upload.version = texture.Version();
    return upload.texture;
}

void SdlRenderer::DrawGeometry(Texture const* texture, std::span<UIVertex const> vertices, std::span<int const> indices)
{
    if (vertices.empty() || indices.empty())
        return;
    SDL_Texture* sdlTexture = nullptr;
    if (texture) {
        if (texture->Width() <= 0 || texture->Height() <= 0)
            return;
        sdlTexture = Prepare(*texture);
        if (!sdlTexture)
            return;
    }
    m_Scratch.resize(vertices.size());
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        UIVertex const& v = vertices[i];
        m_Scratch[i] = SDL_Vertex { SDL_FPoint { v.position.x, m_ScreenHeight - v.position.y },
            SDL_Color { ToByte(v.color.r), ToByte(v.color.g), ToByte(v.color.b), ToByte(v.color.a) }, SDL_FPoint { v.uv.x, v.uv.y } };
    }
    SDL_RenderGeometry(m_Renderer, sdlTexture, m_Scratch.data(), static_cast<int>(m_Scratch.size()), indices.data(), static_cast<int>(indices.size()));
}

void SdlRenderer::EndFrame()
{
    SDL_RenderSetClipRect(m_Renderer, nullptr);
    std::erase_if(m_Uploads, [this](auto& entry) {
        if (m_Frame - entry.second.lastUsedFrame <= kUNUSED_FRAMES_BEFORE_RELEASE)
            return false;
        SDL_DestroyTexture(entry.second.texture);
        return true;
    });
}

}
