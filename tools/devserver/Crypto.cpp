/*
 * Makes random and SHA-256 hex texts with OpenSSL and compares texts. Both makers pass their raw
 * bytes through one hex helper and throw when OpenSSL reports failure.
 */
#include "Crypto.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <stdexcept>
#include <vector>

namespace devserver {

namespace {

std::string Hex(unsigned char const* data, std::size_t size)
{
    static constexpr char kDIGITS[] = "0123456789abcdef";
    std::string text(size * 2, '0');
    for (std::size_t i = 0; i < size; ++i) {
        // The high half comes first: byte 0x3f becomes "3f".
        text[2 * i] = kDIGITS[data[i] >> 4];
        text[2 * i + 1] = kDIGITS[data[i] & 15];
    }
    return text;
}

}

std::string RandomHex(std::size_t bytes)
{
    std::vector<unsigned char> data(bytes);
    if (RAND_bytes(data.data(), int(bytes)) != 1)
        throw std::runtime_error("no random bytes");
    return Hex(data.data(), bytes);
}

std::string Sha256Hex(std::string_view text)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    if (EVP_Digest(text.data(), text.size(), digest, &size, EVP_sha256(), nullptr) != 1)
        throw std::runtime_error("sha-256 failed");
    return Hex(digest, size);
}

bool SameText(std::string_view a, std::string_view b)
{
    // The lengths must match before CRYPTO_memcmp runs, since it reads a.size() bytes from both
    // texts.
    return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

}
