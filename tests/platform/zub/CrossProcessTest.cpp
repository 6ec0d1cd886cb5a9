// Units of work of several processes on one database: row locks, reads of
// committed data only, and work lost by a program that ends without
// committing. The processes are zub_probe, which works through zub as the
// centre's programs do.
#include <gtest/gtest.h>

#include <csignal>

#include "ZubTestDb.h"

using namespace zubtest;
using vorn::test::BackgroundProcess;
using vorn::test::fileHasLine;
using vorn::test::waitFor;
using vorn::test::WorkDir;
using vorn::test::writeFile;

namespace {

class ZubCrossProcess : public ZubDbTest {
protected:
    void SetUp() override {
        ZubDbTest::SetUp();
        setup({"CREATE TABLE tl (k integer PRIMARY KEY, v varchar(10))", "INSERT INTO tl VALUES (1, 'a')",
               "INSERT INTO tl VALUES (2, 'b')", "SET lock_timeout = '10s'"});
    }
    // Starts zub_probe on the test database with a script; output to a file.
    void start(BackgroundProcess& p, const std::string& name, const std::string& script) {
        writeFile(dir_.file(name + ".script"), script);
        p.start("zub_probe", {db().name(), kUser, kPassword, dir_.file(name + ".script")}, db().env());
    }
    bool said(BackgroundProcess& p, const std::string& line) {
        return waitFor([&] { return p.out().find(line) != std::string::npos; }, 30);
    }
    std::string file(const std::string& name) { return dir_.file(name); }
    bool exists(const std::string& name) { return ::access(file(name).c_str(), F_OK) == 0; }

    WorkDir dir_;
};

TEST_F(ZubCrossProcess, LockedRowMakesOnlyItsWritersWait) {
    BackgroundProcess a, b;
    start(a, "a",
          "query SELECT v FROM tl WHERE k = 1 for update\n"
          "touch " + file("locked") + "\n"
          "wait " + file("go") + "\n"
          "exec UPDATE tl SET v = 'A' WHERE k = 1\n"
          "commit\n");
    ASSERT_TRUE(waitFor([&] { return exists("locked"); }, 30)) << a.err();
    start(b, "b",
          "exec UPDATE tl SET v = 'B2' WHERE k = 2\n"
          "touch " + file("other") + "\n"
          "exec UPDATE tl SET v = v || '+B' WHERE k = 1\n"
          "touch " + file("same") + "\n"
          "commit\n");
    ASSERT_TRUE(waitFor([&] { return exists("other"); }, 30)) << b.err();  // another row: no wait
    // The locked row: B waits for A's lock, visible on the server.
    ASSERT_TRUE(waitFor([&] { return db().lockWaiters() == 1; }, 30)) << b.err();
    EXPECT_FALSE(exists("same"));
    writeFile(file("go"), "\n");
    ASSERT_TRUE(waitFor([&] { return exists("same"); }, 30));              // proceeds after A's commit
    EXPECT_EQ(a.wait(30).exitCode, 0);
    EXPECT_EQ(b.wait(30).exitCode, 0);
    EXPECT_EQ(db().psql("SELECT k, v FROM tl ORDER BY k"), "1|A+B\n2|B2");
}

TEST_F(ZubCrossProcess, ReadsSeeCommittedDataOnly) {
    BackgroundProcess a;
    start(a, "a",
          "exec UPDATE tl SET v = 'new' WHERE k = 1\n"
          "touch " + file("updated") + "\n"
          "wait " + file("go") + "\n"
          "commit\n"
          "touch " + file("committed") + "\n");
    ASSERT_TRUE(waitFor([&] { return exists("updated"); }, 30)) << a.err();
    EXPECT_EQ(rows("SELECT v FROM tl WHERE k = 1"), "a");
    writeFile(file("go"), "\n");
    ASSERT_TRUE(waitFor([&] { return exists("committed"); }, 30));
    EXPECT_EQ(rows("SELECT v FROM tl WHERE k = 1"), "new");
    EXPECT_EQ(a.wait(30).exitCode, 0);
}

TEST_F(ZubCrossProcess, WorkNotCommittedWhenAProgramEndsIsRolledBack) {
    const struct {
        const char* how;
        std::string end;
        int status;
    } endings[] = {{"exit", "exit 0\n", 0}, {"killed", "crash\n", -1}};
    int key = 10;
    for (const auto& e : endings) {
        BackgroundProcess p;
        start(p, e.how,
              "exec INSERT INTO tl VALUES (" + std::to_string(key) + ", 'gone')\n"
              "exec UPDATE tl SET v = 'gone' WHERE k = 1\n" + e.end);
        vorn::test::ProcResult r = p.wait(30);
        EXPECT_EQ(r.exitCode, e.status) << e.how << r.err;
        EXPECT_NE(r.out.find("exec rows=1\nexec rows=1"), std::string::npos) << e.how << r.out;
        // Nothing of it is there, and it holds no locks: the same row and
        // the same key can be written at once (a lock would time out).
        EXPECT_EQ(db().psql("SELECT count(*) FROM tl WHERE v = 'gone'"), "0") << e.how;
        EXPECT_NO_THROW({
            conn().execute("INSERT INTO tl VALUES (" + std::to_string(key) + ", 'mine')");
            conn().execute("UPDATE tl SET v = 'a' WHERE k = 1");
            conn().commit();
        }) << e.how;
        ++key;
    }
}

} // namespace
