#pragma once

#include "Database.h"

#include <filesystem>

namespace devserver {

// One SQLite file in WAL mode; each connection waits for the write lock instead of failing at once.
class SqliteDatabase final : public Database {
public:
    explicit SqliteDatabase(std::filesystem::path file);
    Dialect GetDialect() const override { return Dialect::Sqlite; }
    std::unique_ptr<Connection> Connect() override;

private:
    std::filesystem::path m_File;
};

}
