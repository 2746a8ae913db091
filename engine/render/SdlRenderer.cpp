#include "engine/render/SdlRenderer.h"

#include "engine/core/Log.h"
#include "engine/render/Texture.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Uploads survive a few seconds of disuse, so a screen shown again soon does not upload again. An upload
// whose texture lives on without its pixels stays as long as the texture does: uploading it again would
// mean decoding its file in the frame that draws it.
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
    // One clear in the screen's colour, then black over the bars around it, if any: no pixel is filled
    // twice except on the bars.
    SDL_SetRenderDrawColor(m_Renderer, m_ClearColor.r, m_ClearColor.g, m_ClearColor.b, m_ClearColor.a);
    SDL_RenderClear(m_Renderer);
    int outputWidth = 0;
    int outputHeight = 0;
    SDL_GetRendererOutputSize(m_Renderer, &outputWidth, &outputHeight);
    SDL_Rect const bars[4] = {
        { 0, 0, outputWidth, m_Viewport.y },
        { 0, m_Viewport.y + m_Viewport.h, outputWidth, outputHeight - (m_Viewport.y + m_Viewport.h) },
        { 0, m_Viewport.y, m_Viewport.x, m_Viewport.h },
        { m_Viewport.x + m_Viewport.w, m_Viewport.y, outputWidth - (m_Viewport.x + m_Viewport.w), m_Viewport.h },
    };
    SDL_SetRenderDrawBlendMode(m_Renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(m_Renderer, 0, 0, 0, 255);
    for (SDL_Rect const& bar : bars)
        if (bar.w > 0 && bar.h > 0)
            SDL_RenderFillRect(m_Renderer, &bar);
    SDL_RenderSetViewport(m_Renderer, &m_Viewport);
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
    if (upload.owner.expired())
        upload.owner = texture.weak_from_this();
    if (upload.texture && upload.version == texture.Version())
        return upload.texture;

    bool const yuv = texture.Format() == Texture::kFORMAT::Yuv420 && TakesYuv();
    int width = 0;
    int height = 0;
    if (upload.texture)
        SDL_QueryTexture(upload.texture, nullptr, nullptr, &width, &height);
    if (!upload.texture || width != texture.Width() || height != texture.Height() || upload.yuv != yuv) {
        if (upload.texture)
            SDL_DestroyTexture(upload.texture);
        upload.yuv = yuv;
        upload.texture = SDL_CreateTexture(m_Renderer, yuv ? SDL_PIXELFORMAT_IYUV : SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
            texture.Width(), texture.Height());
        if (!upload.texture) {
            Log::Error("SDL_CreateTexture failed: ", SDL_GetError());
            m_Uploads.erase(texture.Id());
            return nullptr;
        }
        SDL_SetTextureBlendMode(upload.texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(upload.texture, SDL_ScaleModeLinear);
    }
    if (yuv) {
        auto const& planes = texture.YuvPlanes();
        int const chromaWidth = (texture.Width() + 1) / 2;
        SDL_UpdateYUVTexture(upload.texture, nullptr, planes[0].data(), texture.Width(), planes[1].data(), chromaWidth, planes[2].data(), chromaWidth);
    } else {
        SDL_UpdateTexture(upload.texture, nullptr, texture.Pixels().data(), texture.Width() * 4);
        // The upload holds the pixels now; an image decoded from a file decodes them again only if
        // something reads them.
        texture.ReleasePixels();
    }
    upload.version = texture.Version();
    return upload.texture;
}

bool SdlRenderer::TakesYuv()
{
    if (!m_TakesYuv) {
        SDL_RendererInfo info {};
        m_TakesYuv = SDL_GetRendererInfo(m_Renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) == 0;
        // The decoder's pictures are BT.601; this is the conversion their RGBA form was made with.
        if (*m_TakesYuv)
            SDL_SetYUVConversionMode(SDL_YUV_CONVERSION_BT601);
    }
    return *m_TakesYuv;
}

void SdlRenderer::DrawGeometry(Texture const* texture, std::span<UIVertex const> vertices, std::span<int const> indices)
{
    if (vertices.empty() || indices.empty())
        return;
    SDL_Texture* sdlTexture = nullptr;
    if (texture) {
        // A transparent texture blends to nothing: no upload, no draw.
        if (texture->Width() <= 0 || texture->Height() <= 0 || texture->IsTransparent())
            return;
        sdlTexture = Prepare(*texture);
        if (!sdlTexture)
            return;
    }
    // Most UI geometry is quads that neither rotate nor shade; the software renderer blits and fills those
    // many times faster than it rasterises triangles.
    if (vertices.size() == 4 && indices.size() == 6 && DrawQuadFast(texture, sdlTexture, vertices.data(), indices.data()))
        return;
    if (vertices.size() % 4 == 0 && indices.size() == vertices.size() / 4 * 6) {
        bool allFast = true;
        std::size_t quad = 0;
        for (; quad < vertices.size() / 4 && allFast; ++quad) {
            int local[6];
            for (int k = 0; k < 6; ++k)
                local[k] = indices[quad * 6 + static_cast<std::size_t>(k)] - static_cast<int>(quad * 4);
            allFast = DrawQuadFast(texture, sdlTexture, vertices.data() + quad * 4, local);
        }
        if (allFast)
            return;
        // Quads already drawn stay; the rest go through geometry.
        std::size_t const firstSlow = quad - 1;
        vertices = vertices.subspan(firstSlow * 4);
        std::vector<int> rest(indices.begin() + static_cast<std::ptrdiff_t>(firstSlow * 6), indices.end());
        for (int& index : rest)
            index -= static_cast<int>(firstSlow * 4);
        m_Scratch.resize(vertices.size());
        for (std::size_t i = 0; i < vertices.size(); ++i) {
            UIVertex const& v = vertices[i];
            m_Scratch[i] = SDL_Vertex { SDL_FPoint { v.position.x, m_ScreenHeight - v.position.y },
                SDL_Color { ToByte(v.color.r), ToByte(v.color.g), ToByte(v.color.b), ToByte(v.color.a) }, SDL_FPoint { v.uv.x, v.uv.y } };
        }
        SDL_RenderGeometry(m_Renderer, sdlTexture, m_Scratch.data(), static_cast<int>(m_Scratch.size()), rest.data(), static_cast<int>(rest.size()));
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

bool SdlRenderer::DrawQuadFast(Texture const* texture, SDL_Texture* sdlTexture, UIVertex const* v, int const* indices)
{
    // The vertex order UIMesh::AddQuad writes: bottom-left, top-left, top-right, bottom-right.
    static constexpr int kQUAD[6] = { 0, 1, 2, 2, 3, 0 };
    for (int k = 0; k < 6; ++k)
        if (indices[k] != kQUAD[k])
            return false;
    if (v[0].position.x != v[1].position.x || v[2].position.x != v[3].position.x || v[0].position.y != v[3].position.y
        || v[1].position.y != v[2].position.y)
        return false;
    if (!(v[0].color == v[1].color && v[0].color == v[2].color && v[0].color == v[3].color))
        return false;
    float const left = v[0].position.x;
    float const right = v[2].position.x;
    float const bottom = v[0].position.y;
    float const top = v[1].position.y;
    if (right == left || top == bottom)
        return true;
    if (right < left || top < bottom)
        return false;
    SDL_FRect const destination { left, m_ScreenHeight - top, right - left, top - bottom };
    Color const c = v[0].color;
    if (!sdlTexture) {
        Uint8 const alpha = ToByte(c.a);
        // An opaque fill needs no blending, and a plain fill is much faster than a blended one.
        SDL_SetRenderDrawBlendMode(m_Renderer, alpha == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(m_Renderer, ToByte(c.r), ToByte(c.g), ToByte(c.b), alpha);
        SDL_RenderFillRectF(m_Renderer, &destination);
        return true;
    }
    if (v[0].uv.x != v[1].uv.x || v[2].uv.x != v[3].uv.x || v[0].uv.y != v[3].uv.y || v[1].uv.y != v[2].uv.y)
        return false;
    float const width = static_cast<float>(texture->Width());
    float const height = static_cast<float>(texture->Height());
    float const u0 = v[0].uv.x * width;
    float const u1 = v[2].uv.x * width;
    float const vTop = v[1].uv.y * height;
    float const vBottom = v[0].uv.y * height;
    // Blits take whole source pixels; anything finer, or mirrored, goes through geometry.
    if (u1 <= u0 || vBottom <= vTop || std::abs(u0 - std::round(u0)) > 1e-3f || std::abs(u1 - std::round(u1)) > 1e-3f
        || std::abs(vTop - std::round(vTop)) > 1e-3f || std::abs(vBottom - std::round(vBottom)) > 1e-3f)
        return false;
    SDL_Rect const source { static_cast<int>(std::lround(u0)), static_cast<int>(std::lround(vTop)), static_cast<int>(std::lround(u1 - u0)),
        static_cast<int>(std::lround(vBottom - vTop)) };
    SDL_SetTextureColorMod(sdlTexture, ToByte(c.r), ToByte(c.g), ToByte(c.b));
    SDL_SetTextureAlphaMod(sdlTexture, ToByte(c.a));
    SDL_RenderCopyF(m_Renderer, sdlTexture, &source, &destination);
    return true;
}

void SdlRenderer::EndFrame()
{
    SDL_RenderSetClipRect(m_Renderer, nullptr);
    std::erase_if(m_Uploads, [this](auto& entry) {
        if (m_Frame - entry.second.lastUsedFrame <= kUNUSED_FRAMES_BEFORE_RELEASE)
            return false;
        if (auto const texture = entry.second.owner.lock(); texture && texture->IsDecodedImage() && !texture->HoldsPixels())
            return false;
        SDL_DestroyTexture(entry.second.texture);
        return true;
    });
}

}
