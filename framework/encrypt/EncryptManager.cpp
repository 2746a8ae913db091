/*
 * Turns a password into an AES key and IV and uses the pair to encrypt and decrypt text and files.
 * The AES paths get their pair from GenerateKeyAndIVWithRfc, which derives it or takes it from a
 * cache that threads share under m_Mutex. The three decrypting forms meet in DecryptBytes, which
 * logs why it failed. Text forms wrap the cipher in Base64, while file forms store the raw cipher
 * bytes. The plain Base64 helpers use neither password nor cache.
 */
#include "framework/encrypt/EncryptManager.h"

#include "game/constants/DeveloperMode.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/storage/FileStore.h"
#include "engine/task/MainThreadDispatcher.h"
#include "engine/task/ThreadPool.h"

#include <algorithm>

namespace Varnock {

using engine::Crypto;

// The salt is read once, here. If the settings are absent it stays empty, and derivation fails for
// the life of this object.
EncryptManager::EncryptManager()
{
    if (DeveloperMode* settings = DeveloperMode::Instance())
        m_salt = settings->Salt();
}

bool EncryptManager::HasSalt() const
{
    std::scoped_lock lock(m_Mutex);
    return !m_salt.empty();
}

// Returns a copy of the pair, so callers run AES without holding the lock.
std::optional<EncryptManager::KeyAndIV> EncryptManager::GenerateKeyAndIVWithRfc(std::string_view password)
{
    std::scoped_lock lock(m_Mutex);
    if (auto it = m_DicOfRfcKeyAndIV.find(std::string(password)); it != m_DicOfRfcKeyAndIV.end())
        return it->second;
    if (m_salt.empty()) {
        engine::Log::Error("No key-derivation salt is configured; the save cannot be encrypted or decrypted");
        return std::nullopt;
    }
    // Derived under the lock: two threads asking for a new password at once derive it once.
    engine::Bytes const derived = Crypto::Pbkdf2HmacSha1(Crypto::AsBytes(password), m_salt, kITERATIONS,
        Crypto::kAesKeySize + Crypto::kAesBlockSize);
    KeyAndIV pair;
    std::copy_n(derived.begin(), Crypto::kAesKeySize, pair.key.begin());
    std::copy_n(derived.begin() + Crypto::kAesKeySize, Crypto::kAesBlockSize, pair.iv.begin());
    m_DicOfRfcKeyAndIV.emplace(std::string(password), pair);
    return pair;
}

std::optional<std::string> EncryptManager::EncryptAES(std::string_view plainText, std::string_view password)
{
    auto pair = GenerateKeyAndIVWithRfc(password);
    if (!pair)
        return std::nullopt;
    // Twenty bytes of text are padded to 32 cipher bytes, which Base64 writes as 44 characters.
    return Crypto::Base64Encode(Crypto::AesCbcEncrypt(Crypto::AsBytes(plainText), pair->key, pair->iv));
}

std::optional<engine::Bytes> EncryptManager::DecryptBytes(std::span<std::uint8_t const> cipher, std::string_view password)
{
    auto pair = GenerateKeyAndIVWithRfc(password);
    if (!pair) {
        engine::Log::Info("Decryption failed: no key-derivation salt is configured");
        return std::nullopt;
    }
    auto result = Crypto::AesCbcDecrypt(cipher, pair->key, pair->iv);
    if (!result.plain) {
        engine::Log::Info("Decryption failed: ", result.error);
        return std::nullopt;
    }
    // A member of a local is not moved implicitly, so std::move saves copying the plain bytes.
    return std::move(result.plain);
}

std::optional<std::string> EncryptManager::DecryptAES(std::string_view cipherText, std::string_view password)
{
    // Decoding comes first, so malformed text fails before a key is derived.
    auto cipher = Crypto::Base64Decode(cipherText);
    if (!cipher) {
        engine::Log::Info("Decryption failed: the input is not a valid Base64 text");
        return std::nullopt;
    }
    // DecryptBytes has already logged its own failure, so nothing is added here.
    auto plain = DecryptBytes(*cipher, password);
    if (!plain)
        return std::nullopt;
    return Crypto::ToString(*plain);
}

std::string EncryptManager::EncryptBase64(std::string_view text)
{
    return Crypto::Base64Encode(Crypto::AsBytes(text));
}

std::optional<std::string> EncryptManager::DecryptBase64(std::string_view text)
{
    auto bytes = Crypto::Base64Decode(text);
    if (!bytes)
        return std::nullopt;
    return Crypto::ToString(*bytes);
}

bool EncryptManager::EncryptFile(std::filesystem::path const& inputFile, std::filesystem::path const& outputFile, std::string_view password)
{
    auto plain = engine::FileStore::ReadAll(inputFile);
    // An unreadable input leaves pair empty without deriving a key, so one test covers both
    // failures.
    auto pair = plain ? GenerateKeyAndIVWithRfc(password) : std::nullopt;
    if (!pair)
        return false;
    engine::Bytes const cipher = Crypto::AesCbcEncrypt(Crypto::AsBytes(*plain), pair->key, pair->iv);
    return engine::FileStore::WriteAll(outputFile, Crypto::ToString(cipher));
}

bool EncryptManager::DecryptFile(std::filesystem::path const& inputFile, std::filesystem::path const& outputFile, std::string_view password)
{
    auto cipher = engine::FileStore::ReadAll(inputFile);
    if (!cipher)
        return false;
    auto plain = DecryptBytes(Crypto::AsBytes(*cipher), password);
    return plain && engine::FileStore::WriteAll(outputFile, Crypto::ToString(*plain));
}

// The job keeps this and a reference to the runtime, so both must live until it has run. The path,
// password and callback are moved into it and do not depend on the caller's variables.
void EncryptManager::DecryptFileToMemoryAsync(std::filesystem::path inputFile, std::string password,
    std::function<void(std::optional<engine::Bytes>)> done)
{
    engine::Runtime& runtime = engine::Runtime::Current();
    runtime.Pool().Submit([this, &runtime, inputFile = std::move(inputFile), password = std::move(password), done = std::move(done)]() mutable {
        // Stays empty when reading or decrypting fails; a callback that is set still runs, and
        // receives nothing.
        std::optional<engine::Bytes> plain;
        if (auto cipher = engine::FileStore::ReadAll(inputFile))
            plain = DecryptBytes(Crypto::AsBytes(*cipher), password);
        runtime.Dispatcher().Post([done = std::move(done), plain = std::move(plain)]() mutable {
            if (done)
                done(std::move(plain));
        });
    });
}

}
