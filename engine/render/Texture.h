#pragma once

#include <cstdint>
#include <memory>
#include <vector>

struct SDL_Surface;

namespace engine {

// Pixels a graphic draws from, kept on the CPU in RGBA byte order. Renderers upload a texture on first use
// and again whenever its version moves; the id is never reused, so a renderer can key its uploads by it.
class Texture {
public:
    Texture(int width, int height, std::vector<std::uint8_t> rgba);

    // Copies any SDL surface, converting its format. Null for an empty or unreadable surface.
    static std::shared_ptr<Texture> FromSurface(SDL_Surface* surface);

    int Width() const { return m_Width; }
    int Height() const { return m_Height; }
    std::uint64_t Id() const { return m_Id; }
    std::uint32_t Version() const { return m_Version; }
    std::vector<std::uint8_t> const& Pixels() const { return m_Pixels; }

    void Replace(int width, int height, std::vector<std::uint8_t> rgba);

private:
    int m_Width;
    int m_Height;
    std::uint64_t m_Id;
    std::uint32_t m_Version { 1 };
    std::vector<std::uint8_t> m_Pixels;
};

}
