#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace engine {

// Pixels a graphic draws from, kept on the CPU in RGBA byte order, or for a video picture as the decoder's
// planar YUV 4:2:0 (BT.601, limited range), which a window's renderer converts as it draws. Renderers upload
// a texture on first use and again whenever its version moves; the id is never reused, so a renderer can
// key its uploads by it.
class Texture : public std::enable_shared_from_this<Texture> {
public:
    enum class kFORMAT { Rgba, Yuv420 };
    using Planes = std::array<std::vector<std::uint8_t>, 3>;

    Texture(int width, int height, std::vector<std::uint8_t> rgba);

    // Decodes an image file's bytes (PNG, JPEG and the other formats SDL_image reads) into RGBA. Null, with
    // the reason in error when one is given, for bytes that are no image or an image with no pixels.
    static std::shared_ptr<Texture> Decode(std::span<std::byte const> bytes, std::string* error = nullptr);
    // The same, keeping the given bytes for decoding again rather than a copy of them.
    static std::shared_ptr<Texture> Decode(std::vector<std::byte>&& bytes, std::string* error = nullptr);
    // The same for an image file on disk.
    static std::shared_ptr<Texture> Load(std::filesystem::path const& file, std::string* error = nullptr);
    // The RGBA pixels as a PNG file's bytes (empty, with the reason in error when one is given, when the
    // picture has no pixels or cannot be encoded). Safe on any thread while nothing changes the texture.
    std::string EncodePng(std::string* error = nullptr) const;

    int Width() const { return m_Width; }
    int Height() const { return m_Height; }
    std::uint64_t Id() const { return m_Id; }
    std::uint32_t Version() const { return m_Version; }
    kFORMAT Format() const { return m_Format; }
    // RGBA, top row first. A YUV picture is converted on the first ask after each change: only what reads
    // pixels (the software renderer, tests) pays for it.
    std::vector<std::uint8_t> const& Pixels() const;
    // Lets go of the RGBA pixels of a texture decoded from an image file, which keeps the file's bytes and
    // decodes them again on the next ask; for other textures it does nothing. A renderer that has its own
    // copy calls it after uploading, so an image is not held twice.
    void ReleasePixels() const;
    // Whether the RGBA pixels are held now (a released image holds only its file's bytes).
    bool HoldsPixels() const { return !m_PixelsReleased && !m_Pixels.empty(); }
    // Whether the pixels are an image file's as decoded, not replaced since: they never change.
    bool IsDecodedImage() const { return m_Encoded != nullptr; }
    // Of a YUV picture: Y (width x height), U and V (half each way, rounded up), rows without padding.
    Planes const& YuvPlanes() const { return m_Planes; }

    void Replace(int width, int height, std::vector<std::uint8_t> rgba);
    // A YUV picture, its planes copied into the texture's own buffers (kept from one picture to the next).
    void ReplaceYuv(int width, int height, Planes const& planes);
    // Transparent black of this size, held as no pixels at all until something reads them; renderers draw
    // nothing for it.
    void Clear(int width, int height);
    bool IsTransparent() const { return m_Transparent; }

private:
    int m_Width;
    int m_Height;
    std::uint64_t m_Id;
    std::uint32_t m_Version { 1 };
    kFORMAT m_Format { kFORMAT::Rgba };
    mutable std::vector<std::uint8_t> m_Pixels;
    mutable bool m_PixelsStale { false };
    // The image file's bytes of a decoded texture, until its pixels are replaced.
    std::shared_ptr<std::vector<std::byte> const> m_Encoded;
    mutable bool m_PixelsReleased { false };
    bool m_Transparent { false };
    Planes m_Planes;
};

}
