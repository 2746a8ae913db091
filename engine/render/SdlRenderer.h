#pragma once

#include "engine/render/Renderer.h"

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

namespace engine {

// Draws through an SDL_Renderer (a window's, or a software one on a surface). World pixels land in the
// viewport, flipped so that y grows upwards; uploads are cached per texture and dropped once a texture has
// gone unused for a while.
class SdlRenderer final : public Renderer {
public:
    explicit SdlRenderer(SDL_Renderer* renderer);
    ~SdlRenderer() override;

    SdlRenderer(SdlRenderer const&) = delete;
    SdlRenderer& operator=(SdlRenderer const&) = delete;

    // The game's screen inside the output, in output pixels with SDL's top-left origin.
    void SetViewport(SDL_Rect viewport) { m_Viewport = viewport; }
    void SetClearColor(SDL_Color color) { m_ClearColor = color; }

    void BeginFrame(Vec2 screenSize) override;
    void SetClip(std::optional<Rect> clip) override;
    void DrawGeometry(Texture const* texture, std::span<UIVertex const> vertices, std::span<int const> indices) override;
    void EndFrame() override;

    std::size_t UploadedTextureCount() const { return m_Uploads.size(); }

private:
    struct Upload {
        SDL_Texture* texture { nullptr };
        std::uint32_t version { 0 };
        std::uint64_t lastUsedFrame { 0 };
        bool yuv { false };
        // The texture while it lives, when it is shared.
        std::weak_ptr<Texture const> owner;
    };

    // Whether YUV pictures go up as they are; a software renderer takes their RGBA form instead.
    bool TakesYuv();

    SDL_Texture* Prepare(Texture const& texture);
    // Draws an axis-aligned quad of one colour with a blit or a fill; false when it is not such a quad.
    bool DrawQuadFast(Texture const* texture, SDL_Texture* sdlTexture, UIVertex const* v, int const* indices);

    SDL_Renderer* m_Renderer;
    SDL_Rect m_Viewport { 0, 0, 0, 0 };
    // The screen gets a dark neutral under the UI and the bars around it stay black, so a wrong viewport
    // shows at a glance.
    SDL_Color m_ClearColor { 24, 24, 28, 255 };
    float m_ScreenHeight { 0 };
    std::uint64_t m_Frame { 0 };
    std::unordered_map<std::uint64_t, Upload> m_Uploads;
    std::optional<bool> m_TakesYuv;
    std::vector<SDL_Vertex> m_Scratch;
};

}
