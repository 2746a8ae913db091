/*
 * Names content by the first 128 bits of its SHA-256 digest, written as 32 lowercase hex digits.
 * Files are hashed in 64 KiB pieces and memory in one call, and both go through the same
 * shortening, so equal bytes give equal names.
 */
#include "engine/assets/ContentHash.h"

#include <openssl/evp.h>

#include <array>
#include <fstream>
#include <memory>

namespace engine {

namespace {

using DigestContext = std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)>;

// Reads exactly 16 bytes, high half first: 0xA7 becomes "a7".
std::string ToHex128(unsigned char const* digest)
{
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex(32, '0');
    for (std::size_t i = 0; i < 16; ++i) {
        hex[2 * i] = kDigits[digest[i] >> 4];
        hex[2 * i + 1] = kDigits[digest[i] & 0xF];
    }
    return hex;
}

}

std::optional<std::string> ContentHash::OfFile(std::filesystem::path const& file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return std::nullopt;
    DigestContext context(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    if (!context || EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr) != 1)
        return std::nullopt;
    std::array<char, 1 << 16> buffer {};
    while (in) {
        in.read(buffer.data(), buffer.size());
        // The last read usually falls short and fails the stream, yet its gcount bytes still
        // belong to the content.
        if (in.gcount() > 0 && EVP_DigestUpdate(context.get(), buffer.data(), static_cast<std::size_t>(in.gcount())) != 1)
            return std::nullopt;
    }
    // The loop also ends on a read error; only end of file proves that the whole file was hashed.
    if (!in.eof())
        return std::nullopt;
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest {};
    unsigned int length = 0;
    if (EVP_DigestFinal_ex(context.get(), digest.data(), &length) != 1 || length < 16)
        return std::nullopt;
    return ToHex128(digest.data());
}

std::string ContentHash::OfBytes(std::string_view bytes)
{
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest {};
    unsigned int length = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest.data(), &length, EVP_sha256(), nullptr);
    return ToHex128(digest.data());
}

bool ContentHash::IsWellFormed(std::string_view hash)
{
    // Uppercase digits are refused, as ToHex128 does not write them.
    return hash.size() == 32 && hash.find_first_not_of("0123456789abcdef") == std::string_view::npos;
}

}
