// The in-process fixture of the library tests: a centre work folder
// (database with seed rows, queue manager and queues, configuration loaded
// into this test's IPC namespace), its environment applied to this process,
// the process-wide database connection opened as the programs open it, and
// an MQ agent connected to the centre's queue manager.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "vorn_test/CentreFixture.h"
#include "MQAgent.h"
#include "cstring.h"

class LibTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // SQL as the superuser in the test database; unaligned rows.
    std::string Sql(const std::string& sql) { return centre->db().psql(sql); }
    // The next message on a queue ("" when none within waitSec).
    std::string Take(const std::string& queue, double waitSec = 0) { return centre->get(queue, waitSec).text; }
    // Today's send log of a destination.
    std::string SendLog(const std::string& dst);
    // This process's trace file (PROC_NAME "libtest").
    std::string TraceText();

    std::unique_ptr<vorn::test::CentreWork> centre;
    std::unique_ptr<MQAgent> agent;
};
