// The queue store's scratch: SQLite spills a statement journal or a sort of
// a large unit of work into a file of TMPDIR, which a root shell may have
// kept from another user (`su` without `-`): a folder of theirs, which the
// store never judged. Nothing of the store is made there.
#include <cstdio>
#include <random>

#include "MqTestKit.h"
#include "vorn_test/WatchedFolder.h"

using namespace mqtest;
using vorn::test::readFile;
using vorn::test::runProgram;
using vorn::test::WatchedFolder;
using vorn::test::writeFile;

namespace {

class Scratch : public QmgrTest {};

// A text with a file of 1 MB (forty segments in one unit), put and got with
// TMPDIR in another user's folder: it comes back whole, and nothing was made
// in that folder. The control: TMPDIR in a folder of root's own.
TEST_F(Scratch, NothingIsMadeInTheFolderTmpdirNames)
{
    define("Q.BIG");
    std::mt19937 gen(7);
    std::string data(1000000, '\0');
    for (char& ch : data)
        ch = static_cast<char>(gen());
    const std::string file = dir_.file("body.bin"), got = dir_.file("got.bin");
    writeFile(file, data);
    for (const uid_t owner : {65534u, 0u}) {
        SCOPED_TRACE(owner);
        WatchedFolder tmp(owner);
        const vorn::test::Env env{{"MQ_ROOT", root_}, {"TMPDIR", tmp.path()}};
        const auto put = runProgram("mqadmin", {"put", "QM1", "Q.BIG", "--attach", file, "TEXT"}, env);
        ASSERT_EQ(0, put.exitCode) << put.err;
        const auto get = runProgram("mqadmin", {"get", "QM1", "Q.BIG", "--attach-out", got}, env);
        ASSERT_EQ(0, get.exitCode) << get.err;
        EXPECT_EQ("TEXT", get.out);
        EXPECT_TRUE(readFile(got) == data);
        EXPECT_EQ(std::vector<std::string>{}, tmp.Made());
        std::remove(got.c_str());
    }
}

} // namespace
