#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace engine {

// Pixels a graphic draws from, kept on the CPU in RGBA byte order. Renderers upload a texture on first use
// and again whenever its version moves; the id is never reused, so a renderer can key its uploads by it.
class Texture {
public:
    Texture(int width, int height, std::vector<std::uint8_t> rgba);

    // Decodes an image file's bytes (PNG, JPEG and the other formats SDL_image reads) into RGBA. Null, with
    // the reason in error when one is given, for bytes that are no image or an image with no pixels.
    static std::shared_ptr<Texture> Decode(std::span<std::byte const> bytes, std::string* error = nullptr);
    // The same for an image file on disk.
    static std::shared_ptr<Texture> Load(std::filesystem::path const& file, std::string* error = nullptr);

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
