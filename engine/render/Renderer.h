#pragma once

#include "engine/core/Math.h"

#include <optional>
#include <span>

namespace engine {

class Texture;

// One corner of UI geometry: a position in world pixels (origin bottom-left, y up), a colour that
// multiplies the texture, and texture coordinates (0..1, origin at the texture's top-left).
struct UIVertex {
    Vec2 position;
    Color color;
    Vec2 uv;
};

// Where the UI's geometry ends up: a window, or a surface in memory. World pixels are the game's screen.
class Renderer {
public:
    virtual ~Renderer() = default;

    virtual void BeginFrame(Vec2 screenSize) = 0;
    // Geometry drawn afterwards is cut to this world rectangle (none: the whole screen).
    virtual void SetClip(std::optional<Rect> clip) = 0;
    // Triangles; a null texture draws plain colour.
    virtual void DrawGeometry(Texture const* texture, std::span<UIVertex const> vertices, std::span<int const> indices) = 0;
    virtual void EndFrame() = 0;
};

}
