#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace devserver {

// The two SQL engines differ in a handful of places only; the statements are written once, in the
// common subset, with $1, $2... parameters, and ask the dialect where they must differ.
enum class Dialect { Sqlite, Postgres };

using SqlValue = std::variant<std::nullptr_t, std::int64_t, std::string>;
using SqlRow = std::vector<std::optional<std::string>>;  // every column as text; NULL as nullopt

// A failed statement. Retryable means the transaction lost a race (busy, deadlock, serialisation)
// and may simply be run again.
class StorageError : public std::runtime_error {
public:
    StorageError(std::string const& message, bool retryable = false)
        : std::runtime_error(message)
        , m_Retryable(retryable)
    {
    }
    bool IsRetryable() const { return m_Retryable; }

private:
    bool m_Retryable;
};

// One connection; used by one thread at a time.
class Connection {
public:
    virtual ~Connection() = default;
    virtual std::vector<SqlRow> Query(std::string_view sql, std::vector<SqlValue> const& params = {}) = 0;
    void Exec(std::string_view sql, std::vector<SqlValue> const& params = {}) { Query(sql, params); }
    // Rows changed by the last statement.
    virtual std::int64_t Changes() = 0;
};

// Opens connections to one database and tells how to write the statements that differ.
class Database {
public:
    virtual ~Database() = default;
    virtual Dialect GetDialect() const = 0;
    virtual std::unique_ptr<Connection> Connect() = 0;

    // How a write transaction starts: SQLite takes its write lock at once, so two writers never
    // both read and then both fail to upgrade.
    std::string_view BeginWrite() const { return GetDialect() == Dialect::Sqlite ? "BEGIN IMMEDIATE" : "BEGIN"; }
    std::string_view ForUpdate() const { return GetDialect() == Dialect::Sqlite ? "" : " FOR UPDATE"; }
};

// Opens the database a --database option names: a postgresql:// (or postgres://) address, else the path
// of an SQLite file.
std::unique_ptr<Database> OpenDatabase(std::string const& address);

}
