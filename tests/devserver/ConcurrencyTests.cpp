#include "ServerFixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <set>
#include <thread>

using Json = nlohmann::json;

namespace {

class ConcurrencyTest : public testing::TestWithParam<std::string> {};

// Sixteen clients sign in and vote at once, half of them through a second server process on the same
// database; every vote must be in the totals, and every sign-in a user of its own.
TEST_P(ConcurrencyTest, SixteenClientsVotingAndSigningInAreCountedExactly)
{
    DevBackend first { FixtureFiles(GetParam()) };
    // A second server process on the same store, as behind a load balancer.
    TempDir secondDir;
    auto secondOptions = first.Options();
    secondOptions.dataDir = secondDir.Path();
    devserver::Server second(secondOptions);
    int const secondPort = second.Start();

    constexpr int kCLIENTS = 16;
    constexpr int kROUNDS = 25;  // each round: one sign-in and one vote
    constexpr std::int64_t kCHARACTERS[] = { 2, 3, 4 };
    std::atomic<int> failures { 0 };
    std::vector<std::string> uids(kCLIENTS * kROUNDS);
    std::vector<std::thread> clients;
    for (int c = 0; c < kCLIENTS; ++c) {
        clients.emplace_back([&, c] {
            httplib::Client client("127.0.0.1", c % 2 == 0 ? first.Port() : secondPort);
            client.set_read_timeout(60, 0);
            client.set_keep_alive(true);
            for (int r = 0; r < kROUNDS; ++r) {
                auto const guest = client.Post("/api/auth/guest", "", "application/json");
                if (!guest || guest->status != 200) {
                    ++failures;
                    continue;
                }
                Json const session = Json::parse(guest->body);
                uids[std::size_t(c * kROUNDS + r)] = session["uid"];
                Json const vote = { { "UUID", session["uid"] }, { "API_TYPE", 1 }, { "CHAR_INDEX", kCHARACTERS[(c + r) % 3] }, { "COUNT", 1 + (c + r) % 5 } };
                httplib::Headers const auth { { "Authorization", "Bearer " + session["token"].get<std::string>() } };
                auto const reply = client.Post("/api/functions/ranking", auth, vote.dump(), "application/json");
                if (!reply || reply->status != 200)
                    ++failures;
            }
        });
    }
    for (auto& thread : clients)
        thread.join();
    second.Stop();
    EXPECT_EQ(failures.load(), 0);

    std::map<std::int64_t, std::int64_t> expected;
    for (int c = 0; c < kCLIENTS; ++c)
        for (int r = 0; r < kROUNDS; ++r)
            expected[kCHARACTERS[(c + r) % 3]] += 1 + (c + r) % 5;
    std::map<std::int64_t, std::int64_t> counted;
    for (auto const& entry : first.Db().Ranking())
        counted[entry.charCode] = entry.votes;
    EXPECT_EQ(counted, expected);
    std::set<std::string> const distinct(uids.begin(), uids.end());
    EXPECT_EQ(distinct.size(), uids.size());
    // The stored votes per user agree with the totals.
    first.Db().RebuildRanking();
    std::map<std::int64_t, std::int64_t> rebuilt;
    for (auto const& entry : first.Db().Ranking())
        rebuilt[entry.charCode] = entry.votes;
    EXPECT_EQ(rebuilt, expected);
}

INSTANTIATE_TEST_SUITE_P(Stores, ConcurrencyTest, testing::Values("sqlite", "postgres"), StoreName);

}
