/*
 * Runs SQL statements on PostgreSQL through libpq and picks the database engine from an address.
 * Each connection owns one libpq handle from construction to destruction. A query sends its
 * parameters as text, turns a failure into a StorageError that says whether a retry makes sense,
 * and otherwise copies the result into rows and remembers the change count for Changes().
 */
#include "PostgresDatabase.h"

#include "SqliteDatabase.h"

#include <libpq-fe.h>

#include <cstring>
#include <string>

namespace devserver {

namespace {

class PostgresConnection final : public Connection {
public:
    explicit PostgresConnection(std::string const& address)
        : m_Conn(PQconnectdb(address.c_str()))
    {
        if (!m_Conn || PQstatus(m_Conn) != CONNECTION_OK) {
            // The message may quote the address; it carries no password when the address has none,
            // and a password belongs in PGPASSFILE, not in the address.
            std::string const message = m_Conn ? PQerrorMessage(m_Conn) : "out of memory";
            // The destructor does not run when a constructor throws, so the handle is released
            // here, after its message has been copied.
            PQfinish(m_Conn);
            m_Conn = nullptr;
            throw StorageError("cannot connect to PostgreSQL: " + message, true);
        }
        Exec("SET client_min_messages TO WARNING");
    }

    ~PostgresConnection() override { PQfinish(m_Conn); }

    std::vector<SqlRow> Query(std::string_view sql, std::vector<SqlValue> const& params) override
    {
        // Sized up front and kept until the call is done, because values points into these
        // strings. A null parameter leaves its pointer null, which libpq sends as SQL NULL.
        std::vector<std::string> texts(params.size());
        std::vector<char const*> values(params.size(), nullptr);
        for (std::size_t i = 0; i < params.size(); ++i) {
            if (auto const* number = std::get_if<std::int64_t>(&params[i]))
                texts[i] = std::to_string(*number);
            else if (auto const* text = std::get_if<std::string>(&params[i]))
                texts[i] = *text;
            else
                continue;
            values[i] = texts[i].c_str();
        }
        // libpq needs a terminated string, which a string_view does not promise.
        std::string const statement(sql);
        PGresult* result = PQexecParams(m_Conn, statement.c_str(), int(params.size()), nullptr, values.data(), nullptr, nullptr, 0);
        // Frees the result on each way out, including the throw below and an exception while rows
        // are copied.
        struct Clear {
            PGresult* result;
            ~Clear() { PQclear(result); }
        } clear { result };
        auto const status = PQresultStatus(result);
        if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
            char const* state = PQresultErrorField(result, PG_DIAG_SQLSTATE);
            // 40001 serialisation failure, 40P01 deadlock; a lost connection is worth one more try too.
            bool const retryable = (state && (std::strcmp(state, "40001") == 0 || std::strcmp(state, "40P01") == 0
                          // two first sign-ins of one provider account racing to create its user
                          || std::strcmp(state, "23505") == 0))
                || PQstatus(m_Conn) != CONNECTION_OK;
            std::string message = result ? PQresultErrorMessage(result) : PQerrorMessage(m_Conn);
            // Reconnects the same handle so that a retry can use this object. It comes after the
            // message is taken, as a reset replaces the connection's error text.
            if (PQstatus(m_Conn) != CONNECTION_OK)
                PQreset(m_Conn);
            throw StorageError("postgres: " + message, retryable);
        }
        // Empty for statements that report no row count, which then gives 0 changes.
        char const* tuples = PQcmdTuples(result);
        m_Changes = (tuples && *tuples) ? std::stoll(tuples) : 0;
        std::vector<SqlRow> rows;
        int const count = PQntuples(result);
        int const columns = PQnfields(result);
        rows.reserve(std::size_t(count));
        for (int r = 0; r < count; ++r) {
            SqlRow row;
            row.reserve(std::size_t(columns));
            for (int c = 0; c < columns; ++c) {
                // Must be asked separately, since PQgetvalue returns an empty string for NULL as
                // well.
                if (PQgetisnull(result, r, c))
                    row.emplace_back(std::nullopt);
                else
                    row.emplace_back(std::string(PQgetvalue(result, r, c), std::size_t(PQgetlength(result, r, c))));
            }
            rows.push_back(std::move(row));
        }
        return rows;
    }

    std::int64_t Changes() override { return m_Changes; }

private:
    PGconn* m_Conn { nullptr };
    std::int64_t m_Changes { 0 };
};

}

PostgresDatabase::PostgresDatabase(std::string address)
    : m_Address(std::move(address))
{
}

std::unique_ptr<Connection> PostgresDatabase::Connect()
{
    return std::make_unique<PostgresConnection>(m_Address);
}

std::unique_ptr<Database> OpenDatabase(std::string const& address)
{
    // Anything without one of these two prefixes, such as "game.db", is taken as an SQLite path.
    if (address.starts_with("postgresql://") || address.starts_with("postgres://"))
        return std::make_unique<PostgresDatabase>(address);
    return std::make_unique<SqliteDatabase>(address);
}

}
