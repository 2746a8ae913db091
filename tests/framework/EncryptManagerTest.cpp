/*
 * Pins down the password encryption by rebuilding its results with the engine's own PBKDF2, AES
 * and Base64 calls, and checks that failures give an empty result and a log line. Tests that need
 * the salt start a runtime first and then ask for the manager, which takes the salt from the
 * developer settings. Text and file forms share one derivation: password and salt give both key
 * and IV, so equal input gives equal cipher text.
 */
#include "tests/support/TestRuntime.h"

#include "framework/encrypt/EncryptManager.h"
#include "game/constants/DeveloperMode.h"

#include "engine/core/Log.h"
#include "engine/storage/FileStore.h"
#include "engine/task/ThreadPool.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

using testing_support::TestRuntime;
using Varnock::EncryptManager;

// Collects the normal-level log lines too (the runtime's own sink keeps only problems).
class LogCapture {
public:
    LogCapture()
    {
        // Set in the body rather than the initialiser list, because the sink writes to m_Lines,
        // which is built after m_Previous. Captured lines are copied and not passed on to the
        // earlier sink.
        m_Previous = engine::Log::SetSink([this](engine::LogLevel, std::string_view line) { m_Lines.emplace_back(line); });
    }
    // Captures must end in the reverse order of their start. One declared after the runtime hands
    // the runtime's sink back before the runtime ends.
    ~LogCapture() { engine::Log::SetSink(m_Previous); }
    std::size_t CountStartingWith(std::string_view prefix) const
    {
        std::size_t count = 0;
        for (auto const& line : m_Lines)
            count += line.rfind(prefix, 0) == 0 ? 1 : 0;
        return count;
    }
    std::vector<std::string> const& Lines() const { return m_Lines; }

private:
    engine::Log::Sink m_Previous;
    std::vector<std::string> m_Lines;
};

TEST(EncryptManager, TakesItsSaltFromTheDeveloperSettings)
{
    TestRuntime t;
    EXPECT_TRUE(EncryptManager::Instance().HasSalt());
}

TEST(EncryptManager, DerivesKeyAndIvFromOnePbkdf2Output)
{
    TestRuntime t;
    auto& manager = EncryptManager::Instance();
    // The salt the build's developer settings give.
    ASSERT_NE(DeveloperMode::Instance(), nullptr);
    std::vector<std::uint8_t> const salt = DeveloperMode::Instance()->Salt();
    ASSERT_EQ(salt.size(), DeveloperMode::kSALT_SIZE);
    auto pair = manager.GenerateKeyAndIVWithRfc("pass phrase");
    ASSERT_TRUE(pair.has_value());
    // 1000 rounds give 48 bytes: the first 32 are the key, the next 16 the IV. Changing the
    // rounds, the salt or this split changes the pair, and existing cipher text can no longer be
    // read.
    engine::Bytes const expected = engine::Crypto::Pbkdf2HmacSha1(engine::Crypto::AsBytes("pass phrase"), salt, 1000, 48);
    EXPECT_TRUE(std::equal(pair->key.begin(), pair->key.end(), expected.begin()));
    EXPECT_TRUE(std::equal(pair->iv.begin(), pair->iv.end(), expected.begin() + 32));

    // The cipher text is exactly Base64(AES-256-CBC(UTF-8 text)) with that pair: no header, no salt.
    std::string const text = "{\"CHAPTER_DATA\":[]}";
    auto cipher = manager.EncryptAES(text, "pass phrase");
    ASSERT_TRUE(cipher.has_value());
    EXPECT_EQ(*cipher, engine::Crypto::Base64Encode(engine::Crypto::AesCbcEncrypt(engine::Crypto::AsBytes(text), pair->key, pair->iv)));
}

