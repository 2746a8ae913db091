/*
 * Holds key derivation, AES-CBC, SHA-256 and Base64 to known answers, then feeds the decoders
 * input they must refuse. Hex literals become bytes through FromHex or ArrayFromHex, pass through
 * Crypto, and come back as lower-case text through Hex, so a mismatch prints in a readable form.
 * Failures of decryption and decoding arrive as an empty optional, which the tests assert on
 * before they read the value. The tests share no state and can run in any order.
 */
#include "engine/storage/Crypto.h"

#include <gtest/gtest.h>

namespace {

using engine::Bytes;
using engine::Crypto;

// Writes the high four bits first and keeps leading zeros, so the byte 0x0c gives "0c" and the
// text is twice as long as the input.
std::string Hex(std::span<std::uint8_t const> bytes)
{
    static char const digits[] = "0123456789abcdef";
    std::string out;
    for (auto b : bytes) {
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

Bytes FromHex(std::string_view hex)
{
    Bytes out;
    // The bound i + 1 < size means a lone last digit is dropped: "abc" gives the single byte 0xab,
    // and empty text gives no bytes.
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        out.push_back(static_cast<std::uint8_t>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
    return out;
}

// The text must hold at least 2 * N digits, because copy_n reads N bytes without checking; bytes
// beyond N are ignored.
template<std::size_t N>
std::array<std::uint8_t, N> ArrayFromHex(std::string_view hex)
{
    std::array<std::uint8_t, N> out {};
    Bytes bytes = FromHex(hex);
    std::copy_n(bytes.begin(), N, out.begin());
    return out;
}

TEST(Crypto, Pbkdf2HmacSha1MatchesRfc6070)
{
    struct Case {
        std::string password;
        std::string salt;
        int iterations;
        std::size_t length;
        char const* expected;
    };
    // SHA-1 yields 20 bytes at a time, so a length of 25 needs a second block cut to 5 bytes, and
    // 16 cuts the first one short. The last row gives explicit lengths because a plain literal
    // would end at its embedded zero, turning the password into "pass".
    Case const cases[] = {
        { "password", "salt", 1, 20, "0c0420aeb2698345cf5eac70bf2d83c965ad8ee6" },
        { "password", "salt", 2, 20, "ea600e44311f192490414fa62d3027f05da0c066" },
        { "password", "salt", 4096, 20, "4b26e5f19ecd8cad1b1bff6b7839d8b12183b633" },
        { "passwordPASSWORDpassword", "saltSALTsaltSALTsaltSALTsaltSALTsalt", 4096, 25,
            "3d2eec4fe41c849b80c8d83662c0e44a8b291a964cf2f07038" },
        { std::string("pass\0word", 9), std::string("sa\0lt", 5), 4096, 16, "56fa6aa75548099dcc37d7f03425e0c3" },
    };
    for (auto const& c : cases) {
        Bytes const out = Crypto::Pbkdf2HmacSha1(Crypto::AsBytes(c.password), Crypto::AsBytes(c.salt), c.iterations, c.length);
        EXPECT_EQ(Hex(out), c.expected) << c.password << " x" << c.iterations;
    }
}

TEST(Crypto, AesCbc256MatchesNistSp800_38A)
{
    // F.2.5 and F.2.6: CBC-AES256 over four blocks.
    auto const key = ArrayFromHex<32>("603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4");
    auto const iv = ArrayFromHex<16>("000102030405060708090a0b0c0d0e0f");
    Bytes const plain = FromHex("6bc1bee22e409f96e93d7e117393172a"
                                "ae2d8a571e03ac9c9eb76fac45af8e51"
                                "30c81c46a35ce411e5fbc1191a0a52ef"
                                "f69f2445df4f9b17ad2b417be66c3710");
    char const* const cipher = "f58c4c04d6e5f1ba779eabfb5f7bfbd6"
                               "9cfc4e967edb808d679f777bc6702c7d"
                               "39f23369a9d9bacfa530e26304231461"
                               "b2eb05e2c39be9fcda6c19078c6a9d1b";
    EXPECT_EQ(Hex(Crypto::AesCbcEncryptNoPadding(plain, key, iv)), cipher);

    // With padding the same blocks come first, followed by one block of pure padding that decrypts away.
    Bytes const padded = Crypto::AesCbcEncrypt(plain, key, iv);
    // Padding adds at least one byte, so 64 bytes, already a multiple of 16, grow to 64 + 16 = 80.
    // This must stop the test on failure, since first(64) needs that many bytes.
    ASSERT_EQ(padded.size(), 80u);
    EXPECT_EQ(Hex(std::span(padded).first(64)), cipher);
    auto const back = Crypto::AesCbcDecrypt(padded, key, iv);
    ASSERT_TRUE(back.plain.has_value()) << back.error;
    EXPECT_EQ(*back.plain, plain);
}

TEST(Crypto, AesCbcRejectsBadLengthsAndWrongKeys)
{
    Crypto::AesKey key {};
    Crypto::AesIv iv {};
    Bytes const cipher = Crypto::AesCbcEncrypt(Crypto::AsBytes("some secret progress"), key, iv);
    // The text has 20 characters, which padding fills up to two blocks of 16.
    EXPECT_EQ(cipher.size(), 32u);

    // 31 bytes are not whole blocks, and an empty input lacks even the block that padding would
    // have produced.
    EXPECT_FALSE(Crypto::AesCbcDecrypt(std::span(cipher).first(31), key, iv).plain.has_value());
    EXPECT_FALSE(Crypto::AesCbcDecrypt({}, key, iv).plain.has_value());
    Crypto::AesKey other {};
    other[0] = 1;
    // A wrong key turns the last block into noise, which can still end in valid padding by chance:
    // a final byte of 01 alone turns up about once in 256 times. The test therefore counts
    // refusals over eight wrong keys and tolerates two that slip through.
    int rejected = 0;
    for (int i = 0; i < 8; ++i) {
        other[1] = static_cast<std::uint8_t>(i);
        rejected += Crypto::AesCbcDecrypt(cipher, other, iv).plain.has_value() ? 0 : 1;
    }
    EXPECT_GE(rejected, 6) << "a wrong key almost always fails the padding check";
}

TEST(Crypto, Sha256OfAbc)
{
    EXPECT_EQ(Hex(Crypto::Sha256(Crypto::AsBytes("abc"))), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

TEST(Crypto, Base64MatchesRfc4648AndRefusesMalformedText)
{
    std::pair<char const*, char const*> const vectors[] = {
        { "", "" }, { "f", "Zg==" }, { "fo", "Zm8=" }, { "foo", "Zm9v" }, { "foob", "Zm9vYg==" },
        { "fooba", "Zm9vYmE=" }, { "foobar", "Zm9vYmFy" },
    };
    for (auto const& [plain, encoded] : vectors) {
        EXPECT_EQ(Crypto::Base64Encode(Crypto::AsBytes(plain)), encoded);
        auto decoded = Crypto::Base64Decode(encoded);
        ASSERT_TRUE(decoded.has_value()) << encoded;
        EXPECT_EQ(Crypto::ToString(*decoded), plain);
    }
    // Covers each byte value once. As 256 = 85 * 3 + 1, the text also ends in a group with two
    // padding signs.
    Bytes all(256);
    for (int i = 0; i < 256; ++i)
        all[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i);
    EXPECT_EQ(Crypto::Base64Decode(Crypto::Base64Encode(all)), all);

    // In order: one padding sign short, a character outside the alphabet, a single digit whose 6
    // bits make no byte, text after the padding, a space, padding in front, padding before a
    // digit, and bytes beyond ASCII.
    for (char const* bad : { "Zg=", "Zm9v!A==", "Z===", "Zg==Zg==", "Zm 9v", "=Zm9", "Zm=v", "Zm9\xC3\xA9" })
        EXPECT_FALSE(Crypto::Base64Decode(bad).has_value()) << bad;
}

}
