/*
 * Runs SQL on one SQLite file and returns rows of optional text. SqliteDatabase keeps only the
 * path; each Connect opens a new handle, and a statement with its bindings lives inside one Query
 * call. SQLite errors in a query end in a StorageError that says whether the caller may run its
 * transaction again. Handles are opened without SQLite's own mutex, so only one thread at a time
 * may use a connection.
 */
#include "SqliteDatabase.h"

#include <sqlite3.h>

#include <string>

namespace devserver {

namespace {

class SqliteConnection final : public Connection {
public:
    explicit SqliteConnection(std::filesystem::path const& file)
    {
        int const flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
        if (sqlite3_open_v2(file.c_str(), &m_Db, flags, nullptr) != SQLITE_OK) {
            // The message must be read before the handle is closed. As the constructor throws, the
            // destructor does not run, so the handle is closed here.
            std::string const message = m_Db ? sqlite3_errmsg(m_Db) : "out of memory";
            sqlite3_close(m_Db);
            m_Db = nullptr;
            throw StorageError("cannot open " + file.string() + ": " + message);
        }
        sqlite3_busy_timeout(m_Db, 30000);
        Exec("PRAGMA journal_mode=WAL");
        Exec("PRAGMA synchronous=NORMAL");
    }

    ~SqliteConnection() override { sqlite3_close(m_Db); }

    std::vector<SqlRow> Query(std::string_view sql, std::vector<SqlValue> const& params) override
    {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(m_Db, sql.data(), int(sql.size()), &statement, nullptr) != SQLITE_OK)
            Fail("prepare");
        struct Finalize {
            sqlite3_stmt* statement;
            ~Finalize() { sqlite3_finalize(statement); }
        } finalize { statement };
        for (std::size_t i = 0; i < params.size(); ++i) {
            // Binding goes by name because SQLite numbers named parameters by first appearance: in
            // "vote_count - $2 WHERE char_code = $1", $2 gets index 1. A value the SQL does not
            // mention has index 0 and is skipped.
            std::string const name = "$" + std::to_string(i + 1);
            int const index = sqlite3_bind_parameter_index(statement, name.c_str());
            if (index == 0)
                continue;
            int result = SQLITE_OK;
            if (auto const* number = std::get_if<std::int64_t>(&params[i]))
                result = sqlite3_bind_int64(statement, index, *number);
            else if (auto const* text = std::get_if<std::string>(&params[i]))
                result = sqlite3_bind_text(statement, index, text->data(), int(text->size()), SQLITE_TRANSIENT);
            else
                result = sqlite3_bind_null(statement, index);
            if (result != SQLITE_OK)
                Fail("bind");
        }
        std::vector<SqlRow> rows;
        while (true) {
            int const step = sqlite3_step(statement);
            if (step == SQLITE_DONE)
                break;
            if (step != SQLITE_ROW)
                Fail("step");
            int const columns = sqlite3_column_count(statement);
            SqlRow row;
            row.reserve(std::size_t(columns));
            for (int c = 0; c < columns; ++c) {
                if (sqlite3_column_type(statement, c) == SQLITE_NULL) {
                    row.emplace_back(std::nullopt);
                    continue;
                }
                // The text is asked for before its length, since the call may convert the value
                // and the length must be that of the converted text.
                auto const* text = reinterpret_cast<char const*>(sqlite3_column_text(statement, c));
                row.emplace_back(std::string(text, std::size_t(sqlite3_column_bytes(statement, c))));
            }
            rows.push_back(std::move(row));
        }
        return rows;
    }

    std::int64_t Changes() override { return sqlite3_changes64(m_Db); }

private:
    [[noreturn]] void Fail(char const* what)
    {
        // The low byte is the primary code, so extended forms count too: SQLITE_BUSY_SNAPSHOT is
        // 517, and 517 & 0xff gives 5, SQLITE_BUSY.
        int const code = sqlite3_extended_errcode(m_Db) & 0xff;
        bool const retryable = code == SQLITE_BUSY || code == SQLITE_LOCKED;
        throw StorageError(std::string("sqlite ") + what + ": " + sqlite3_errmsg(m_Db), retryable);
    }

    sqlite3* m_Db { nullptr };
};

}

SqliteDatabase::SqliteDatabase(std::filesystem::path file)
    : m_File(std::move(file))
{
}

std::unique_ptr<Connection> SqliteDatabase::Connect()
{
    return std::make_unique<SqliteConnection>(m_File);
}

}