TEST(EncryptManager, RoundTripsAndCipherLengths)
{
    TestRuntime t;
    auto& manager = EncryptManager::Instance();
    struct Case {
        std::string text;
        std::size_t base64Length;
    };
    // Padding adds 1 to 16 bytes, and Base64 turns each started group of 3 bytes into 4
    // characters. So 15 bytes fill up to 16 and give 24 characters, while 16 grow to 32 and give
    // 44. The last text is 43 bytes in UTF-8, 48 after padding and 64 in Base64.
    Case const cases[] = {
        { "", 24 },
        { std::string(15, 'a'), 24 },
        { std::string(16, 'b'), 44 },
        { std::string(17, 'c'), 44 },
        { "안녕하세요, 世界 — ünïcödé ✓", 64 },
    };
    for (auto const& c : cases) {
        auto cipher = manager.EncryptAES(c.text, "Test0Pass-word1");
        ASSERT_TRUE(cipher.has_value());
        EXPECT_EQ(cipher->size(), c.base64Length) << c.text;
        EXPECT_EQ(manager.EncryptAES(c.text, "Test0Pass-word1"), cipher) << "deterministic";
        EXPECT_EQ(manager.DecryptAES(*cipher, "Test0Pass-word1"), c.text);
    }
}

TEST(EncryptManager, FailuresGiveNoStringAndOneLogLine)
{
    TestRuntime t;
    auto& manager = EncryptManager::Instance();
    auto cipher = manager.EncryptAES("progress that matters", "right password!");
    ASSERT_TRUE(cipher.has_value());
    std::string const notWholeBlocks = engine::Crypto::Base64Encode(engine::Crypto::AsBytes("twenty bytes of data"));
    // Three ways to fail: a character outside the Base64 alphabet, 20 bytes where a block is 16,
    // and nothing at all. Even an empty text encrypts to one block, so empty cipher text is no
    // valid input.
    for (std::string const& bad : { std::string("not*base64"), notWholeBlocks, std::string() }) {
        LogCapture log;
        EXPECT_FALSE(manager.DecryptAES(bad, "right password!").has_value()) << bad;
        EXPECT_EQ(log.CountStartingWith("Decryption failed: "), 1u) << bad;
    }
    LogCapture log;
    auto wrong = manager.DecryptAES(*cipher, "wrong password!");
    // A wrong key can by chance leave valid padding, so some string may come back. The test allows
    // that as long as it is not the original text.
    if (!wrong) {
        EXPECT_EQ(log.CountStartingWith("Decryption failed: "), 1u);
    }
    EXPECT_NE(wrong, std::optional<std::string>("progress that matters"));
    for (auto const& line : log.Lines())
        EXPECT_EQ(line.find("password"), std::string::npos) << "the password never reaches the log";
}

