#pragma once

#include "Database.h"

namespace devserver {

// A PostgreSQL server reached through libpq with a connection address (postgresql://user@host:port/db).
class PostgresDatabase final : public Database {
public:
    explicit PostgresDatabase(std::string address);
    Dialect GetDialect() const override { return Dialect::Postgres; }
    std::unique_ptr<Connection> Connect() override;

private:
    std::string m_Address;
};

}
