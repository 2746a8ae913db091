#include "PgCluster.h"

#include <gtest/gtest.h>

namespace {

// The throwaway PostgreSQL cluster goes when the tests end, passed or failed.
class ClusterEnvironment final : public testing::Environment {
public:
    void TearDown() override { PgCluster::StopShared(); }
};

}

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    testing::AddGlobalTestEnvironment(new ClusterEnvironment);
    return RUN_ALL_TESTS();
}
