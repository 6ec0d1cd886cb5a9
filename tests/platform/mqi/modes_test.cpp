// The queue store holds the texts waiting on its queues in clear: every file
// and folder it makes is its user's alone, whatever the umask, and a file
// made wider in a store whose folders were private all along (so no other
// user could ever reach it) is narrowed when the store is opened. A store
// other users could reach is made anew instead (trust_test.cpp).
#include <algorithm>
#include <dirent.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <string>
#include <vector>

#include "ErrorLog.h"
#include "MqTestKit.h"

using namespace mqtest;

namespace {

class StoreModes : public QmgrTest {
protected:
    void SetUp() override
    {
        old_ = ::umask(022);
        QmgrTest::SetUp();
        define("Q.M");
    }
    void TearDown() override { ::umask(old_); }

    // Every entry under `folder` with its mode bits, folders included.
    static void walk(const std::string& folder, std::vector<std::pair<std::string, mode_t>>& out)
    {
        DIR* d = ::opendir(folder.c_str());
        ASSERT_NE(nullptr, d) << folder;
        while (dirent* e = ::readdir(d)) {
            const std::string name = e->d_name;
            if (name == "." || name == "..") continue;
            const std::string path = folder + "/" + name;
            struct stat st;
            ASSERT_EQ(0, ::lstat(path.c_str(), &st)) << path;
            out.emplace_back(path, st.st_mode);
            if (S_ISDIR(st.st_mode)) walk(path, out);
        }
        ::closedir(d);
    }

    mode_t old_ = 022;
};

TEST_F(StoreModes, EveryFileAndFolderIsItsUsersAlone)
{
    {
        Client c;
        MQHOBJ q = c.open("Q.M", MQOO_OUTPUT | MQOO_INPUT_AS_Q_DEF);
        ASSERT_EQ(MQRC_NONE, c.put(q, "LPW:SECRETPW", MQPMO_SYNCPOINT));
        ASSERT_EQ(MQRC_NONE, c.commit());
        // A unit left open keeps this connection's owner mark in conn/.
        ASSERT_EQ(MQRC_NONE, c.get(q, MQGMO_SYNCPOINT).rc);
        mqi::logStoreFailure(root_ + "/QM1", "MQGET", 2102, "a failure for the log");

        std::vector<std::pair<std::string, mode_t>> entries;
        walk(root_ + "/QM1", entries);
        std::vector<std::string> names;
        for (const auto& [path, mode] : entries) {
            names.push_back(path.substr(path.rfind('/') + 1));
            if (S_ISDIR(mode))
                EXPECT_EQ(0700u, mode & 0777) << path;
            else
                EXPECT_EQ(0u, mode & 077) << path << " mode " << std::oct << (mode & 0777);
        }
        for (const char* made : {"qmgr.db", "qmgr.db-wal", "qmgr.db-shm", "write.lock", "logsync", "wake", "conn",
                                 "errors.log"})
            EXPECT_NE(names.end(), std::find(names.begin(), names.end(), made)) << made;
        EXPECT_GE(entries.size(), 9u);  // a mark in conn/ too
    }
}

TEST_F(StoreModes, AStoreMadeWiderBeforeIsNarrowedWhenOpened)
{
    const std::string db = root_ + "/QM1/qmgr.db";
    Client c;  // holds the -wal and -shm files open
    ASSERT_EQ(MQRC_NONE, c.connReason());
    struct stat was;
    ASSERT_EQ(0, ::stat(db.c_str(), &was));
    for (const char* suffix : {"", "-wal", "-shm"}) {
        ASSERT_EQ(0, ::chmod((db + suffix).c_str(), 0644)) << suffix;
    }
    // Another process opens the store.
    const pid_t child = spawn([] { return Client().connReason() == MQRC_NONE ? 0 : 1; });
    int status = 0;
    ASSERT_EQ(child, ::waitpid(child, &status, 0));
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    for (const char* suffix : {"", "-wal", "-shm"}) {
        struct stat st;
        ASSERT_EQ(0, ::stat((db + suffix).c_str(), &st)) << suffix;
        EXPECT_EQ(0600u, st.st_mode & 0777) << suffix;
    }
    // Narrowed in place: the connection open on the files goes on with them.
    struct stat now;
    ASSERT_EQ(0, ::stat(db.c_str(), &now));
    EXPECT_EQ(was.st_ino, now.st_ino);
    MQHOBJ q = c.open("Q.M", MQOO_OUTPUT | MQOO_INPUT_AS_Q_DEF);
    ASSERT_EQ(MQRC_NONE, c.put(q, "after", MQPMO_NO_SYNCPOINT));
    EXPECT_EQ("after", c.get(q, MQGMO_NO_SYNCPOINT).data);
    EXPECT_EQ(0, depth("Q.M"));
}

} // namespace
