#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

using Bytes = std::vector<std::uint8_t>;

// The cryptographic building blocks of the save file and the preference store, on OpenSSL's EVP layer.
// Nothing here keeps state or logs: callers decide what a failure means.
class Crypto {
public:
    static constexpr std::size_t kAesKeySize = 32;
    static constexpr std::size_t kAesBlockSize = 16;

    using AesKey = std::array<std::uint8_t, kAesKeySize>;
    using AesIv = std::array<std::uint8_t, kAesBlockSize>;

    // PBKDF2 with HMAC-SHA1; outputLength bytes.
    static Bytes Pbkdf2HmacSha1(std::span<std::uint8_t const> password, std::span<std::uint8_t const> salt,
        int iterations, std::size_t outputLength);

    static std::array<std::uint8_t, 32> Sha256(std::span<std::uint8_t const> data);

    // AES-256-CBC with PKCS#7 padding. Decryption fails (with a reason) on a length that is not a whole
    // number of blocks or on bad padding, which is what a wrong key usually gives.
    static Bytes AesCbcEncrypt(std::span<std::uint8_t const> plain, AesKey const& key, AesIv const& iv);
    struct DecryptResult {
        std::optional<Bytes> plain;
        std::string error;
    };
    static DecryptResult AesCbcDecrypt(std::span<std::uint8_t const> cipher, AesKey const& key, AesIv const& iv);

    // The raw block transform without padding, for checking against published test vectors; the input
    // must be whole blocks.
    static Bytes AesCbcEncryptNoPadding(std::span<std::uint8_t const> plain, AesKey const& key, AesIv const& iv);

    // Standard Base64 (RFC 4648 alphabet, with padding, no line breaks).
    static std::string Base64Encode(std::span<std::uint8_t const> data);
    // Nothing for text outside the alphabet, misplaced padding or a length that is not a multiple of 4.
    static std::optional<Bytes> Base64Decode(std::string_view text);

    static std::span<std::uint8_t const> AsBytes(std::string_view text)
    {
        return { reinterpret_cast<std::uint8_t const*>(text.data()), text.size() };
    }
    static std::string ToString(std::span<std::uint8_t const> bytes)
    {
        return { reinterpret_cast<char const*>(bytes.data()), bytes.size() };
    }
};

}
