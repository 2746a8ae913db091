#pragma once

#include "framework/object/SingletonGameObject.h"

#include "engine/storage/Crypto.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Varnock {

// Text encryption of the save file: UTF-8 text, AES-256-CBC with PKCS#7, standard Base64, with key and IV
// derived from a password and the deployment's 13-byte salt (PBKDF2-HMAC-SHA1, 1000 rounds: bytes 0-31 are
// the key, 32-47 the IV). Nothing else is stored, so this exact derivation is what keeps old saves readable.
//
// Take Instance() on the main thread; EncryptAES and DecryptAES may then run on any thread (the save
// encrypts on the thread pool): the key cache is locked.
class EncryptManager : public SingletonObject<EncryptManager> {
public:
    enum class kTYPE { None = 0, Base64 = 1, MD5 = 2 };

    static constexpr int kITERATIONS = 1000;

    struct KeyAndIV {
        engine::Crypto::AesKey key {};
        engine::Crypto::AesIv iv {};
    };

    // The salt comes from the developer settings when they are present.
    EncryptManager();

    bool HasSalt() const;

    // Nothing (logged) only when no salt is configured.
    std::optional<std::string> EncryptAES(std::string_view plainText, std::string_view password);
    // Nothing, with one "Decryption failed: " log line, for text that is not Base64, not whole blocks, or
    // whose padding does not check out (a wrong password or salt).
    std::optional<std::string> DecryptAES(std::string_view cipherText, std::string_view password);

    // The cached pair for a password; derived on first use. Nothing when no salt is configured.
    std::optional<KeyAndIV> GenerateKeyAndIVWithRfc(std::string_view password);

    static std::string EncryptBase64(std::string_view text);
    // Nothing when the text is not valid Base64.
    static std::optional<std::string> DecryptBase64(std::string_view text);

    // File forms, with the same derivation as the text forms so that a file written by one reads back
    // through the other. The output is replaced atomically.
    bool EncryptFile(std::filesystem::path const& inputFile, std::filesystem::path const& outputFile, std::string_view password);
    bool DecryptFile(std::filesystem::path const& inputFile, std::filesystem::path const& outputFile, std::string_view password);
    // Decrypts on the thread pool and hands the bytes (or nothing) to done on the main thread.
    void DecryptFileToMemoryAsync(std::filesystem::path inputFile, std::string password,
        std::function<void(std::optional<engine::Bytes>)> done);

private:
    std::optional<engine::Bytes> DecryptBytes(std::span<std::uint8_t const> cipher, std::string_view password);

    mutable std::mutex m_Mutex;
    std::vector<std::uint8_t> m_salt;
    std::unordered_map<std::string, KeyAndIV> m_DicOfRfcKeyAndIV;
};

}
