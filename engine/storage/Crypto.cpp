/*
 * Wraps OpenSSL's EVP calls for key derivation, hashing and AES-256-CBC, and does Base64 with its
 * own tables. The two encrypt methods share one helper and differ in the padding flag. Failures
 * split in two: library errors and unusable caller input throw, while ciphertext that cannot be
 * decrypted and text that cannot be decoded come back as a result the caller has to check. The
 * lookup tables are built at compile time and never change, so the methods share no mutable state.
 */
#include "engine/storage/Crypto.h"

#include <openssl/evp.h>

#include <array>
#include <limits>
#include <memory>
#include <stdexcept>

namespace engine {

namespace {

struct CipherContextDeleter {
    void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};
using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, CipherContextDeleter>;

// The returned pointer owns the context, so the throws and early returns in the callers still free
// it.
CipherContext NewContext()
{
    CipherContext context(EVP_CIPHER_CTX_new());
    if (!context)
        throw std::bad_alloc();
    return context;
}

// The calls below take lengths as int. A larger size would turn into a wrong or negative length,
// so it throws first.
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
    // Init leaves padding switched on, so the choice has to be made after it and before the final
    // call.
    EVP_CIPHER_CTX_set_padding(context.get(), padding ? 1 : 0);
    // Padding adds 1 to 16 bytes: 20 bytes of input give 32, and 32 give 48. One extra block
    // covers both modes, and the resize below cuts off what was not used.
    Bytes out(plain.size() + Crypto::kAesBlockSize);
    int written = 0;
    if (EVP_EncryptUpdate(context.get(), out.data(), &written, plain.data(), ToInt(plain.size())) != 1)
        throw std::runtime_error("AES encryption failed");
    int tail = 0;
    // With padding on, this writes the last padded block behind the update's output. With padding
    // off it writes nothing and fails if a partial block is left over.
    if (EVP_EncryptFinal_ex(context.get(), out.data() + written, &tail) != 1)
        throw std::invalid_argument("AES input is not a whole number of blocks");
    out.resize(static_cast<std::size_t>(written + tail));
    return out;
}

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Two output characters for every 12 bits of input, so that three bytes take two look-ups.
struct PairTable {
    std::array<std::array<char, 2>, 4096> pairs {};
    constexpr PairTable()
    {
        // n holds two 6-bit values: for n = 1238 the upper one is 19 ('T') and the lower one 22
        // ('W').
        for (std::size_t n = 0; n < pairs.size(); ++n)
            pairs[n] = { kAlphabet[n >> 6], kAlphabet[n & 63] };
    }
};
constexpr PairTable kPAIRS;

// The value of each character, or -1 outside the alphabet.
struct DecodeTable {
    std::array<std::int8_t, 256> values {};
    constexpr DecodeTable()
    {
        // Zero is the value of 'A', so characters outside the alphabet need a different mark.
        for (auto& value : values)
            value = -1;
        for (std::size_t i = 0; i < 64; ++i)
            values[static_cast<unsigned char>(kAlphabet[i])] = static_cast<std::int8_t>(i);
    }
};
constexpr DecodeTable kVALUES;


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
    // Empty input is refused too, since padded encryption yields at least one block.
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
    // The update holds back the last block, because only this call can check and strip its
    // padding: 48 bytes of ciphertext give 32 bytes first and then 0 to 15 more.
    if (EVP_DecryptFinal_ex(context.get(), out.data() + written, &tail) != 1)
        return { std::nullopt, "padding is invalid and cannot be removed" };
    out.resize(static_cast<std::size_t>(written + tail));
    return { std::move(out), {} };
}

std::string Crypto::Base64Encode(std::span<std::uint8_t const> data)
{
    // Rounds up to whole groups of four and prefills '=', so the tail only writes its real
    // characters: 1 byte gives 4 characters, 4 bytes give 8.
    std::string out((data.size() + 2) / 3 * 4, '=');
    char* to = out.data();
    std::uint8_t const* from = data.data();
    std::uint8_t const* const whole = from + data.size() / 3 * 3;
    for (; from != whole; from += 3, to += 4) {
        // The bytes 77, 97, 110 form 0x4D616E; its halves 0x4D6 and 0x16E look up "TW" and "Fu".
        std::uint32_t const n = (std::uint32_t { from[0] } << 16) | (std::uint32_t { from[1] } << 8) | from[2];
        auto const& high = kPAIRS.pairs[n >> 12];
        auto const& low = kPAIRS.pairs[n & 0xFFF];
        to[0] = high[0];
        to[1] = high[1];
        to[2] = low[0];
        to[3] = low[1];
    }
    std::size_t const rest = data.size() % 3;
    if (rest > 0) {
        // One leftover byte fills two characters, two fill three, and the missing bits count as
        // zero: a lone 77 becomes "TQ==". from[1] is read only when it exists.
        std::uint32_t const n = (std::uint32_t { from[0] } << 16) | (rest == 2 ? std::uint32_t { from[1] } << 8 : 0u);
        to[0] = kAlphabet[(n >> 18) & 63];
        to[1] = kAlphabet[(n >> 12) & 63];
        if (rest == 2)
            to[2] = kAlphabet[(n >> 6) & 63];
    }
    return out;
}

std::optional<Bytes> Crypto::Base64Decode(std::string_view text)
{
    if (text.size() % 4 != 0)
        return std::nullopt;
    std::size_t padding = 0;
    // Reading size - 2 is in range, since a non-empty text has at least four characters here.
    if (!text.empty() && text.back() == '=')
        padding = text[text.size() - 2] == '=' ? 2 : 1;
    Bytes out(text.size() / 4 * 3 - padding);
    std::uint8_t* to = out.data();
    auto const value = [](char c) { return kVALUES.values[static_cast<unsigned char>(c)]; };
    std::size_t const whole = padding > 0 ? text.size() - 4 : text.size();
    for (std::size_t i = 0; i < whole; i += 4, to += 3) {
        int const a = value(text[i]);
        int const b = value(text[i + 1]);
        int const c = value(text[i + 2]);
        int const d = value(text[i + 3]);
        // -1 has its sign bit set and OR keeps it, so one test covers all four characters.
        if ((a | b | c | d) < 0)
            return std::nullopt; // outside the alphabet, or padding before the end
        std::uint32_t const n = (static_cast<std::uint32_t>(a) << 18) | (static_cast<std::uint32_t>(b) << 12)
            | (static_cast<std::uint32_t>(c) << 6) | static_cast<std::uint32_t>(d);
        to[0] = static_cast<std::uint8_t>(n >> 16);
        to[1] = static_cast<std::uint8_t>(n >> 8);
        to[2] = static_cast<std::uint8_t>(n);
    }
    if (padding > 0) {
        std::size_t const i = text.size() - 4;
        int const a = value(text[i]);
        int const b = value(text[i + 1]);
        // With two '=' the third character is padding and counts as zero bits instead of -1.
        // "TQ==" gives a = 19 and b = 16, so n >> 16 is 77 again.
        int const c = padding == 1 ? value(text[i + 2]) : 0;
        if ((a | b | c) < 0)
            return std::nullopt;
        std::uint32_t const n = (static_cast<std::uint32_t>(a) << 18) | (static_cast<std::uint32_t>(b) << 12) | (static_cast<std::uint32_t>(c) << 6);
        to[0] = static_cast<std::uint8_t>(n >> 16);
        if (padding == 1)
            to[1] = static_cast<std::uint8_t>(n >> 8);
    }
    return out;
}

}
