#pragma once
// The fixture of the over-TLS tests: each case runs once on SQLite and once on PostgreSQL
// (skipped, saying why, when no PostgreSQL server can be started here).

#include <gtest/gtest.h>

#include <memory>

#include "tests/services/services_harness.h"

namespace services_test {

class ServicesTest : public ::testing::TestWithParam<std::string> {
  protected:
    void SetUp() override {
        if (GetParam() == "postgresql" && !PostgresCluster::Get().Available())
            GTEST_SKIP() << "PostgreSQL cases skipped: " << PostgresCluster::Get().Problem();
        server = Start();
        ASSERT_TRUE(server->Started()) << server->Problem();
    }

    // A server of its own, with a changed configuration.
    std::unique_ptr<Harness> Start(const std::function<void(services::ServerConfig&)>& adjust = {}) {
        return std::make_unique<Harness>(GetParam(), adjust);
    }

    static std::string Bearer(const std::string& token) { return "Bearer " + token; }

    std::unique_ptr<Harness> server;
};

inline auto Backends() {
    return ::testing::Values(std::string("sqlite"), std::string("postgresql"));
}

#define SERVICES_TEST_SUITE(Suite)        \
    class Suite : public ServicesTest {}; \
    INSTANTIATE_TEST_SUITE_P(Storage, Suite, Backends(), [](const auto& info) { return info.param; })

}  // namespace services_test
