#pragma once

#include "engine/render/Renderer.h"
#include "engine/render/UIMesh.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace engine {

// A renderer that keeps the draw calls of a frame instead of drawing them, so that a window can tell
// whether the frame it is about to show differs from the one on screen, and skip drawing and presenting
// when it does not. A frame is the same when it has the same screen size and the same draws: texture (by
// its never-reused id and its version, which moves with every new picture, a video frame included), clip,
// vertices and indices. Whatever changes what the screen shows changes one of those, so comparing them
// misses nothing that a redraw would have shown.
class FrameRecorder final : public Renderer {
public:
    void BeginFrame(Vec2 screenSize) override;
    void SetClip(std::optional<Rect> clip) override;
    void DrawGeometry(Texture const* texture, std::span<UIVertex const> vertices, std::span<int const> indices) override;
    void EndFrame() override;

    // Whether the frame recorded last differs from the one recorded before it (the first always does).
    bool Changed() const;
    // Draws the frame recorded last through another renderer, call for call. Its textures are the live
    // ones the frame drew with, so it is replayed in the frame that recorded it.
    void Replay(Renderer& target) const;

    std::size_t DrawCount() const { return Current().draws.size(); }

private:
    struct Draw {
        Texture const* texture { nullptr };
        std::uint64_t textureId { 0 };
        std::uint32_t textureVersion { 0 };
        std::optional<Rect> clip;
        std::size_t firstVertex { 0 };
        std::size_t vertexCount { 0 };
        std::size_t firstIndex { 0 };
        std::size_t indexCount { 0 };
    };
    struct Frame {
        bool recorded { false };
        Vec2 screenSize {};
        std::vector<Draw> draws;
        std::vector<UIVertex> vertices;
        std::vector<int> indices;
    };

    Frame const& Current() const { return m_Frames[m_Current]; }
    Frame const& Previous() const { return m_Frames[1 - m_Current]; }

    Frame m_Frames[2];
    int m_Current { 0 };
    std::optional<Rect> m_Clip;
};

}
