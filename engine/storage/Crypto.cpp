#include "engine/storage/Crypto.h"

#include <openssl/evp.h>

#include <limits>
#include <memory>
#include <stdexcept>

namespace engine {

namespace {

struct CipherContextDeleter {
    void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};
using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, CipherContextDeleter>;

CipherContext NewContext()
{
    CipherContext context(EVP_CIPHER_CTX_new());
    if (!context)
        throw std::bad_alloc();
    return context;
}

int ToInt(std::size_t size)
{
    if (size > static_cast<std::size_t>(std::numeric_limits<int>::max()))
        throw std::length_error("data too large for one cipher call");
    return static_cast<int>(size);
}

Bytes EncryptCbc(std::span<std::uint8_t const> plain, Crypto::AesKey const& key, Crypto::AesIv const& iv, bool padding)
{
    CipherContext context = NewContext();
    if (EVP_EncryptInit_ex(context.get(), EVP_aes_256_cbc(), nullptr, key.data(), iv.data()) != 1)
        throw std::runtime_error("AES-256-CBC is not available");
    EVP_CIPHER_CTX_set_padding(context.get(), padding ? 1 : 0);
    Bytes out(plain.size() + Crypto::kAesBlockSize);
    int written = 0;
    if (EVP_EncryptUpdate(context.get(), out.data(), &written, plain.data(), ToInt(plain.size())) != 1)
        throw std::runtime_error("AES encryption failed");
    int tail = 0;
    if (EVP_EncryptFinal_ex(context.get(), out.data() + written, &tail) != 1)
        throw std::invalid_argument("AES input is not a whole number of blocks");
    out.resize(static_cast<std::size_t>(written + tail));
    return out;
}

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int DecodeChar(char c)
{
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return -1;
}

}

Bytes Crypto::Pbkdf2HmacSha1(std::span<std::uint8_t const> password, std::span<std::uint8_t const> salt,
    int iterations, std::size_t outputLength)
{
    Bytes out(outputLength);
    if (PKCS5_PBKDF2_HMAC(reinterpret_cast<char const*>(password.data()), ToInt(password.size()), salt.data(),
            ToInt(salt.size()), iterations, EVP_sha1(), ToInt(outputLength), out.data())
        != 1)
        throw std::runtime_error("PBKDF2-HMAC-SHA1 failed");
    return out;
}

std::array<std::uint8_t, 32> Crypto::Sha256(std::span<std::uint8_t const> data)
{
    std::array<std::uint8_t, 32> out {};
    unsigned int length = 0;
    if (EVP_Digest(data.data(), data.size(), out.data(), &length, EVP_sha256(), nullptr) != 1 || length != out.size())
        throw std::runtime_error("SHA-256 failed");
    return out;
}

Bytes Crypto::AesCbcEncrypt(std::span<std::uint8_t const> plain, AesKey const& key, AesIv const& iv)
{
    return EncryptCbc(plain, key, iv, true);
}

Bytes Crypto::AesCbcEncryptNoPadding(std::span<std::uint8_t const> plain, AesKey const& key, AesIv const& iv)
{
    if (plain.size() % kAesBlockSize != 0)
        throw std::invalid_argument("unpadded AES input must be whole blocks");
    return EncryptCbc(plain, key, iv, false);
}

Crypto::DecryptResult Crypto::AesCbcDecrypt(std::span<std::uint8_t const> cipher, AesKey const& key, AesIv const& iv)
{
    if (cipher.empty() || cipher.size() % kAesBlockSize != 0)
        return { std::nullopt, "the data is not a whole number of cipher blocks" };
    CipherContext context = NewContext();
    if (EVP_DecryptInit_ex(context.get(), EVP_aes_256_cbc(), nullptr, key.data(), iv.data()) != 1)
        throw std::runtime_error("AES-256-CBC is not available");
    Bytes out(cipher.size() + kAesBlockSize);
    int written = 0;
    if (EVP_DecryptUpdate(context.get(), out.data(), &written, cipher.data(), ToInt(cipher.size())) != 1)
        return { std::nullopt, "the cipher rejected the data" };
    int tail = 0;
    if (EVP_DecryptFinal_ex(context.get(), out.data() + written, &tail) != 1)
        return { std::nullopt, "padding is invalid and cannot be removed" };
    out.resize(static_cast<std::size_t>(written + tail));
    return { std::move(out), {} };
}

std::string Crypto::Base64Encode(std::span<std::uint8_t const> data)
{
    std::string out;
    out.reserve((data.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 3 <= data.size(); i += 3) {
        std::uint32_t const n = (data[i] << 16) | (data[i + 1] << 8) | data[i + 2];
        out += kAlphabet[(n >> 18) & 63];
        out += kAlphabet[(n >> 12) & 63];
        out += kAlphabet[(n >> 6) & 63];
        out += kAlphabet[n & 63];
    }
    std::size_t const rest = data.size() - i;
    if (rest == 1) {
        std::uint32_t const n = data[i] << 16;
        out += kAlphabet[(n >> 18) & 63];
        out += kAlphabet[(n >> 12) & 63];
        out += "==";
    } else if (rest == 2) {
        std::uint32_t const n = (data[i] << 16) | (data[i + 1] << 8);
        out += kAlphabet[(n >> 18) & 63];
        out += kAlphabet[(n >> 12) & 63];
        out += kAlphabet[(n >> 6) & 63];
        out += '=';
    }
    return out;
}

std::optional<Bytes> Crypto::Base64Decode(std::string_view text)
{
    if (text.size() % 4 != 0)
        return std::nullopt;
    Bytes out;
    out.reserve(text.size() / 4 * 3);
    for (std::size_t i = 0; i < text.size(); i += 4) {
        bool const last = i + 4 == text.size();
        int v[4];
        int padding = 0;
        for (int k = 0; k < 4; ++k) {
            char const c = text[i + static_cast<std::size_t>(k)];
            if (c == '=' && last && k >= 2) {
                v[k] = 0;
                ++padding;
                continue;
            }
            if (padding > 0)
                return std::nullopt; // data after padding
            v[k] = DecodeChar(c);
            if (v[k] < 0)
                return std::nullopt;
        }
        std::uint32_t const n = (static_cast<std::uint32_t>(v[0]) << 18) | (static_cast<std::uint32_t>(v[1]) << 12)
            | (static_cast<std::uint32_t>(v[2]) << 6) | static_cast<std::uint32_t>(v[3]);
        out.push_back(static_cast<std::uint8_t>(n >> 16));
        if (padding < 2)
            out.push_back(static_cast<std::uint8_t>(n >> 8));
        if (padding < 1)
            out.push_back(static_cast<std::uint8_t>(n));
    }
    return out;
}

}
