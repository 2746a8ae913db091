#pragma once

#include "engine/render/Renderer.h"

#include <vector>

namespace engine {

// Geometry a graphic builds in its own rectangle's space before the canvas pass moves it to the screen.
struct UIMesh {
    std::vector<UIVertex> vertices;
    std::vector<int> indices;

    void Clear()
    {
        vertices.clear();
        indices.clear();
    }

    int AddVertex(Vec2 position, Color color, Vec2 uv)
    {
        vertices.push_back({ position, color, uv });
        return static_cast<int>(vertices.size()) - 1;
    }

    void AddTriangle(int a, int b, int c)
    {
        indices.push_back(a);
        indices.push_back(b);
        indices.push_back(c);
    }

    // An axis-aligned quad; uvMin is the texture coordinate at the bottom-left corner, uvMax at the top-right.
    void AddQuad(Vec2 min, Vec2 max, Color color, Vec2 uvMin = { 0, 1 }, Vec2 uvMax = { 1, 0 })
    {
        int const first = AddVertex(min, color, uvMin);
        AddVertex({ min.x, max.y }, color, { uvMin.x, uvMax.y });
        AddVertex(max, color, uvMax);
        AddVertex({ max.x, min.y }, color, { uvMax.x, uvMin.y });
        AddTriangle(first, first + 1, first + 2);
        AddTriangle(first + 2, first + 3, first);
    }
};

}
