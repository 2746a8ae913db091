/*
 * Runs one set of storage checks against both SQLite and PostgreSQL, so a difference between the
 * two shows up as a failure under one store's name. The fixture gives each test a new temporary
 * folder, a new database address and a migrated Storage. Tests pass times in as plain numbers,
 * which keeps expiry and rate limit answers fixed. Where a test must see or upset the stored state
 * from outside, it opens the same address a second time.
 */
#include "Crypto.h"
#include "ServerFixture.h"

#include <gtest/gtest.h>

namespace {

// The storage suite: the same operations and the same answers on every store.
class StorageTest : public testing::TestWithParam<std::string> {
protected:
    StorageTest()
    {
        address = NewDatabase(GetParam(), dir.Path());
        storage = Open();
    }
    // Every call opens the same address and migrates again, so a second call in a test meets a
    // database that is already up to date.
    std::unique_ptr<devserver::Storage> Open()
    {
        auto opened = std::make_unique<devserver::Storage>(devserver::OpenDatabase(address));
        opened->Migrate();
        return opened;
    }

    // Declared before storage and so destroyed after it: the database is closed before its folder
    // is removed.
    TempDir dir;
    std::string address;
    std::unique_ptr<devserver::Storage> storage;
};

TEST_P(StorageTest, MigrationIsRecordedAndRunsOncePerVersion)
{
    EXPECT_EQ(storage->StoredSchemaVersion(), devserver::Storage::SchemaVersion());
    // The user is written between two opens. If the second migration rebuilt the tables, h1 would
    // no longer resolve.
    storage->CreateUser("u1", "h1", 1);
    auto again = Open();
    EXPECT_EQ(again->StoredSchemaVersion(), devserver::Storage::SchemaVersion());
    EXPECT_TRUE(again->UserByToken("h1").has_value());
}

TEST_P(StorageTest, ANewerSchemaIsRefused)
{
    auto database = devserver::OpenDatabase(address);
    database->Connect()->Exec("UPDATE schema_version SET version = 999");
    EXPECT_THROW(Open(), devserver::StorageError);
}

TEST_P(StorageTest, SeedFillsOnlyWhatIsMissing)
{
    storage->Seed(R"({"A":1})", { 5, 6 });
    std::int64_t total = 0;
    storage->CreateUser("u", "h", 1);
    ASSERT_EQ(storage->Vote("u", 5, 3, total), devserver::VoteResult::Counted);
    // The second seed overlaps the first: 5 must keep its 3 votes, the config must stay at A = 1,
    // and only 7 is added.
    storage->Seed(R"({"A":2})", { 5, 6, 7 });
    EXPECT_EQ(storage->Config(), R"({"A":1})");
    auto const ranking = storage->Ranking();
    ASSERT_EQ(ranking.size(), 3u);
    EXPECT_EQ(ranking[0].charCode, 5);
    EXPECT_EQ(ranking[0].votes, 3);
    // Equal totals share a rank: votes of 3, 0 and 0 give ranks 1, 2 and 2.
    EXPECT_EQ(ranking[1].rank, 2);
    EXPECT_EQ(ranking[2].rank, 2);
}

TEST_P(StorageTest, TokensResolveUntilRevoked)
{
    storage->CreateUser("u", "h", 1);
    auto const user = storage->UserByToken("h");
    ASSERT_TRUE(user);
    EXPECT_EQ(user->id, "u");
    EXPECT_TRUE(user->anonymous);
    EXPECT_TRUE(storage->RevokeToken("h"));
    // The result tells whether a token was there to revoke, so the second call returns false
    // instead of failing.
    EXPECT_FALSE(storage->RevokeToken("h"));
    EXPECT_FALSE(storage->UserByToken("h"));
}

TEST_P(StorageTest, ProviderCodesAreOneTimeAndBoundToTheirProvider)
{
    storage->AddProviderCode("c1", "playgames", "alice", 1000);
    storage->AddProviderCode("c2", "playgames", "bob", 1000);
    // The last number is the expiry time. 10 lies before the 500 used below, so this code is
    // refused although nobody took it, while 1000 is still ahead.
    storage->AddProviderCode("old", "playgames", "carol", 10);
    EXPECT_EQ(storage->TakeProviderCode("c1", "playgames", 500), "alice");
    EXPECT_EQ(storage->TakeProviderCode("c1", "playgames", 500), std::nullopt);
    EXPECT_EQ(storage->TakeProviderCode("c2", "other", 500), std::nullopt);
    EXPECT_EQ(storage->TakeProviderCode("c2", "playgames", 500), std::nullopt) << "a code tried with the wrong provider is used up";
    EXPECT_EQ(storage->TakeProviderCode("old", "playgames", 500), std::nullopt);
}

TEST_P(StorageTest, LinksAndProviderSignIns)
{
    storage->CreateUser("a", "ha", 1);
    storage->CreateUser("b", "hb", 1);
    EXPECT_EQ(storage->Link("a", "playgames", "alice"), devserver::LinkResult::Linked);
    // The order matters from here on, since each answer depends on the first link: the same pair
    // again, a player held by another user, then a second player for a user who has one.
    EXPECT_EQ(storage->Link("a", "playgames", "alice"), devserver::LinkResult::AlreadyLinked);
    EXPECT_EQ(storage->Link("b", "playgames", "alice"), devserver::LinkResult::InUseByOther);
    EXPECT_EQ(storage->Link("a", "playgames", "bob"), devserver::LinkResult::UserHasOther);
    EXPECT_EQ(storage->Link("nobody", "playgames", "zed"), devserver::LinkResult::NoUser);
    EXPECT_FALSE(storage->UserByToken("ha")->anonymous);
    EXPECT_EQ(storage->UserByToken("ha")->providers, std::vector<std::string> { "playgames" });
    // A known player signs in as the user already linked, so the offered id is passed over and ha2
    // becomes another token of a. An unknown player gets a new user under the offered id, linked
    // from the start.
    EXPECT_EQ(storage->SignInWithProvider("playgames", "alice", "unused", "ha2", 2), "a");
    EXPECT_EQ(storage->SignInWithProvider("playgames", "newcomer", "n", "hn", 2), "n");
    EXPECT_EQ(storage->UserByToken("hn")->providers, std::vector<std::string> { "playgames" });
    EXPECT_EQ(storage->UserByToken("ha2")->id, "a");
}

TEST_P(StorageTest, VotesAddUpAndLeaveWithTheirUser)
{
    storage->Seed("{}", { 1, 2 });
    storage->CreateUser("a", "ha", 1);
    storage->CreateUser("b", "hb", 1);
    std::int64_t total = 0;
    EXPECT_EQ(storage->Vote("a", 1, 4, total), devserver::VoteResult::Counted);
    EXPECT_EQ(storage->Vote("a", 1, 2, total), devserver::VoteResult::Counted);
    // The out parameter carries the character's new total, here 4 + 2 = 6, not the votes just
    // cast.
    EXPECT_EQ(total, 6);
    EXPECT_EQ(storage->Vote("b", 1, 1, total), devserver::VoteResult::Counted);
    EXPECT_EQ(storage->Vote("b", 2, 3, total), devserver::VoteResult::Counted);
    EXPECT_EQ(storage->Vote("a", 9, 1, total), devserver::VoteResult::UnknownCharacter);
    EXPECT_EQ(storage->Vote("ghost", 1, 1, total), devserver::VoteResult::NoUser);
    EXPECT_EQ(storage->Ranking()[0].votes, 7);

    // Deleting a takes 6 of the 7 votes from character 1, leaving 1, so character 2 moves to the
    // top with 3.
    EXPECT_TRUE(storage->DeleteUser("a"));
    EXPECT_FALSE(storage->DeleteUser("a"));
    auto const ranking = storage->Ranking();
    EXPECT_EQ(ranking[0].charCode, 2);
    EXPECT_EQ(ranking[0].votes, 3);
    EXPECT_EQ(ranking[1].votes, 1);
    EXPECT_EQ(storage->RowsForUser("a"), 0);
    // The rebuild returns the sum of all counted votes, 1 + 3 = 4, which shows that none of the
    // deleted user's votes remain.
    EXPECT_EQ(storage->RebuildRanking(), 4);
}

TEST_P(StorageTest, RebuildRecountsFromTheStoredVotes)
{
    storage->Seed("{}", { 1, 2 });
    storage->CreateUser("a", "ha", 1);
    std::int64_t total = 0;
    storage->Vote("a", 1, 5, total);
    // With no WHERE clause this spoils both totals, so the rebuild must also bring character 2,
    // which has no votes, back to 0.
    devserver::OpenDatabase(address)->Connect()->Exec("UPDATE ranking_totals SET vote_count = 999");
    EXPECT_EQ(storage->RebuildRanking(), 5);
    EXPECT_EQ(storage->Ranking()[0].votes, 5);
    EXPECT_EQ(storage->Ranking()[1].votes, 0);
}

TEST_P(StorageTest, AFailedConfigChangeLeavesTheDocument)
{
    storage->Seed(R"({"A":1})", {});
    // The callback's own exception must come out of UpdateConfig, and the update after it shows
    // that a failed change does not block the next.
    EXPECT_THROW(storage->UpdateConfig([](std::string const&) -> std::string { throw std::runtime_error("refused"); }), std::runtime_error);
    EXPECT_EQ(storage->Config(), R"({"A":1})");
    storage->UpdateConfig([](std::string const& current) { return current + " "; });
    EXPECT_EQ(storage->Config(), R"({"A":1} )");
}

TEST_P(StorageTest, EmailsOncePerAddressWithinAPostLimit)
{
    storage->CreateUser("a", "ha", 1);
    EXPECT_EQ(storage->AddEmail("a", "x@example.com", 100, 0, 2), devserver::EmailResult::Stored);
    EXPECT_EQ(storage->AddEmail("a", "x@example.com", 101, 0, 2), devserver::EmailResult::AlreadyStored);
    // The limit of 2 counts posts, not stored addresses: the repeat at 101 stored nothing new but
    // still used the second place.
    EXPECT_EQ(storage->AddEmail("a", "y@example.com", 102, 0, 2), devserver::EmailResult::RateLimited);
    // Posts older than the window no longer count.
    EXPECT_EQ(storage->AddEmail("a", "y@example.com", 5000, 1000, 2), devserver::EmailResult::Stored);
    EXPECT_EQ(storage->AddEmail("ghost", "z@example.com", 1, 0, 2), devserver::EmailResult::NoUser);
    EXPECT_TRUE(storage->HasEmail("y@example.com"));
}

TEST_P(StorageTest, EventsAndTopicsPerUser)
{
    storage->CreateUser("a", "ha", 1);
    storage->AddEvent("a", "ONE", R"({"n":1})", 1);
    storage->AddEvent("a", "TWO", "{}", 2);
    EXPECT_EQ(storage->Events("a"), (std::vector<std::pair<std::string, std::string>> { { "ONE", R"({"n":1})" }, { "TWO", "{}" } }));
    storage->SetTopic("a", "English", true);
    // Setting a topic twice must leave one entry, and setting it to false removes it.
    storage->SetTopic("a", "English", true);
    storage->SetTopic("a", "Korean", true);
    storage->SetTopic("a", "Korean", false);
    EXPECT_EQ(storage->Topics("a"), std::vector<std::string> { "English" });
    EXPECT_TRUE(storage->Topics("b").empty());
}

TEST_P(StorageTest, TextIsStoredByteForByte)
{
    // Mixes quotes, a statement end, an SQL comment, a multi-byte UTF-8 character and both
    // placeholder styles, $1 and ?. It serves as user id and as event text, so keys and values are
    // both covered.
    std::string const awkward = "it's \"quoted\"; DROP TABLE users; -- \xea\xb0\x80 $1 ?";
    storage->CreateUser(awkward, "h", 1);
    EXPECT_EQ(storage->UserByToken("h")->id, awkward);
    storage->AddEvent(awkward, "E", awkward, 1);
    EXPECT_EQ(storage->Events(awkward)[0].second, awkward);
}

// NewDatabase compares the parameter with "postgres" and treats anything else as SQLite, so a
// misspelt name would quietly test SQLite twice.
INSTANTIATE_TEST_SUITE_P(Stores, StorageTest, testing::Values("sqlite", "postgres"), StoreName);

}
