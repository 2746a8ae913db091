#include "tests/game/SaveTestSupport.h"

#include "engine/storage/Crypto.h"

#include <algorithm>
#include <iostream>
#include <sstream>

namespace {

using namespace save_testing;
using engine::Crypto;
using testing_support::TestRuntime;

// Damaged forms of a good main file.
std::string Damage(std::string const& good, std::string const& kind)
{
    engine::Bytes cipher = *Crypto::Base64Decode(good);
    if (kind == "truncated mid-text")
        return good.substr(0, good.size() / 2 + 1);
    if (kind == "truncated at a block")
        return Crypto::Base64Encode(std::span(cipher).first(cipher.size() - Crypto::kAesBlockSize));
    if (kind == "bit-flipped") {
        cipher[cipher.size() / 2] ^= 0x10;
        return Crypto::Base64Encode(cipher);
    }
    if (kind == "empty")
        return {};
    if (kind == "non-Base64")
        return "{\"CHAPTER_DATA\":[]} is plain text, not a cipher";
    if (kind == "wrong key")
        return Encrypt(SaveWithVotes(1), "AnotherPass0rd!");
    ADD_FAILURE() << kind;
    return good;
}

// Every damaged main file with every state of the backup: a good backup always loads silently; otherwise
// the player is asked and the game starts over with the damaged files kept aside. No damage ever loads as
// a save.
TEST(SaveCorruption, EveryDamagedMainFileFallsBackToTheBackupOrTheQuestion)
{
    char const* const kinds[] = { "truncated mid-text", "truncated at a block", "bit-flipped", "empty", "non-Base64", "wrong key" };
    char const* const backups[] = { "good", "bad", "missing" };
    std::ostringstream table;
    table << "main file            | good backup | bad backup  | missing backup\n";
    for (char const* kind : kinds) {
        table << kind << std::string(21 - std::string(kind).size(), ' ');
        for (char const* backup : backups) {
            SCOPED_TRACE(std::string(kind) + ", " + backup + " backup");
            TestRuntime t;
            DataManager& manager = DataManager::Instance();
            std::string const damaged = Damage(Encrypt(SaveWithVotes(1)), kind);
            ASSERT_TRUE(engine::FileStore::WriteAll(MainPath(), damaged));
            if (std::string(backup) == "good") {
                WriteSave(BackupPath(), SaveWithVotes(2));
            } else if (std::string(backup) == "bad") {
                ASSERT_TRUE(engine::FileStore::WriteAll(BackupPath(), Damage(Encrypt(SaveWithVotes(2)), kind)));
            }

            LoadOutcome const outcome = Load(manager);
            ASSERT_TRUE(outcome.completed);
            ASSERT_TRUE(outcome.data.has_value());
            std::string result;
            if (std::string(backup) == "good") {
                EXPECT_FALSE(outcome.asked);
                EXPECT_EQ(VotesOf(*outcome.data), 2);
                result = outcome.asked ? "asked" : "backup";
            } else {
                EXPECT_TRUE(outcome.asked);
                EXPECT_TRUE(outcome.data->ITEM_DATA.empty()) << "the first-run save";
                result = outcome.asked ? "asked, new" : "loaded?!";
            }
            EXPECT_EQ(Bytes(Aside(MainPath())), std::optional<std::string>(damaged)) << "kept aside";
            EXPECT_EQ(Bytes(MainPath()), std::optional<std::string>(damaged)) << "nothing written by the load";

            // The first save keeps a good backup and never copies the damaged main file over it.
            manager.SaveUserDataAsync();
            ASSERT_TRUE(manager.WaitForSaves(testing_support::kTHREAD_WAIT));
            EXPECT_TRUE(ReadSave(MainPath()).has_value());
            if (std::string(backup) == "good") {
                EXPECT_EQ(VotesIn(BackupPath()), 2);
            } else {
                EXPECT_FALSE(engine::FileStore::Exists(BackupPath())) << "no damaged backup outlives the first save";
                if (std::string(backup) == "bad") {
                    EXPECT_TRUE(engine::FileStore::Exists(Aside(BackupPath()))) << "its copy stays aside";
                }
            }
            // From the second save on the backup is the save before.
            manager.AddItemQty(50, 3);
            ASSERT_TRUE(manager.WaitForSaves(5s));
            int const before = VotesOf(*outcome.data);
            EXPECT_EQ(VotesIn(MainPath()), std::max(before, 0) + 3);
            EXPECT_EQ(VotesIn(BackupPath()), before);
            table << "| " << result << std::string(12 - result.size(), ' ');
        }
        table << "\n";
    }
    std::cout << table.str();
}

// A damaged file found on one start, then different damage on a later start: each is kept aside, the
// same damage found again is not copied twice, and the places aside are bounded.
TEST(SaveCorruption, CopiesSetAsideAreNeverReplacedByALaterStart)
{
    TestRuntime t;
    DataManager& manager = DataManager::Instance();
    auto const start = [&](std::string const& damage) {
        ASSERT_TRUE(engine::FileStore::WriteAll(MainPath(), damage));
        ASSERT_TRUE(Load(manager).asked);
    };
    start("first damage");
    start("first damage");
    EXPECT_EQ(Bytes(Aside(MainPath())), std::optional<std::string>("first damage"));
    EXPECT_FALSE(engine::FileStore::Exists(UserSaveFile::UnreadableCopyPath(MainPath(), 1))) << "the same damage once";
    start("second damage");
    EXPECT_EQ(Bytes(Aside(MainPath())), std::optional<std::string>("first damage")) << "the first copy stays";
    EXPECT_EQ(Bytes(UserSaveFile::UnreadableCopyPath(MainPath(), 1)), std::optional<std::string>("second damage"));

    for (int i = 0; i < 2 * UserSaveFile::kMAX_UNREADABLE_COPIES; ++i)
        start("damage " + std::to_string(i));
    int const last = UserSaveFile::kMAX_UNREADABLE_COPIES - 1;
    EXPECT_FALSE(engine::FileStore::Exists(UserSaveFile::UnreadableCopyPath(MainPath(), last + 1)));
    EXPECT_EQ(Bytes(UserSaveFile::UnreadableCopyPath(MainPath(), last)),
        std::optional<std::string>("damage " + std::to_string(2 * UserSaveFile::kMAX_UNREADABLE_COPIES - 1))) << "the newest in the last place";
    EXPECT_EQ(Bytes(Aside(MainPath())), std::optional<std::string>("first damage"));

    // Dropping the account takes every copy with it.
    EXPECT_TRUE(manager.RemoveUserData());
    for (int n = 0; n <= last; ++n)
        EXPECT_FALSE(engine::FileStore::Exists(UserSaveFile::UnreadableCopyPath(MainPath(), n))) << n;
}

}
