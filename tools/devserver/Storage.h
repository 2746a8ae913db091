#pragma once

#include "Database.h"

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace devserver {

struct User {
    std::string id;
    bool anonymous { true };
    std::vector<std::string> providers;  // linked sign-in providers, by name
};

struct RankingEntry {
    std::int64_t charCode { 0 };
    std::int64_t rank { 0 };
    std::int64_t votes { 0 };
};

enum class LinkResult { Linked, AlreadyLinked, InUseByOther, UserHasOther, NoUser };
enum class VoteResult { Counted, UnknownCharacter, NoUser };
enum class EmailResult { Stored, AlreadyStored, RateLimited, NoUser };

// Everything the server keeps, on one database. Each operation is one transaction, run again when it
// lost a race with another writer, so several server processes can share one PostgreSQL.
class Storage {
public:
    explicit Storage(std::unique_ptr<Database> database);
    ~Storage();

    Dialect GetDialect() const { return m_Database->GetDialect(); }

    // Creates the tables or brings an older schema up to date; safe when several processes start at once.
    void Migrate();
    static int SchemaVersion();
    int StoredSchemaVersion();

    // Puts the content build's configuration in place unless one is stored, and adds any ranking
    // character not yet known.
    void Seed(std::string const& configJson, std::vector<std::int64_t> const& characters);

    // Accounts. Tokens are stored as hashes only.
    void CreateUser(std::string const& id, std::string const& tokenHash, std::int64_t now);
    std::optional<User> UserByToken(std::string const& tokenHash);
    bool RevokeToken(std::string const& tokenHash);
    bool DeleteUser(std::string const& id);
    // Rows stored for a user across every table (0 after a deletion).
    std::int64_t RowsForUser(std::string const& id);

    // The development sign-in provider's one-time codes.
    void AddProviderCode(std::string const& codeHash, std::string const& provider, std::string const& subject, std::int64_t expiresAt);
    // The subject of an unexpired code for that provider; the code is used up either way.
    std::optional<std::string> TakeProviderCode(std::string const& codeHash, std::string const& provider, std::int64_t now);
    LinkResult Link(std::string const& userId, std::string const& provider, std::string const& subject);
    // Signs in the user linked to the subject, or a new user linked to it; returns the user's id.
    std::string SignInWithProvider(std::string const& provider, std::string const& subject, std::string const& newUserId,
        std::string const& tokenHash, std::int64_t now);

    // The server configuration document.
    std::optional<std::string> Config();
    // Replaces the document with change(current) in one transaction; change may throw to leave it as is.
    void UpdateConfig(std::function<std::string(std::string const&)> const& change);

    // Ranking.
    VoteResult Vote(std::string const& userId, std::int64_t charCode, std::int64_t count, std::int64_t& total);
    std::vector<RankingEntry> Ranking();
    // Recounts every character's total from the votes stored per user; returns the sum of all votes.
    std::int64_t RebuildRanking();

    // E-mail registration: at most maxPosts posts per user since windowStart.
    EmailResult AddEmail(std::string const& userId, std::string const& address, std::int64_t now, std::int64_t windowStart, std::int64_t maxPosts);
    bool HasEmail(std::string const& address);

    void AddEvent(std::string const& userId, std::string const& name, std::string const& paramsJson, std::int64_t now);
    std::vector<std::pair<std::string, std::string>> Events(std::string const& userId);  // (name, params) in order

    void SetTopic(std::string const& userId, std::string const& topic, bool subscribed);
    std::vector<std::string> Topics(std::string const& userId);

private:
    std::unique_ptr<Connection> Acquire();
    void Release(std::unique_ptr<Connection> connection);

    template <typename F>
    auto Write(F&& work);
    template <typename F>
    auto Read(F&& work);

    std::unique_ptr<Database> m_Database;
    std::mutex m_Mutex;
    std::vector<std::unique_ptr<Connection>> m_Idle;
};

}