TEST(EncryptManager, EveryThreadGetsTheSameKeyForAPassword)
{
    std::string const passwords[] = { "first password", "other password" };
    // What one thread alone makes of each text: the derivation is deterministic, so a key cached under a
    // race, or one password's key handed out for the other, shows as different bytes.
    std::vector<std::vector<std::optional<std::string>>> reference(2);
    {
        TestRuntime t;
        for (std::size_t i = 0; i < 2; ++i)
            for (int round = 0; round < 5; ++round)
                reference[i].push_back(EncryptManager::Instance().EncryptAES("text " + std::to_string(round), passwords[i]));
    }
    for (auto const& texts : reference)
        for (auto const& cipher : texts)
            ASSERT_TRUE(cipher.has_value());
    // Both come from the same text, so the difference is the password's doing. Without it a
    // swapped key would go unseen below.
    ASSERT_NE(reference[0][0], reference[1][0]) << "two passwords, two keys";

    // A fresh run derives anew while four threads ask at once.
    TestRuntime fresh;
    auto& raced = EncryptManager::Instance();
    std::vector<std::thread> threads;
    std::atomic<int> mismatches { 0 };
    for (int i = 0; i < 4; ++i) {
        // i is copied because the loop goes on changing it. Threads 0 and 2 use the first
        // password, 1 and 3 the other. They just count mismatches, which are checked after the
        // join.
        threads.emplace_back([&, i] {
            for (int round = 0; round < 5; ++round) {
                std::string const text = "text " + std::to_string(round);
                std::string const& password = passwords[i % 2];
                auto const cipher = raced.EncryptAES(text, password);
                if (!cipher || cipher != reference[static_cast<std::size_t>(i % 2)][static_cast<std::size_t>(round)] || raced.DecryptAES(*cipher, password) != text)
                    ++mismatches;
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(mismatches.load(), 0);
}

TEST(EncryptManager, WithoutASaltNothingIsEncrypted)
{
    TestRuntime t;
    // Developer settings whose salt is refused leave the run without one, as a build without the settings.
    ASSERT_EQ(DeveloperMode::LoadInstanceFrom("Fixtures/Developer/ShortSalt"), nullptr);
    auto& manager = EncryptManager::Instance();
    EXPECT_FALSE(manager.HasSalt());
    // Refusing the settings may already have logged something, so growth is measured from here.
    // The assert below also guards back(), which needs a non-empty list.
    std::size_t const problems = t.Problems().size();
    EXPECT_FALSE(manager.EncryptAES("x", "p").has_value());
    ASSERT_GT(t.Problems().size(), problems);
    EXPECT_NE(t.Problems().back().find("salt"), std::string::npos) << t.Problems().back();
}

TEST(EncryptManager, Base64Helpers)
{
    // These helpers are static and need neither runtime nor salt. Two syllables of 3 bytes make 6
    // bytes and so 8 characters; the 6 characters further down are no multiple of 4 and are
    // refused.
    EXPECT_EQ(EncryptManager::EncryptBase64("설정"), "7ISk7KCV");
    EXPECT_EQ(EncryptManager::DecryptBase64("7ISk7KCV"), "설정");
    EXPECT_FALSE(EncryptManager::DecryptBase64("7ISk7K").has_value());
}

TEST(EncryptManager, FileFormsShareTheTextDerivationSoFilesRoundTrip)
{
    TestRuntime t;
    auto& manager = EncryptManager::Instance();
    auto const plain = t.DataFolder() / "plain.json";
    auto const cipher = t.DataFolder() / "cipher.bin";
    auto const back = t.DataFolder() / "back.json";
    std::string content(3000, 'x');
    content += "끝";
    ASSERT_TRUE(engine::FileStore::WriteAll(plain, content));
    ASSERT_TRUE(manager.EncryptFile(plain, cipher, "file password"));
    EXPECT_NE(engine::FileStore::ReadAll(cipher), content);
    ASSERT_TRUE(manager.DecryptFile(cipher, back, "file password"));
    EXPECT_EQ(engine::FileStore::ReadAll(back), content);

    // The file's bytes are the raw cipher of the text form.
    auto text = manager.EncryptAES(content, "file password");
    // The 3003 bytes of content are padded to 3008, and the file holds just those, without Base64.
    EXPECT_EQ(engine::Crypto::Base64Encode(engine::Crypto::AsBytes(*engine::FileStore::ReadAll(cipher))), *text);

    // The outer optional tells whether the callback has run, the inner one whether the decryption
    // worked. The loop below lets the pool finish and steps a frame until the callback has written
    // here, giving up after 200 rounds.
    std::optional<std::optional<engine::Bytes>> result;
    manager.DecryptFileToMemoryAsync(cipher, "file password", [&](std::optional<engine::Bytes> bytes) { result = std::move(bytes); });
    for (int i = 0; i < 200 && !result; ++i) {
        t.Runtime().Pool().WaitIdle();
        t.Step();
    }
    ASSERT_TRUE(result.has_value());
    ASSERT_TRUE(result->has_value());
    EXPECT_EQ(engine::Crypto::ToString(**result), content);

    // The output still holds the good text from before, so a decryption that emptied the file
    // before it had succeeded would show here.
    EXPECT_FALSE(manager.DecryptFile(cipher, back, "another password"));
    EXPECT_EQ(engine::FileStore::ReadAll(back), content) << "a failed decryption leaves the output alone";
}

}
