/*
 * Builds a fresh centre for each test, connects this process to it, and reads back the logs it
 * writes. SetUp applies the environment and loads the configuration before it opens the database
 * connection and the agent; TearDown drops the agent first, then the connection.
 */
#include "LibFixture.h"

#include <cstdlib>
#include <ctime>

#include "zub.h"

void LibTest::SetUp()
{
    centre = std::make_unique<vorn::test::CentreWork>();
    centre->applyEnv();
    setenv("PROC_NAME", "libtest", 1);
    centre->loadConfig();
    ASSERT_NE(nullptr, zub::GlobalData::dbConn(centre->db().name(), "qors", "qors"))
        << zub::GlobalData::lastConnectError();
    agent = std::make_unique<MQAgent>(vorn::test::CentreWork::kQmgr);
}

void LibTest::TearDown()
{
    agent.reset();
    zub::GlobalData::closeDbConn();
}

namespace {
std::string Today()
{
    // Eight digits and the terminating null fill the nine bytes exactly.
    char buf[9];
    time_t t = time(nullptr);
    struct tm tmNow {};
    localtime_r(&t, &tmNow);
    strftime(buf, sizeof buf, "%Y%m%d", &tmNow);
    return buf;
}
} // namespace

std::string LibTest::SendLog(const std::string& dst)
{
    return vorn::test::readFile(centre->logDir() + "/" + Today() + "/" + dst + Today() + ".log");
}

std::string LibTest::TraceText()
{
    return vorn::test::readFile(centre->logDir() + "/" + Today() + "/libtest.log");
}
