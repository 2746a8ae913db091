/*
 * Keeps accounts, sign-in links, votes, e-mail addresses, events and the configuration in SQL
 * tables, over connections borrowed from an idle pool. An operation hands a lambda to Read or
 * Write; Write wraps it in a transaction and runs it again after a retryable failure, so the
 * lambda must bear being run more than once. Migrate has to come first, because the other
 * operations expect its tables. A character's total should equal the sum of its votes per user,
 * and Vote and DeleteUser change both sides in one transaction to keep it so.
 */
#include "Storage.h"

#include <algorithm>
#include <chrono>
#include <thread>
#include <type_traits>

namespace devserver {

namespace {

// NULL counts as 0; text that does not start with a number makes stoll throw.
std::int64_t ToInt(std::optional<std::string> const& text)
{
    return text ? std::stoll(*text) : 0;
}

// Each step brings the schema from the version before it to its own number; steps are never edited
// once released, only added.
std::vector<std::vector<std::string>> Migrations(Dialect)
{
    // The length of the outer list is the schema version: its first element takes an empty
    // database to version 1. A new table with a user_id column must also go into kUSER_TABLES, or
    // DeleteUser leaves its rows behind and RowsForUser does not count them.
    return {
        {
            "CREATE TABLE users (id TEXT PRIMARY KEY, anonymous INTEGER NOT NULL, created_at BIGINT NOT NULL)",
            "CREATE TABLE tokens (hash TEXT PRIMARY KEY, user_id TEXT NOT NULL, created_at BIGINT NOT NULL)",
            "CREATE INDEX tokens_by_user ON tokens (user_id)",
            "CREATE TABLE provider_links (provider TEXT NOT NULL, subject TEXT NOT NULL, user_id TEXT NOT NULL,"
            " PRIMARY KEY (provider, subject), UNIQUE (user_id, provider))",
            "CREATE TABLE provider_codes (hash TEXT PRIMARY KEY, provider TEXT NOT NULL, subject TEXT NOT NULL, expires_at BIGINT NOT NULL)",
            "CREATE TABLE server_config (id INTEGER PRIMARY KEY, body TEXT NOT NULL)",
            "CREATE TABLE ranking_totals (char_code BIGINT PRIMARY KEY, vote_count BIGINT NOT NULL)",
            "CREATE TABLE user_votes (user_id TEXT NOT NULL, char_code BIGINT NOT NULL, vote_count BIGINT NOT NULL,"
            " PRIMARY KEY (user_id, char_code))",
            "CREATE TABLE emails (address TEXT PRIMARY KEY, user_id TEXT NOT NULL, created_at BIGINT NOT NULL)",
            "CREATE INDEX emails_by_user ON emails (user_id)",
            "CREATE TABLE email_posts (user_id TEXT NOT NULL, posted_at BIGINT NOT NULL)",
            "CREATE INDEX email_posts_by_user ON email_posts (user_id, posted_at)",
            "CREATE TABLE events (user_id TEXT NOT NULL, name TEXT NOT NULL, params TEXT NOT NULL, created_at BIGINT NOT NULL)",
            "CREATE INDEX events_by_user ON events (user_id, created_at)",
            "CREATE TABLE topics (user_id TEXT NOT NULL, topic TEXT NOT NULL, PRIMARY KEY (user_id, topic))",
        },
    };
}

// Tables that hold rows of one user, by the column naming the user.
constexpr char const* kUSER_TABLES[] = { "tokens", "provider_links", "user_votes", "emails", "email_posts", "events", "topics" };

}

Storage::Storage(std::unique_ptr<Database> database)
    : m_Database(std::move(database))
{
}

Storage::~Storage() = default;

// Never waits for a connection: when none is idle it opens another, outside the lock so that a
// slow connect does not hold up other threads.
std::unique_ptr<Connection> Storage::Acquire()
{
    {
        std::lock_guard lock(m_Mutex);
        if (!m_Idle.empty()) {
            auto connection = std::move(m_Idle.back());
            m_Idle.pop_back();
            return connection;
        }
    }
    return m_Database->Connect();
}

// Only a connection with no open transaction may come back, as the next user starts with
// BeginWrite or a plain query. Beyond 64 idle ones the connection is closed when the parameter
// goes away.
void Storage::Release(std::unique_ptr<Connection> connection)
{
    std::lock_guard lock(m_Mutex);
    if (m_Idle.size() < 64)
        m_Idle.push_back(std::move(connection));
}

// Runs work(connection) inside one write transaction; a transaction that lost a race is rolled back
// and run again, anything else is rolled back and thrown.
template <typename F>
auto Storage::Write(F&& work)
{
    // Failures to begin and failures in the work share this count. The pause grows from 1 ms to 20
    // ms, so 49 failed attempts sleep 210 + 29 * 20 = 790 ms in all before the last try, whose
    // error is thrown to the caller.
    constexpr int kATTEMPTS = 50;
    for (int attempt = 1;; ++attempt) {
        std::unique_ptr<Connection> connection;
        try {
            connection = Acquire();
            connection->Exec(m_Database->BeginWrite());
        } catch (StorageError const& error) {
            if (!error.IsRetryable() || attempt == kATTEMPTS)
                throw;
            std::this_thread::sleep_for(std::chrono::milliseconds(std::min(attempt, 20)));
            // The connection that failed to begin is destroyed here, not pooled, and the next
            // attempt acquires another.
            continue;
        }
        try {
            if constexpr (std::is_void_v<decltype(work(*connection))>) {
                work(*connection);
                connection->Exec("COMMIT");
                Release(std::move(connection));
                return;
            } else {
                // The result is held back until COMMIT succeeds, since a failed commit may run the
                // work again. A normal return commits whatever its value: a lambda that returns
                // early with a refusal keeps the changes it has made so far.
                auto result = work(*connection);
                connection->Exec("COMMIT");
                Release(std::move(connection));
                return result;
            }
        } catch (StorageError const& error) {
            try {
                connection->Exec("ROLLBACK");
                Release(std::move(connection));
            } catch (StorageError const&) {
                // A connection that cannot even roll back is dropped.
            }
            if (!error.IsRetryable() || attempt == kATTEMPTS)
                throw;
            std::this_thread::sleep_for(std::chrono::milliseconds(std::min(attempt, 20)));
        } catch (...) {
            // Reached when the work throws something other than a StorageError, such as the change
            // function in UpdateConfig. It is not retried, and the original exception goes on even
            // if the rollback fails.
            try {
                connection->Exec("ROLLBACK");
                Release(std::move(connection));
            } catch (StorageError const&) {
            }
            throw;
        }
    }
}

// Runs work once, without a transaction or a retry. If it throws, the connection is destroyed
// instead of going back to the pool. The return type is deduced, so this template and Write must
// stand above the methods that use them.
template <typename F>
auto Storage::Read(F&& work)
{
    auto connection = Acquire();
    if constexpr (std::is_void_v<decltype(work(*connection))>) {
        work(*connection);
        Release(std::move(connection));
    } else {
        auto result = work(*connection);
        Release(std::move(connection));
        return result;
    }
}

int Storage::SchemaVersion()
{
    // Migrations ignores its argument, so either dialect gives the same number.
    return int(Migrations(Dialect::Sqlite).size());
}

// Needs the table that Migrate creates; a table without a row reads as version 0.
int Storage::StoredSchemaVersion()
{
    return Read([](Connection& db) {
        auto const rows = db.Query("SELECT version FROM schema_version");
        return rows.empty() ? 0 : int(ToInt(rows[0][0]));
    });
}

void Storage::Migrate()
{
    auto const steps = Migrations(GetDialect());
    Write([&](Connection& db) {
        // Processes starting together queue here until the holder's transaction ends. The lock
        // comes before CREATE TABLE because concurrent IF NOT EXISTS creations can still collide
        // in PostgreSQL.
        if (GetDialect() == Dialect::Postgres)
            db.Exec("SELECT pg_advisory_xact_lock(74201)");
        db.Exec("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)");
        auto rows = db.Query("SELECT version FROM schema_version");
        if (rows.empty()) {
            db.Exec("INSERT INTO schema_version (version) VALUES (0)");
            rows = db.Query("SELECT version FROM schema_version");
        }
        int const stored = int(ToInt(rows[0][0]));
        if (stored > int(steps.size()))
            throw StorageError("the database has schema version " + std::to_string(stored) + ", newer than this server's "
                + std::to_string(steps.size()));
        // A stored version of 0 starts at steps[0]; one equal to the list's length runs nothing.
        // The steps and the new version number commit together, so a failing statement leaves both
        // the schema and the number as they were.
        for (int version = stored; version < int(steps.size()); ++version)
            for (auto const& statement : steps[std::size_t(version)])
                db.Exec(statement);
        db.Exec("UPDATE schema_version SET version = $1", { std::int64_t(steps.size()) });
    });
}

// Running this at every start is harmless: an edited configuration and existing totals stay, and
// repeated codes are ignored. Characters dropped from the list keep their rows.
void Storage::Seed(std::string const& configJson, std::vector<std::int64_t> const& characters)
{
    Write([&](Connection& db) {
        db.Exec("INSERT INTO server_config (id, body) VALUES (1, $1) ON CONFLICT (id) DO NOTHING", { configJson });
        for (auto const code : characters)
            db.Exec("INSERT INTO ranking_totals (char_code, vote_count) VALUES ($1, 0) ON CONFLICT (char_code) DO NOTHING", { code });
    });
}

// The user and the first token are stored together, so a repeated id or hash leaves neither
// behind. The user stays anonymous until Link clears the flag.
void Storage::CreateUser(std::string const& id, std::string const& tokenHash, std::int64_t now)
{
    Write([&](Connection& db) {
        db.Exec("INSERT INTO users (id, anonymous, created_at) VALUES ($1, 1, $2)", { id, now });
        db.Exec("INSERT INTO tokens (hash, user_id, created_at) VALUES ($1, $2, $3)", { tokenHash, id, now });
    });
}

// The token's age is not looked at: it works until RevokeToken or DeleteUser removes its row. The
// join also yields nothing for a token whose user is gone.
std::optional<User> Storage::UserByToken(std::string const& tokenHash)
{
    return Read([&](Connection& db) -> std::optional<User> {
        auto const rows = db.Query("SELECT u.id, u.anonymous FROM tokens t JOIN users u ON u.id = t.user_id WHERE t.hash = $1", { tokenHash });
        if (rows.empty())
            return std::nullopt;
        User user { *rows[0][0], ToInt(rows[0][1]) != 0, {} };
        for (auto const& row : db.Query("SELECT provider FROM provider_links WHERE user_id = $1 ORDER BY provider", { user.id }))
            user.providers.push_back(*row[0]);
        return user;
    });
}

bool Storage::RevokeToken(std::string const& tokenHash)
{
    return Write([&](Connection& db) {
        db.Exec("DELETE FROM tokens WHERE hash = $1", { tokenHash });
        // Must directly follow the DELETE, as it reports the connection's latest change; an
        // unknown hash gives false.
        return db.Changes() > 0;
    });
}

bool Storage::DeleteUser(std::string const& id)
{
    return Write([&](Connection& db) {
        // Link, Vote and AddEmail begin with this same read of the user row, so with the row
        // locked they cannot add rows for a user who is being deleted.
        if (db.Query(std::string("SELECT id FROM users WHERE id = $1") + std::string(m_Database->ForUpdate()), { id }).empty())
            return false;
        // The user's votes leave the totals with the user; totals are taken in one order by every writer.
        for (auto const& row : db.Query("SELECT char_code, vote_count FROM user_votes WHERE user_id = $1 ORDER BY char_code", { id }))
            db.Exec("UPDATE ranking_totals SET vote_count = vote_count - $2 WHERE char_code = $1", { ToInt(row[0]), ToInt(row[1]) });
        // Comes after the totals are lowered, which needs the rows in user_votes: a total of 10
        // with 3 votes from this user becomes 7. The schema has no foreign keys, so nothing is
        // removed by cascade and each table must be named.
        for (auto const* table : kUSER_TABLES)
            db.Exec(std::string("DELETE FROM ") + table + " WHERE user_id = $1", { id });
        db.Exec("DELETE FROM users WHERE id = $1", { id });
        return true;
    });
}

std::int64_t Storage::RowsForUser(std::string const& id)
{
    return Read([&](Connection& db) {
        std::int64_t rows = ToInt(db.Query("SELECT COUNT(*) FROM users WHERE id = $1", { id })[0][0]);
        for (auto const* table : kUSER_TABLES)
            rows += ToInt(db.Query(std::string("SELECT COUNT(*) FROM ") + table + " WHERE user_id = $1", { id })[0][0]);
        return rows;
    });
}

void Storage::AddProviderCode(std::string const& codeHash, std::string const& provider, std::string const& subject, std::int64_t expiresAt)
{
    Write([&](Connection& db) {
        db.Exec("INSERT INTO provider_codes (hash, provider, subject, expires_at) VALUES ($1, $2, $3, $4)", { codeHash, provider, subject, expiresAt });
    });
}

std::optional<std::string> Storage::TakeProviderCode(std::string const& codeHash, std::string const& provider, std::int64_t now)
{
    return Write([&](Connection& db) -> std::optional<std::string> {
        // A code still works in the very second it expires: with expires_at 1300 it is accepted at
        // 1300 and removed at 1301.
        db.Exec("DELETE FROM provider_codes WHERE expires_at < $1", { now });
        // Reading and deleting in one statement lets only one of two simultaneous callers get the
        // code. A wrong provider returns normally, so the deletion is committed then too.
        auto const rows = db.Query("DELETE FROM provider_codes WHERE hash = $1 RETURNING provider, subject", { codeHash });
        if (rows.empty() || *rows[0][0] != provider)
            return std::nullopt;
        return *rows[0][1];
    });
}

LinkResult Storage::Link(std::string const& userId, std::string const& provider, std::string const& subject)
{
    return Write([&](Connection& db) {
        if (db.Query(std::string("SELECT id FROM users WHERE id = $1") + std::string(m_Database->ForUpdate()), { userId }).empty())
            return LinkResult::NoUser;
        // The subject's owner is checked before the user's other link. A user who links the same
        // subject again thus gets AlreadyLinked, and only a different subject of the same provider
        // gives UserHasOther.
        auto const owner = db.Query("SELECT user_id FROM provider_links WHERE provider = $1 AND subject = $2", { provider, subject });
        if (!owner.empty())
            return *owner[0][0] == userId ? LinkResult::AlreadyLinked : LinkResult::InUseByOther;
        if (!db.Query("SELECT subject FROM provider_links WHERE user_id = $1 AND provider = $2", { userId, provider }).empty())
            return LinkResult::UserHasOther;
        db.Exec("INSERT INTO provider_links (provider, subject, user_id) VALUES ($1, $2, $3)", { provider, subject, userId });
        db.Exec("UPDATE users SET anonymous = 0 WHERE id = $1", { userId });
        return LinkResult::Linked;
    });
}

std::string Storage::SignInWithProvider(std::string const& provider, std::string const& subject, std::string const& newUserId,
    std::string const& tokenHash, std::int64_t now)
{
    return Write([&](Connection& db) {
        auto const owner = db.Query("SELECT user_id FROM provider_links WHERE provider = $1 AND subject = $2", { provider, subject });
        // newUserId is used only when nobody is linked to the subject, so the caller must go by
        // the returned id. Earlier tokens of the user stay valid; this sign-in adds one more.
        std::string id = owner.empty() ? newUserId : *owner[0][0];
        if (owner.empty()) {
            db.Exec("INSERT INTO users (id, anonymous, created_at) VALUES ($1, 0, $2)", { id, now });
            db.Exec("INSERT INTO provider_links (provider, subject, user_id) VALUES ($1, $2, $3)", { provider, subject, id });
        }
        db.Exec("INSERT INTO tokens (hash, user_id, created_at) VALUES ($1, $2, $3)", { tokenHash, id, now });
        return id;
    });
}

std::optional<std::string> Storage::Config()
{
    return Read([](Connection& db) -> std::optional<std::string> {
        auto const rows = db.Query("SELECT body FROM server_config WHERE id = 1");
        if (rows.empty())
            return std::nullopt;
        return rows[0][0];
    });
}

void Storage::UpdateConfig(std::function<std::string(std::string const&)> const& change)
{
    Write([&](Connection& db) {
        // Reading the row for update keeps two changes from starting at the same text and losing
        // one. As the transaction can be repeated, change may be called more than once and should
        // depend only on its argument.
        auto const rows = db.Query(std::string("SELECT body FROM server_config WHERE id = 1") + std::string(m_Database->ForUpdate()));
        std::string const body = change(rows.empty() ? std::string("{}") : rows[0][0].value_or("{}"));
        db.Exec("INSERT INTO server_config (id, body) VALUES (1, $1) ON CONFLICT (id) DO UPDATE SET body = excluded.body", { body });
    });
}

VoteResult Storage::Vote(std::string const& userId, std::int64_t charCode, std::int64_t count, std::int64_t& total)
{
    return Write([&](Connection& db) {
        if (db.Query(std::string("SELECT id FROM users WHERE id = $1") + std::string(m_Database->ForUpdate()), { userId }).empty())
            return VoteResult::NoUser;
        // Only characters added by Seed have a row, so an unknown code updates nothing and no vote
        // is stored. Otherwise the new sum comes back from the same statement: 10 plus a count of
        // 3 gives 13. The total is meaningful only with Counted.
        auto const rows = db.Query("UPDATE ranking_totals SET vote_count = vote_count + $2 WHERE char_code = $1 RETURNING vote_count", { charCode, count });
        if (rows.empty())
            return VoteResult::UnknownCharacter;
        total = ToInt(rows[0][0]);
        // In the conflict branch user_votes is the stored row and excluded the new one, so
        // repeated votes add up in a single row per user and character.
        db.Exec("INSERT INTO user_votes (user_id, char_code, vote_count) VALUES ($1, $2, $3)"
                " ON CONFLICT (user_id, char_code) DO UPDATE SET vote_count = user_votes.vote_count + excluded.vote_count",
            { userId, charCode, count });
        return VoteResult::Counted;
    });
}

std::vector<RankingEntry> Storage::Ranking()
{
    return Read([](Connection& db) {
        std::vector<RankingEntry> list;
        for (auto const& row : db.Query("SELECT char_code, vote_count FROM ranking_totals ORDER BY vote_count DESC, char_code ASC")) {
            // The place starts from the list's length, not from the previous rank, which leaves
            // the gap after a tie. With totals 9, 5, 5 and 2, the third entry takes over rank 2
            // and the fourth gets 3 + 1 = 4.
            RankingEntry entry { ToInt(row[0]), std::int64_t(list.size()) + 1, ToInt(row[1]) };
            // Equal totals share a place: 1, 2, 2, 4.
            if (!list.empty() && list.back().votes == entry.votes)
                entry.rank = list.back().rank;
            list.push_back(entry);
        }
        return list;
    });
}

std::int64_t Storage::RebuildRanking()
{
    return Write([&](Connection& db) {
        // Keeps votes from changing a total between the counting and the storing; plain reads of
        // the table go on.
        if (GetDialect() == Dialect::Postgres)
            db.Exec("LOCK TABLE ranking_totals IN EXCLUSIVE MODE");
        // SUM over no rows is NULL, which the NOT NULL column would reject, so a character without
        // votes is set to 0.
        db.Exec("UPDATE ranking_totals SET vote_count = COALESCE("
                "(SELECT SUM(v.vote_count) FROM user_votes v WHERE v.char_code = ranking_totals.char_code), 0)");
        return ToInt(db.Query("SELECT COALESCE(SUM(vote_count), 0) FROM ranking_totals")[0][0]);
    });
}

EmailResult Storage::AddEmail(std::string const& userId, std::string const& address, std::int64_t now, std::int64_t windowStart, std::int64_t maxPosts)
{
    return Write([&](Connection& db) {
        if (db.Query(std::string("SELECT id FROM users WHERE id = $1") + std::string(m_Database->ForUpdate()), { userId }).empty())
            return EmailResult::NoUser;
        // A post made exactly at windowStart still counts. This clean-up is committed even when
        // the answer is RateLimited.
        db.Exec("DELETE FROM email_posts WHERE user_id = $1 AND posted_at < $2", { userId, windowStart });
        if (ToInt(db.Query("SELECT COUNT(*) FROM email_posts WHERE user_id = $1", { userId })[0][0]) >= maxPosts)
            return EmailResult::RateLimited;
        // The post is recorded before the address is tried, so sending a known address again uses
        // up the allowance too. Refused posts are not recorded: with maxPosts 5 the sixth in the
        // window is turned down and does not prolong the wait.
        db.Exec("INSERT INTO email_posts (user_id, posted_at) VALUES ($1, $2)", { userId, now });
        db.Exec("INSERT INTO emails (address, user_id, created_at) VALUES ($1, $2, $3) ON CONFLICT (address) DO NOTHING", { address, userId, now });
        // No changed row means the address was already there, whether from this user or another,
        // since the address alone is the key.
        return db.Changes() > 0 ? EmailResult::Stored : EmailResult::AlreadyStored;
    });
}

bool Storage::HasEmail(std::string const& address)
{
    return Read([&](Connection& db) { return !db.Query("SELECT 1 FROM emails WHERE address = $1", { address }).empty(); });
}

void Storage::AddEvent(std::string const& userId, std::string const& name, std::string const& paramsJson, std::int64_t now)
{
    Write([&](Connection& db) {
        db.Exec("INSERT INTO events (user_id, name, params, created_at) VALUES ($1, $2, $3, $4)", { userId, name, paramsJson, now });
    });
}

std::vector<std::pair<std::string, std::string>> Storage::Events(std::string const& userId)
{
    return Read([&](Connection& db) {
        std::vector<std::pair<std::string, std::string>> events;
        // Events with the same created_at come in name order, as the table keeps no sequence of
        // its own.
        for (auto const& row : db.Query("SELECT name, params FROM events WHERE user_id = $1 ORDER BY created_at, name", { userId }))
            events.emplace_back(*row[0], *row[1]);
        return events;
    });
}

// Repeating a call changes nothing: a second subscription is ignored, and removing an absent topic
// deletes no row.
void Storage::SetTopic(std::string const& userId, std::string const& topic, bool subscribed)
{
    Write([&](Connection& db) {
        if (subscribed)
            db.Exec("INSERT INTO topics (user_id, topic) VALUES ($1, $2) ON CONFLICT (user_id, topic) DO NOTHING", { userId, topic });
        else
            db.Exec("DELETE FROM topics WHERE user_id = $1 AND topic = $2", { userId, topic });
    });
}

std::vector<std::string> Storage::Topics(std::string const& userId)
{
    return Read([&](Connection& db) {
        std::vector<std::string> topics;
        for (auto const& row : db.Query("SELECT topic FROM topics WHERE user_id = $1 ORDER BY topic", { userId }))
            topics.push_back(*row[0]);
        return topics;
    });
}

}
