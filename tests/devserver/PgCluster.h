#pragma once

#include <filesystem>
#include <string>

// A throwaway PostgreSQL cluster for the tests: initdb in a temporary folder, a server on a free
// loopback port, run as an unprivileged user when the tests run as root. Stopped and removed by the
// destructor.
class PgCluster {
public:
    PgCluster();
    ~PgCluster();
    PgCluster(PgCluster const&) = delete;
    PgCluster& operator=(PgCluster const&) = delete;

    // The address of a new, empty database of its own.
    std::string NewDatabase();
    std::string Address(std::string const& database) const;
    int Port() const { return m_Port; }

    // The one cluster of this test process, started on first use.
    static PgCluster& Shared();
    static void StopShared();

private:
    std::filesystem::path m_Bin;
    std::filesystem::path m_Dir;
    std::string m_User;  // empty: the current user
    int m_Port { 0 };
    int m_Databases { 0 };
    bool m_Running { false };
};
