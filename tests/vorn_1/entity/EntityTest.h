// Fixture of the entity tests: a fresh database (from the seeded template)
// opened as the process-wide connection, with the statement trace of this
// test in its work folder.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "vorn_test/support.h"
#include "zub.h"

namespace entity_test {

// One statement of the trace: its text as the program wrote it, its bound
// values ("0='a', 1=NULL"; empty when none) and how it ended.
struct Traced {
    std::string sql;
    std::string binds;
    std::string outcome;
};

class DbTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Statements traced since the last clearTrace(), in order (commits and
    // rollbacks included, as "COMMIT" / "ROLLBACK").
    std::vector<Traced> trace() const;
    void clearTrace() const;
    // The raw trace file.
    std::string traceText() const;

    // A connection of its own, as another program would have.
    std::unique_ptr<zub::db::Connection> otherConnection() const;
    // First column of the first row of `sql` on a connection of its own
    // ("" when there is no row): what is committed.
    std::string committed(const std::string& sql) const;

    vorn::test::WorkDir work;
    vorn::test::TestDatabase db;
    zub::db::Connection* conn = nullptr;
};

} // namespace entity_test
