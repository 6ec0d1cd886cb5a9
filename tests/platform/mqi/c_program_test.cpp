// The C program that uses only the MQI compiles as C (it is built by this
// folder) and runs against the library.
#include "MqTestKit.h"

using namespace mqtest;

namespace {

class CProgram : public QmgrTest {};

TEST_F(CProgram, RunsAgainstTheLibrary)
{
    define("Q.C");
    auto r = vorn::test::runProgram("mqi_c_client", {}, {{"MQ_ROOT", root_}});
    EXPECT_EQ(0, r.exitCode) << r.out << r.err;
    EXPECT_EQ("ok\n", r.out);
    EXPECT_EQ(0, depth("Q.C"));
}

} // namespace
