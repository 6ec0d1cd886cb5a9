// The queue store opens only its own user's folders and files, never through
// a link: a store another user made or may change is refused -- MQCONN with
// 2035, mqadmin with the reason -- and nothing outside it is written. The
// cases run as root and stand uid 65534 for the other user.
#include <csignal>
#include <cstdint>
#include <dirent.h>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <functional>
#include <memory>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "Admin.h"
#include "ErrorLog.h"
#include "MqTestKit.h"
#include "Sqlite.h"

using namespace mqtest;
using vorn::test::readFile;
using vorn::test::writeFile;

namespace {

constexpr uid_t kOther = 65534;
// Long enough for a loaded machine, short enough that a call stuck on a
// FIFO fails its case, not the suite.
constexpr int kHangMs = 20000;

bool exists(const std::string& path)
{
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

// Runs `body` in a child and returns the line it reports, or "hung" when it
// reports nothing within kHangMs (the child is then killed).
std::string within(const std::function<std::string()>& body)
{
    Pipe report;
    const pid_t child = spawn([&] {
        report.send(body());
        return 0;
    });
    report.closeWrite();
    std::string line;
    if (!report.receive(line, kHangMs)) {
        ::kill(child, SIGKILL);
        line = "hung";
    }
    reap(child);
    return line;
}

std::string connectReason(const std::string& qmgr)
{
    return within([&] { return std::to_string(Client(qmgr).connReason()); });
}

class StoreTrust : public QmgrTest {
protected:
    // A fresh MQ_ROOT with a good store QM1 (queue Q.T), an empty folder of
    // this user's, QM2, for a create, and beside them a file of root's (as
    // this user's are) that links may lead to.
    void freshRoot(int n)
    {
        outside_ = dir_.file("outside" + std::to_string(n));
        writeFile(outside_, "OUTSIDE\n");
        ASSERT_EQ(0, ::chmod(outside_.c_str(), 0644));
        useRoot(dir_.file("root" + std::to_string(n)));
        define("Q.T");
        ASSERT_EQ(0, ::mkdir((root_ + "/QM2").c_str(), 0700));
    }

    // mqadmin create of QM2 fails with `says` in its reason, and makes no
    // store.
    void expectCreateRefused(const std::string& what, const std::string& says)
    {
        auto create = mqadmin({"create", "QM2"});
        EXPECT_EQ(1, create.exitCode) << what;
        EXPECT_NE(std::string::npos, create.err.find(says)) << what << ": " << create.err;
        EXPECT_FALSE(exists(root_ + "/QM2/qmgr.db")) << what;
    }

    // The calls on QM1 fail, mqadmin's with `reason` in their message.
    void expectRefused(const std::string& what, const std::string& reason)
    {
        auto define = mqadmin({"define", "QM1", "Q.NEW"});
        EXPECT_EQ(1, define.exitCode) << what;
        EXPECT_NE(std::string::npos, define.err.find(reason)) << what << ": " << define.err;

        auto put = mqadmin({"put", "QM1", "Q.T", "LPW:SECRETPW"});
        EXPECT_EQ(1, put.exitCode) << what;
        EXPECT_NE(std::string::npos, put.err.find("(reason 2035): " + reason)) << what << ": " << put.err;

        EXPECT_EQ(std::to_string(MQRC_NOT_AUTHORIZED), connectReason("QM1")) << what;
    }

    // QM1 of a fresh MQ_ROOT (freshRoot) as a store to be made anew:
    // BEFORE-1 and BEFORE-2 queued, the first held by a connection that
    // died, the folder open to others.
    void storeToMakeAnew(int n);
    // BEFORE-1 and BEFORE-2 come back, once each, then `after` and nothing
    // more.
    void expectBeforeOnce(const std::string& what, const std::vector<std::string>& after = {});

    std::string outside_;
};

// The folders: the queue manager's own (for a create, the folder it would
// use), the one above it, and conn/ inside it. A refused queue manager's
// folder or MQ_ROOT keeps no log, since nothing inside is written.
TEST_F(StoreTrust, AFolderAnotherUserOwnsOrMayWriteIsRefused)
{
    enum Where { kRoot, kQmgr, kConn };
    struct Case {
        const char* what;
        void (*spoil)(const std::string& root, const std::string& qm);
        Where where;
        const char* says;
        bool logged;
    };
    const Case cases[] = {
        {"folder of uid 65534, 0700",
         [](const std::string&, const std::string& qm) {
             ::chown(qm.c_str(), kOther, kOther);
             ::chmod(qm.c_str(), 0700);
         },
         kQmgr, "belongs to uid 65534, not to this user (uid 0)", false},
        {"folder of uid 65534, 0777",
         [](const std::string&, const std::string& qm) {
             ::chown(qm.c_str(), kOther, kOther);
             ::chmod(qm.c_str(), 0777);
         },
         kQmgr, "belongs to uid 65534, not to this user (uid 0)", false},
        {"our folder, 0777", [](const std::string&, const std::string& qm) { ::chmod(qm.c_str(), 0777); }, kQmgr,
         "may be written by other users (mode 0777)", false},
        {"our folder through a link",
         [](const std::string&, const std::string& qm) {
             ::rename(qm.c_str(), (qm + ".real").c_str());
             ::symlink((qm + ".real").c_str(), qm.c_str());
         },
         kQmgr, "is a link", false},
        {"MQ_ROOT of uid 65534", [](const std::string& root, const std::string&) { ::chown(root.c_str(), kOther, kOther); },
         kRoot, "belongs to uid 65534, not to this user (uid 0) or root", false},
        {"MQ_ROOT writable by all, not sticky",
         [](const std::string& root, const std::string&) { ::chmod(root.c_str(), 0777); }, kRoot,
         "may be written by other users (mode 0777)", false},
        {"conn/ of uid 65534",
         [](const std::string&, const std::string& qm) {
             ::mkdir((qm + "/conn").c_str(), 0700);
             ::chown((qm + "/conn").c_str(), kOther, kOther);
         },
         kConn, "belongs to uid 65534, not to this user (uid 0)", true},
    };
    int n = 0;
    for (const Case& k : cases) {
        freshRoot(n++);
        for (const char* qm : {"/QM1", "/QM2"})
            k.spoil(root_, root_ + qm);
        expectCreateRefused(k.what, k.says);
        const std::string path = k.where == kRoot ? root_ : root_ + (k.where == kQmgr ? "/QM1" : "/QM1/conn");
        const std::string reason = "store refused: " + path + " " + k.says;
        expectRefused(k.what, reason);
        const std::string log = root_ + "/QM1/errors.log";
        if (k.logged) {
            EXPECT_TRUE(vorn::test::fileHasLine(log, "MQCONN 2035: " + reason)) << k.what;
        } else {
            EXPECT_FALSE(exists(log)) << k.what;
        }
    }
}

// Files planted in a good store's folder (and, where `create` says so, in
// the folder a create is asked to use): every one refused before it is
// opened, the file a link leads to unchanged, and the error log, when it is
// not the file refused, told why.
TEST_F(StoreTrust, AStoreFileThatIsNotItsUsersAloneIsRefused)
{
    enum Plant { kLink, kFifo, kOtherOwner, kSecondName, kOthersWrite, kOthersRead };
    struct Case {
        const char* name;
        Plant plant;
        const char* says;
        bool create;
    };
    const Case cases[] = {
        {"wake", kLink, "is a link", true},
        {"write.lock", kLink, "is a link", true},
        {"logsync", kLink, "is a link", true},
        {"conn/1", kLink, "is a link", true},  // the mark the next connection takes
        {"errors.log", kLink, "is a link", true},
        {"qmgr.db", kLink, "is a link", false},  // to a create, a queue manager that exists
        {"qmgr.db-wal", kLink, "is a link", true},
        {"qmgr.db-shm", kLink, "is a link", true},
        {"connect.lock", kLink, "is a link", true},
        {"errors.log", kFifo, "is not a regular file", true},
        {"qmgr.db", kOtherOwner, "belongs to uid 65534, not to this user (uid 0)", false},
        {"write.lock", kOtherOwner, "belongs to uid 65534, not to this user (uid 0)", false},
        {"qmgr.db", kSecondName, "has 2 links", false},
        {"logsync", kSecondName, "has 2 links", false},
        {"wake", kOthersWrite, "may be written by other users (mode 0666)", false},
        {"connect.lock", kOtherOwner, "belongs to uid 65534, not to this user (uid 0)", false},
        // Made 0600 by the store: wider, it was widened by hand, and a
        // descriptor opened since could hold every connect.
        {"connect.lock", kOthersRead,
         "may be read by other users (mode 0644), who could hold it to keep every connect waiting: remove it while "
         "no program uses the queue manager",
         false},
    };
    int n = 0;
    for (const Case& k : cases) {
        const std::string what = std::string(k.name) + " " + k.says;
        freshRoot(n++);
        std::vector<std::string> qms = {root_ + "/QM1"};
        if (k.create) {
            ASSERT_EQ(0, ::mkdir((root_ + "/QM2/conn").c_str(), 0700));
            qms.push_back(root_ + "/QM2");
        }
        for (const std::string& qm : qms) {
            const std::string path = qm + "/" + k.name;
            switch (k.plant) {
            case kLink:
                ::unlink(path.c_str());
                ASSERT_EQ(0, ::symlink(outside_.c_str(), path.c_str())) << what;
                break;
            case kFifo:
                ::unlink(path.c_str());
                ASSERT_EQ(0, ::mkfifo(path.c_str(), 0600)) << what;
                break;
            case kOtherOwner:
                ASSERT_EQ(0, ::chown(path.c_str(), kOther, kOther)) << what;
                break;
            case kSecondName:
                ASSERT_EQ(0, ::link(path.c_str(), dir_.file("second" + std::to_string(n)).c_str())) << what;
                break;
            case kOthersWrite:
                ASSERT_EQ(0, ::chmod(path.c_str(), 0666)) << what;
                break;
            case kOthersRead:
                ASSERT_EQ(0, ::chmod(path.c_str(), 0644)) << what;
                break;
            }
        }
        if (k.create)
            expectCreateRefused(what, k.says);
        const std::string qm = root_ + "/QM1";
        const std::string reason = "store refused: " + qm + "/" + k.name + " " + k.says;
        expectRefused(what, reason);
        // A store failure logged now, as a call meeting a damaged store
        // would log it, neither waits on a FIFO nor writes through a link.
        EXPECT_EQ("logged", within([&] {
                      mqi::logStoreFailure(qm, "MQPUT", 2102, "a failure for the log");
                      return std::string("logged");
                  }))
            << what;
        EXPECT_EQ("OUTSIDE\n", readFile(outside_)) << what;
        if (std::string(k.name) != "errors.log") {
            EXPECT_TRUE(vorn::test::fileHasLine(qm + "/errors.log", "MQCONN 2035: " + reason)) << what;
        }
    }
}

// The control beside the refusals, and the store of the measured attack:
// another user (uid 65534) makes and uses its own store under an MQ_ROOT of
// root's that all may write but is sticky (/tmp's rule); root's store there
// is refused to that user, and that user's store to root.
TEST_F(StoreTrust, UnderASharedStickyRootEachUserUsesOnlyItsOwnStore)
{
    const std::string shared = dir_.file("shared");
    ASSERT_EQ(0, ::mkdir(shared.c_str(), 0700));
    ASSERT_EQ(0, ::chmod(shared.c_str(), 01777));
    useRoot(shared);  // QM1, root's
    define("Q.T");
    // Others may look in, not write: root still uses it, and the other user
    // finds the store and is refused it, rather than not finding it at all.
    ASSERT_EQ(0, ::chmod((shared + "/QM1").c_str(), 0755));

    const int status = inChild([&] {
        if (::setgid(kOther) != 0 || ::setuid(kOther) != 0)
            return 10;
        std::string err;
        if (!mqi::Admin::create("QN", err))
            return 11;
        mqi::Admin admin;
        if (!admin.open("QN", err) || !admin.define("Q.N", 100, 1000, err))
            return 12;
        {
            Client c("QN");
            MQHOBJ q = c.open("Q.N", MQOO_OUTPUT | MQOO_INPUT_AS_Q_DEF);
            if (c.put(q, "LPW:SECRETPW", MQPMO_NO_SYNCPOINT) != MQRC_NONE)
                return 13;
            if (c.get(q, MQGMO_NO_SYNCPOINT).data != "LPW:SECRETPW")
                return 14;
        }
        return Client("QM1").connReason() == MQRC_NOT_AUTHORIZED ? 0 : 15;
    });
    ASSERT_EQ(0, status);

    EXPECT_EQ(std::to_string(MQRC_NOT_AUTHORIZED), connectReason("QN"));
    auto put = mqadmin({"put", "QN", "Q.N", "LPW:SECRETPW"});
    EXPECT_EQ(1, put.exitCode);
    EXPECT_NE(std::string::npos, put.err.find(shared + "/QN belongs to uid 65534")) << put.err;
    EXPECT_EQ(std::to_string(MQRC_NONE), connectReason("QM1"));
    EXPECT_EQ(0, mqadmin({"put", "QM1", "Q.T", "root's"}).exitCode);
    EXPECT_EQ(1, depth("Q.T"));
}

// A rollback journal as SQLite writes one: a 512-byte header (magic, no
// records, a nonce, the database's size in pages before the transaction,
// sector and page size) and, with `super`, the super-journal's record (the
// lock page's number, the name, its length and checksum, the magic). Played
// back it cuts the database to `pages` pages; naming `super`, SQLite then
// deletes that file.
std::string journal(uint32_t pages, const std::string& super = "")
{
    static const unsigned char kMagic[8] = {0xd9, 0xd5, 0x05, 0xf9, 0x20, 0xa1, 0x63, 0xd7};
    auto be32 = [](std::string& s, uint32_t v) {
        for (int shift = 24; shift >= 0; shift -= 8)
            s.push_back(static_cast<char>((v >> shift) & 0xff));
    };
    std::string j(reinterpret_cast<const char*>(kMagic), sizeof kMagic);
    be32(j, 0);
    be32(j, 0x5eed5eed);
    be32(j, pages);
    be32(j, 512);
    be32(j, 4096);
    j.resize(512, '\0');
    if (!super.empty()) {
        be32(j, 0x40000000 / 4096 + 1);
        j += super;
        be32(j, static_cast<uint32_t>(super.size()));
        uint32_t sum = 0;
        for (unsigned char c : super)
            sum += c;
        be32(j, sum);
        j.append(reinterpret_cast<const char*>(kMagic), sizeof kMagic);
    }
    return j;
}

off_t fileSize(const std::string& path)
{
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0 ? st.st_size : -1;
}

ino_t inode(const std::string& path)
{
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

// SQLite plays a rollback journal back at its first read, a store in WAL
// mode's too, and then deletes the super-journal it names. So the journal
// is judged before, as the store's other files are, and one naming a
// super-journal is refused: the queued message stays and the file named is
// not deleted (the journals here, played back, would cut qmgr.db to one
// page, the measured loss).
TEST_F(StoreTrust, AJournalIsJudgedBeforeSQLiteCouldPlayItBack)
{
    enum Plant { kOthers, kLinked, kNamesFile, kSecondName };
    struct Case {
        const char* what;
        Plant plant;
        std::string says;
    };
    const Case cases[] = {
        {"another user's journal", kOthers, "belongs to uid 65534, not to this user (uid 0)"},
        {"a link as the journal", kLinked, "is a link"},
        {"a journal naming a super-journal", kNamesFile, ""},
        {"a journal with a second name", kSecondName, "has 2 links"},
    };
    int n = 0;
    for (const Case& k : cases) {
        freshRoot(n);
        const std::string qm = root_ + "/QM1", db = qm + "/qmgr.db", jr = db + "-journal";
        ASSERT_EQ(0, mqadmin({"put", "QM1", "Q.T", "QUEUED"}).exitCode) << k.what;
        const off_t size = fileSize(db);
        std::string says = k.says;
        switch (k.plant) {
        case kOthers:
            writeFile(jr, journal(1));
            ASSERT_EQ(0, ::chown(jr.c_str(), kOther, kOther)) << k.what;
            break;
        case kLinked: {
            const std::string planted = dir_.file("planted" + std::to_string(n));
            writeFile(planted, journal(1));
            ASSERT_EQ(0, ::symlink(planted.c_str(), jr.c_str())) << k.what;
            break;
        }
        case kNamesFile:
            writeFile(jr, journal(1, outside_));
            ASSERT_EQ(0, ::chmod(jr.c_str(), 0600)) << k.what;
            says = "names " + outside_ + " as its super-journal, which this store never writes (SQLite would delete it)";
            break;
        case kSecondName:
            writeFile(jr, journal(1));
            ASSERT_EQ(0, ::chmod(jr.c_str(), 0600)) << k.what;
            ASSERT_EQ(0, ::link(jr.c_str(), dir_.file("second" + std::to_string(n)).c_str())) << k.what;
            break;
        }
        expectRefused(k.what, "store refused: " + jr + " " + says);
        EXPECT_EQ("OUTSIDE\n", readFile(outside_)) << k.what;
        EXPECT_EQ(size, fileSize(db)) << k.what;
        ASSERT_EQ(0, ::unlink(jr.c_str())) << k.what;
        auto got = mqadmin({"get", "QM1", "Q.T"});
        EXPECT_EQ(0, got.exitCode) << k.what << ": " << got.err;
        EXPECT_EQ("QUEUED", got.out) << k.what;
        ++n;
    }
}

// The control: a journal of the store's own user that names no
// super-journal is SQLite's own recovery. A writer of this user's that died
// inside a rollback-mode transaction (a tool run on the store) left one
// after its deletion reached the database file; the next connect has SQLite
// play it back, and the message is there again.
TEST_F(StoreTrust, TheStoresOwnJournalIsPlayedBackBySQLite)
{
    freshRoot(0);
    const std::string db = root_ + "/QM1/qmgr.db";
    const std::string big(300000, 'B'), text = dir_.file("big.txt");
    writeFile(text, big);
    ASSERT_EQ(0, mqadmin({"put", "QM1", "Q.T", "--file", text}).exitCode);
    ASSERT_EQ(0, inChild([&] {
        mqi::Db d(db, false);
        d.exec("PRAGMA journal_mode=DELETE; PRAGMA cache_size=2; BEGIN; DELETE FROM msg;");
        ::_exit(0);
        return 0;
    }));
    ASSERT_GT(fileSize(db + "-journal"), 512) << "the writer left its journal";
    EXPECT_EQ(std::to_string(MQRC_NONE), connectReason("QM1"));
    EXPECT_EQ(1, depth("Q.T"));
    auto got = mqadmin({"get", "QM1", "Q.T"});
    EXPECT_EQ(0, got.exitCode) << got.err;
    EXPECT_TRUE(got.out == big) << "got " << got.out.size() << " bytes";
    EXPECT_EQ(-1, fileSize(db + "-journal"));
}

// $MQ_ROOT reached through a link, or through a linked folder above it, is
// used where the links lead, when each link is this user's or root's (the
// kernel's rule for links in sticky folders); another user's link is refused
// (2035) with its name, and nothing fails with 2102. The real path is the
// control.
TEST_F(StoreTrust, AnMqRootThroughLinksIsUsedWhereTheyLeadWhenTheirOwnersMayBeFollowed)
{
    struct Case {
        const char* what;
        bool asRoot;     // the link is MQ_ROOT itself, else a folder above it
        bool relative;   // the link's target is relative
        uid_t owner;
    };
    const Case cases[] = {
        {"the real path", false, false, 0},
        {"a link of root's as MQ_ROOT", true, true, 0},
        {"a link of root's above MQ_ROOT", false, false, 0},
        {"a link of uid 65534 as MQ_ROOT", true, false, kOther},
        {"a link of uid 65534 above MQ_ROOT", false, true, kOther},
    };
    int n = 0;
    for (const Case& k : cases) {
        freshRoot(n);
        const std::string name = "root" + std::to_string(n);
        const std::string real = root_;
        std::string link, root = real;
        if (n > 0) {
            link = dir_.file("link" + std::to_string(n));
            const std::string target = k.asRoot ? (k.relative ? name : real) : (k.relative ? "." : dir_.path());
            ASSERT_EQ(0, ::symlink(target.c_str(), link.c_str())) << k.what;
            ASSERT_EQ(0, ::lchown(link.c_str(), k.owner, k.owner)) << k.what;
            root = k.asRoot ? link : link + "/" + name;
        }
        root_ = root;
        ::setenv("MQ_ROOT", root_.c_str(), 1);
        if (k.owner != 0) {
            const std::string says =
                "store refused: " + link + " is a link of uid 65534, and a link is followed only where this user (uid 0) "
                "or root owns it";
            expectCreateRefused(k.what, says);
            expectRefused(k.what, says);
            EXPECT_FALSE(exists(real + "/QM1/errors.log")) << k.what;
        } else {
            EXPECT_EQ(std::to_string(MQRC_NONE), connectReason("QM1")) << k.what;
            auto put = mqadmin({"put", "QM1", "Q.T", "through " + root_});
            EXPECT_EQ(0, put.exitCode) << k.what << ": " << put.err;
            auto define = mqadmin({"define", "QM1", "Q.NEW"});
            EXPECT_EQ(0, define.exitCode) << k.what << ": " << define.err;
            EXPECT_EQ(0, mqadmin({"create", "QM3"}).exitCode) << k.what;
            auto got = mqadmin({"get", "QM1", "Q.T"});
            EXPECT_EQ("through " + root_, got.out) << k.what << ": " << got.err;
            EXPECT_TRUE(exists(real + "/QM3/qmgr.db")) << k.what;
        }
        ++n;
    }
}

// Every folder under `folder` is 0700 and every file 0600.
void expectPrivate(const std::string& folder, const std::string& what)
{
    DIR* d = ::opendir(folder.c_str());
    ASSERT_NE(nullptr, d) << what << ": " << folder;
    while (dirent* e = ::readdir(d)) {
        const std::string name = e->d_name;
        if (name == "." || name == "..")
            continue;
        const std::string path = folder + "/" + name;
        struct stat st;
        ASSERT_EQ(0, ::lstat(path.c_str(), &st)) << path;
        EXPECT_EQ(S_ISDIR(st.st_mode) ? 0700u : 0600u, st.st_mode & 07777) << what << ": " << path;
        if (S_ISDIR(st.st_mode))
            expectPrivate(path, what);
    }
    ::closedir(d);
}

// Sets the modes of `folder` and of everything under it: folders `dirs`,
// files `files`.
void setModes(const std::string& folder, mode_t dirs, mode_t files)
{
    ASSERT_EQ(0, ::chmod(folder.c_str(), dirs)) << folder;
    DIR* d = ::opendir(folder.c_str());
    ASSERT_NE(nullptr, d) << folder;
    while (dirent* e = ::readdir(d)) {
        const std::string name = e->d_name;
        if (name == "." || name == "..")
            continue;
        const std::string path = folder + "/" + name;
        struct stat st;
        ASSERT_EQ(0, ::lstat(path.c_str(), &st)) << path;
        if (S_ISDIR(st.st_mode))
            setModes(path, dirs, files);
        else
            ASSERT_EQ(0, ::chmod(path.c_str(), files)) << path;
    }
    ::closedir(d);
}

// Takes the mark of a private store out of qmgr.db's header, as a store of
// an older version lacks it.
void unmark(const std::string& db)
{
    const int fd = ::open(db.c_str(), O_WRONLY);
    ASSERT_LE(0, fd) << db;
    const char zeros[4] = {};
    ASSERT_EQ(4, ::pwrite(fd, zeros, 4, 68)) << db;
    ::close(fd);
}

// Another user (uid 65534) who opened the store's files while an older
// version left them open to it: every file it can open it holds, write.lock
// and the marks locked (flock needs no write permission) and each whole
// file read-locked (SQLite's lock bytes of qmgr.db and -shm among them),
// until told to look whether what was put since reaches any descriptor.
class OtherUser {
public:
    explicit OtherUser(const std::string& folder)
    {
        pid_ = spawn([this, folder] {
            if (::setgid(kOther) != 0 || ::setuid(kOther) != 0)
                return 10;
            std::vector<std::pair<std::string, int>> held;
            for (const std::string& dir : {folder, folder + "/conn"}) {
                DIR* d = ::opendir(dir.c_str());
                while (dirent* e = d ? ::readdir(d) : nullptr) {
                    const std::string path = dir + "/" + e->d_name;
                    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW);
                    struct stat st;
                    if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
                        if (fd >= 0)
                            ::close(fd);
                        continue;
                    }
                    ::flock(fd, LOCK_EX | LOCK_NB);
                    struct flock fl = {};
                    fl.l_type = F_RDLCK;
                    fl.l_whence = SEEK_SET;
                    ::fcntl(fd, F_SETLK, &fl);
                    held.emplace_back(dir == folder ? e->d_name : "a mark", fd);
                }
                if (d)
                    ::closedir(d);
            }
            std::set<std::string> names;
            for (const auto& h : held)
                names.insert(h.first);
            std::string line = "held";
            for (const std::string& name : names)
                line += " " + name;
            report_.send(line);
            std::string text;
            if (!order_.receive(text, 60000))
                return 11;
            std::string seen;
            for (const auto& [name, fd] : held) {
                std::string all;
                char buf[65536];
                ssize_t r;
                for (off_t at = 0; (r = ::pread(fd, buf, sizeof buf, at)) > 0; at += r)
                    all.append(buf, static_cast<size_t>(r));
                if (all.find(text) != std::string::npos)
                    seen += " " + name;
            }
            report_.send(seen.empty() ? "nothing new" : "seen in" + seen);
            ::pause();
            return 0;
        });
    }
    ~OtherUser()
    {
        ::kill(pid_, SIGKILL);
        reap(pid_);
    }
    // The files it holds ("held" and their names), once it holds them.
    std::string holding()
    {
        std::string line;
        return report_.receive(line, kHangMs) ? line : "no answer";
    }
    // "nothing new", or the files whose descriptors show `text`.
    std::string look(const std::string& text)
    {
        order_.send(text);
        std::string line;
        return report_.receive(line, kHangMs) ? line : "no answer";
    }

private:
    Pipe report_, order_;
    pid_t pid_ = -1;
};

// A connection that dies inside a unit of work holding the first message it
// gets: its mark and the store's -wal and -shm stay behind.
void dieHoldingOne()
{
    ASSERT_EQ(0, inChild([] {
        Client c;
        MQHOBJ q = c.open("Q.T", MQOO_INPUT_AS_Q_DEF);
        if (c.get(q, MQGMO_SYNCPOINT).rc != MQRC_NONE)
            return 1;
        ::_exit(0);
    }));
}

void StoreTrust::storeToMakeAnew(int n)
{
    freshRoot(n);
    for (const char* text : {"BEFORE-1", "BEFORE-2"})
        ASSERT_EQ(0, mqadmin({"put", "QM1", "Q.T", text}).exitCode);
    dieHoldingOne();
    ASSERT_EQ(0, ::chmod((root_ + "/QM1").c_str(), 0755));
}

void StoreTrust::expectBeforeOnce(const std::string& what, const std::vector<std::string>& after)
{
    std::vector<std::string> texts = {"BEFORE-1", "BEFORE-2"};
    texts.insert(texts.end(), after.begin(), after.end());
    for (const std::string& text : texts) {
        auto got = mqadmin({"get", "QM1", "Q.T"});
        EXPECT_EQ(text, got.out) << what << ": " << got.err;
    }
    EXPECT_EQ(0, depth("Q.T")) << what;
}

// Every name in the queue manager's folder that is none of the store's own,
// in order.
std::string besides(const std::string& folder)
{
    static const std::set<std::string> kOwn = {".",     "..",           "qmgr.db", "qmgr.db-wal", "qmgr.db-shm",
                                               "conn",  "write.lock",   "wake",    "logsync",     "errors.log",
                                               "connect.lock"};
    std::set<std::string> found;
    DIR* d = ::opendir(folder.c_str());
    while (dirent* e = d ? ::readdir(d) : nullptr)
        if (!kOwn.count(e->d_name))
            found.insert(e->d_name);
    if (d)
        ::closedir(d);
    std::string all;
    for (const std::string& name : found)
        all += (all.empty() ? "" : " ") + name;
    return all;
}

// The files in the queue manager's folder as they stand (name, inode, size,
// change time), its error log apart.
std::string standing(const std::string& folder)
{
    std::set<std::string> files;
    DIR* d = ::opendir(folder.c_str());
    while (dirent* e = d ? ::readdir(d) : nullptr) {
        struct stat st;
        const std::string name = e->d_name;
        if (name != "errors.log" && ::lstat((folder + "/" + name).c_str(), &st) == 0 && !S_ISDIR(st.st_mode))
            files.insert(name + " " + std::to_string(st.st_ino) + " " + std::to_string(st.st_size) + " " +
                         std::to_string(st.st_ctim.tv_sec) + "." + std::to_string(st.st_ctim.tv_nsec));
    }
    if (d)
        ::closedir(d);
    std::string all;
    for (const std::string& f : files)
        all += f + "\n";
    return all;
}

// Calls `act` with the path of every database SQLite opens in this process
// from now on, before it is opened: the copy of a store made anew is opened
// once it is written, the store itself once the copy is moved over it; and
// `sleep`, if given, each time a connection sleeps while it waits for
// another connection's lock. For a forked child only: the layer is then
// SQLite's default.
std::function<void(const std::string&)> gOnOpen;
std::function<void()> gOnSleep;
sqlite3_vfs gLooking, *gReal;

int lookingOpen(sqlite3_vfs*, const char* name, sqlite3_file* file, int flags, int* out)
{
    if (name && (flags & SQLITE_OPEN_MAIN_DB) != 0)
        gOnOpen(name);
    return gReal->xOpen(gReal, name, file, flags, out);
}

int lookingSleep(sqlite3_vfs*, int us)
{
    if (gOnSleep)
        gOnSleep();
    return gReal->xSleep(gReal, us);
}

void onDatabaseOpen(const std::function<void(const std::string&)>& act, const std::function<void()>& sleep = {})
{
    gReal = sqlite3_vfs_find(nullptr);
    gLooking = *gReal;
    gLooking.zName = "looking";
    gLooking.pNext = nullptr;
    gLooking.xOpen = lookingOpen;
    gLooking.xSleep = lookingSleep;
    gOnOpen = act;
    gOnSleep = sleep;
    sqlite3_vfs_register(&gLooking, 1);
}

// A program of an older version, which knows no connect.lock, on the store
// whose mark in conn/ is `mark`. Told to connect, it makes that mark and
// holds it locked and open for writing, as such a program does while it is
// connected, until it ends. Told to open, it is one that has opened the
// store through SQLite and read it, as such a program does before it makes
// its mark: SQLite keeps qmgr.db, its -wal and -shm open and their locks.
// Told to begin, it puts a message outside syncpoint up to the commit: its
// mark made, one transaction open on qmgr.db (a copy of the newest message
// with its own text), holding SQLite's write lock until told to finish: the
// transaction committed, its connection closed -- the last, so SQLite moves
// its log into qmgr.db -- and its mark removed. Told to commit, it does
// both at once.
class OlderProgram {
public:
    explicit OlderProgram(const std::string& mark)
    {
        pid_ = spawn([this, mark] {
            const std::string db = mark.substr(0, mark.rfind("/conn/")) + "/qmgr.db";
            std::unique_ptr<mqi::Db> d;
            std::unique_ptr<mqi::Txn> t;
            int fd = -1;
            std::string line;
            try {
                while (order_.receive(line, 60000) && line != "end") {
                    const std::string order = line.substr(0, line.find(' '));
                    const std::string text = line.substr(line.find(' ') + 1);
                    if (!d && order != "connect") {
                        d = std::make_unique<mqi::Db>(db, false);
                        d->exec("PRAGMA busy_timeout=10000");
                    }
                    if (order == "open") {
                        mqi::Use(*d, "SELECT count(*) FROM msg")->step();
                        report_.send("opened");
                        continue;
                    }
                    if (fd < 0) {
                        fd = ::open(mark.c_str(), O_CREAT | O_RDWR, 0644);
                        if (fd < 0 || ::flock(fd, LOCK_EX) != 0)
                            return 2;
                    }
                    if (order == "connect") {
                        report_.send("held");
                        continue;
                    }
                    if (order != "finish") {
                        t = std::make_unique<mqi::Txn>(*d);
                        d->stmt("INSERT INTO msg(qid, state, priority, msgid, correlid, len, md, data) "
                                "SELECT qid, 0, priority, msgid, correlid, ?, md, ? FROM msg ORDER BY seq DESC "
                                "LIMIT 1")
                            .bind(1, static_cast<int64_t>(text.size()))
                            .bindBlob(2, text.data(), text.size())
                            .run();
                    }
                    if (order == "begin") {
                        report_.send("begun");
                        continue;
                    }
                    t->commit();
                    t.reset();
                    d.reset();
                    ::unlink(mark.c_str());
                    ::close(fd);
                    fd = -1;
                    report_.send("committed");
                }
            } catch (const mqi::StoreError&) {
                return 3;
            }
            return 0;
        });
    }
    ~OlderProgram() { end(); }
    // Once its mark is held; false when it did not come to hold it.
    bool connect() { return ask("connect", "held"); }
    // Once it has the store open, with no mark; false when it has not.
    bool open() { return ask("open", "opened"); }
    // Once `text` is put in a transaction not yet committed; false when it
    // is not.
    bool begin(const std::string& text) { return ask("begin " + text, "begun"); }
    // Once what it began is committed and the program ended; false when it
    // was not.
    bool finish() { return ask("finish", "committed"); }
    // Once `text` is committed and the program ended; false when it was not.
    bool commit(const std::string& text) { return ask("commit " + text, "committed"); }
    // Its exit status.
    int end()
    {
        if (pid_ < 0)
            return status_;
        order_.send("end");
        status_ = reap(pid_);
        pid_ = -1;
        return status_;
    }

private:
    bool ask(const std::string& order, const std::string& done)
    {
        order_.send(order);
        std::string line;
        return report_.receive(line, kHangMs) && line == done;
    }

    Pipe order_, report_;
    pid_t pid_ = -1;
    int status_ = 0;
};

// Puts `n` messages of `bytes` bytes outside syncpoint; their number begins
// each.
void putMany(int n, size_t bytes)
{
    ASSERT_EQ(0, inChild([&] {
        Client c;
        MQHOBJ q = c.open("Q.T", MQOO_OUTPUT);
        for (int i = 0; i < n; ++i) {
            std::string text = "M" + std::to_string(i) + ":";
            text.resize(bytes, 'x');
            if (c.put(q, text, MQPMO_NO_SYNCPOINT) != MQRC_NONE)
                return 1;
        }
        return 0;
    }));
}

// How many of putMany's messages come back, in order and whole, with none
// after them ("-1" when there is one more).
std::string getMany(int n, size_t bytes)
{
    return within([&] {
        Client c;
        MQHOBJ q = c.open("Q.T", MQOO_INPUT_AS_Q_DEF);
        int got = 0;
        for (; got < n; ++got) {
            std::string text = "M" + std::to_string(got) + ":";
            text.resize(bytes, 'x');
            if (c.get(q, MQGMO_NO_SYNCPOINT).data != text)
                break;
        }
        return got == n && c.get(q, MQGMO_NO_SYNCPOINT).rc != MQRC_NO_MSG_AVAILABLE ? std::string("-1")
                                                                                     : std::to_string(got);
    });
}

// A store another user may have opened -- 0755 folders and 0644 files as an
// older version made them, or such a store narrowed by hand since -- is
// made anew at the next connect, though that user holds every file it could
// open, locked: the connect waits for none of its locks, nothing put after
// reaches its descriptors, nothing queued is lost or doubled (a dead owner's
// message, whose mark it holds locked, comes back), and every folder and
// file is then private. The control: a store private all along is used as
// it stands (the same files), the other user holding nothing.
TEST_F(StoreTrust, AStoreAnotherUserMayHaveOpenedIsMadeAnewBeforeItIsUsed)
{
    struct Case {
        const char* what;
        bool open;          // folders and files open to others when that user comes
        bool narrowedAfter; // and narrowed by hand after it opened them
    };
    const Case cases[] = {
        {"private all along", false, false},
        {"0755 folders and 0644 files, as an older version made them", true, false},
        {"the same, narrowed by hand after the other user opened it", true, true},
    };
    const char* files[] = {"qmgr.db", "write.lock", "wake", "logsync"};
    int n = 0;
    for (const Case& k : cases) {
        freshRoot(n++);
        const std::string qm = root_ + "/QM1";
        for (const char* text : {"BEFORE-1", "BEFORE-2"})
            ASSERT_EQ(0, mqadmin({"put", "QM1", "Q.T", text}).exitCode) << k.what;
        dieHoldingOne();
        mqi::logStoreFailure(qm, "MQGET", 2102, "a failure for the log");
        ASSERT_TRUE(exists(qm + "/qmgr.db-wal")) << k.what;
        std::vector<ino_t> before;
        for (const char* f : files)
            before.push_back(inode(qm + "/" + f));
        if (k.open) {
            // As an older version left it: no mark, no connect.lock.
            unmark(qm + "/qmgr.db");
            ASSERT_EQ(0, ::unlink((qm + "/connect.lock").c_str())) << k.what;
            ASSERT_EQ(0, ::chmod(root_.c_str(), 0755)) << k.what;
            setModes(qm, 0755, 0644);
        }
        OtherUser other(qm);
        EXPECT_EQ(k.open ? "held a mark errors.log logsync qmgr.db qmgr.db-shm qmgr.db-wal wake write.lock" : "held",
                  other.holding())
            << k.what;
        if (k.narrowedAfter)
            setModes(qm, 0700, 0600);

        // Within kHangMs: a lock another user holds is never waited for.
        ASSERT_EQ("0 0", within([] {
                      Client c;
                      MQHOBJ q = c.open("Q.T", MQOO_OUTPUT);
                      return std::to_string(c.connReason()) + " " +
                             std::to_string(c.put(q, "AFTER-LPW:SECRETPW", MQPMO_NO_SYNCPOINT));
                  }))
            << k.what;
        EXPECT_EQ("nothing new", other.look("AFTER-LPW:SECRETPW")) << k.what;
        for (size_t f = 0; f < before.size(); ++f) {
            EXPECT_EQ(k.open, before[f] != inode(qm + "/" + files[f])) << k.what << ": " << files[f];
        }
        for (const char* text : {"BEFORE-1", "BEFORE-2", "AFTER-LPW:SECRETPW"}) {
            auto got = mqadmin({"get", "QM1", "Q.T"});
            EXPECT_EQ(text, got.out) << k.what << ": " << got.err;
        }
        EXPECT_EQ(0, depth("Q.T")) << k.what;
        EXPECT_TRUE(vorn::test::fileHasLine(qm + "/errors.log", "a failure for the log")) << k.what;
        expectPrivate(qm, k.what);
    }
}

// A store to be made anew while a program still uses its files -- a
// connection of this user's, or an older version's, known by its mark held
// open to write -- is refused (2035) with the reason, and left as it is; once
// that program ended, the next connect makes it anew.
TEST_F(StoreTrust, AStoreIsMadeAnewOnlyOnceNoProgramUsesIt)
{
    enum User { kConnection, kOlderConnection };
    struct Case {
        const char* what;
        User user;
    };
    const Case cases[] = {
        {"a connection of this user's", kConnection},
        {"an older version's connection", kOlderConnection},
    };
    int n = 0;
    for (const Case& k : cases) {
        freshRoot(n++);
        const std::string qm = root_ + "/QM1", mark = qm + "/conn/77";
        ASSERT_EQ(0, mqadmin({"put", "QM1", "Q.T", "BEFORE"}).exitCode) << k.what;
        Pipe held, done;
        const pid_t user = spawn([&] {
            Client c;
            int fd = -1;
            if (k.user == kOlderConnection) {
                // Its mark, as an older version made and held it.
                fd = ::open(mark.c_str(), O_CREAT | O_RDWR, 0644);
                ::flock(fd, LOCK_EX);
            }
            held.send(k.user == kOlderConnection ? std::to_string(fd) : std::to_string(c.connReason()));
            std::string line;
            done.receive(line, 60000);
            return 0;
        });
        std::string line;
        ASSERT_TRUE(held.receive(line, kHangMs)) << k.what;
        ASSERT_NE("-1", line) << k.what;
        const ino_t db = inode(qm + "/qmgr.db");
        if (k.user == kConnection) {
            // Its folder opened to others by hand while it runs.
            ASSERT_EQ(0, ::chmod(qm.c_str(), 0755)) << k.what;
        } else {
            // An older version's store: no connect.lock, folders and files
            // open to others.
            ASSERT_EQ(0, ::unlink((qm + "/connect.lock").c_str())) << k.what;
            setModes(qm, 0755, 0644);
        }

        const std::string why = qm + " may be read by other users (mode 0755), so the store is to be made anew, but ";
        const std::string says = k.user == kConnection
                                     ? why + "a program of this user's uses it: end the programs connected to " + qm +
                                           ", then connect again"
                                     : why + "connection 77 still holds its mark " + mark +
                                           " open: end that program, then connect again";
        auto put = mqadmin({"put", "QM1", "Q.T", "REFUSED"});
        EXPECT_EQ(1, put.exitCode) << k.what;
        EXPECT_NE(std::string::npos, put.err.find("(reason 2035): store refused: " + says)) << k.what << ": " << put.err;
        EXPECT_EQ(std::to_string(MQRC_NOT_AUTHORIZED), connectReason("QM1")) << k.what;
        EXPECT_TRUE(vorn::test::fileHasLine(qm + "/errors.log", "MQCONN 2035: store refused: " + says)) << k.what;
        EXPECT_EQ(db, inode(qm + "/qmgr.db")) << k.what;

        done.send("end");
        EXPECT_EQ(0, reap(user)) << k.what;
        EXPECT_EQ(std::to_string(MQRC_NONE), connectReason("QM1")) << k.what;
        EXPECT_NE(db, inode(qm + "/qmgr.db")) << k.what;
        auto got = mqadmin({"get", "QM1", "Q.T"});
        EXPECT_EQ("BEFORE", got.out) << k.what << ": " << got.err;
        EXPECT_EQ(0, depth("Q.T")) << k.what;
        expectPrivate(qm, k.what);
    }
}

// A store made anew without room for the copy of its database -- a file-size
// limit of half the database, or a disk (a tmpfs) half as large again as the
// store -- fails the connect as a store failure (2102), says why in the
// error log, and stays as it stood: nothing it built is left beside it to
// keep the disk full, and every message is there. Once there is room (no
// limit; the disk as large as before) the next connect makes it anew, with
// nothing beside it.
TEST_F(StoreTrust, AStoreMadeAnewWithoutRoomStaysAsItStoodWithNothingBesideIt)
{
    enum Room { kFileSizeLimit, kSmallDisk };
    struct Case {
        const char* what;
        Room room;
        const char* error;
    };
    const Case cases[] = {
        {"a file-size limit of half the database", kFileSizeLimit, "File too large"},
        {"a disk half as large again as the store", kSmallDisk, "No space left on device"},
    };
    constexpr int kMessages = 20;
    constexpr size_t kBytes = 20000;
    int n = 0;
    for (const Case& k : cases) {
        const std::string disk = dir_.file("disk" + std::to_string(n));
        if (k.room == kSmallDisk) {
            ASSERT_EQ(0, ::mkdir(disk.c_str(), 0755)) << k.what;
            ASSERT_EQ(0, ::mount("none", disk.c_str(), "tmpfs", 0, "size=64m,mode=0755")) << k.what;
            useRoot(disk + "/mq");
            define("Q.T");
        } else {
            freshRoot(n);
        }
        ++n;
        const std::string qm = root_ + "/QM1";
        putMany(kMessages, kBytes);
        ASSERT_EQ(0, ::chmod(qm.c_str(), 0755)) << k.what;
        // The last connection's end moved the log into the database.
        ASSERT_FALSE(exists(qm + "/qmgr.db-wal")) << k.what;
        const off_t limit = fileSize(qm + "/qmgr.db") / 2;
        auto resize = [&](const std::string& size) {
            ASSERT_EQ(0, ::mount("none", disk.c_str(), "tmpfs", MS_REMOUNT, ("size=" + size).c_str())) << k.what;
        };
        if (k.room == kSmallDisk) {
            struct statvfs fs;
            ASSERT_EQ(0, ::statvfs(disk.c_str(), &fs)) << k.what;
            resize(std::to_string((fs.f_blocks - fs.f_bfree) * fs.f_frsize / 2 * 3));
        }
        const std::string before = standing(qm);

        EXPECT_EQ(std::to_string(MQRC_RESOURCE_PROBLEM), within([&] {
                      if (k.room == kFileSizeLimit) {
                          ::signal(SIGXFSZ, SIG_IGN);
                          const struct rlimit r = {static_cast<rlim_t>(limit), static_cast<rlim_t>(limit)};
                          ::setrlimit(RLIMIT_FSIZE, &r);
                      }
                      return std::to_string(Client().connReason());
                  }))
            << k.what;
        EXPECT_TRUE(vorn::test::fileHasLine(qm + "/errors.log", "MQCONN 2102: cannot make " + qm +
                                                                    " anew, so it stays as it stood: cannot write " +
                                                                    qm + "/qmgr.db.take"))
            << k.what;
        EXPECT_TRUE(vorn::test::fileHasLine(qm + "/errors.log", k.error)) << k.what;
        EXPECT_EQ(before, standing(qm)) << k.what;

        if (k.room == kSmallDisk)
            resize("64m");
        EXPECT_EQ(std::to_string(MQRC_NONE), connectReason("QM1")) << k.what;
        EXPECT_EQ("", besides(qm)) << k.what;
        EXPECT_EQ(std::to_string(kMessages), getMany(kMessages, kBytes)) << k.what;
        expectPrivate(qm, k.what);
        if (k.room == kSmallDisk)
            ::umount2(disk.c_str(), MNT_DETACH);
    }
}

// A program of an older version that connects while the store is made anew
// -- here its mark made, or the database only opened through SQLite with no
// mark yet, while the database's copy is written -- writes the old files,
// which the moves would unlink or replace, and what it commits would go
// with them. So the store is looked at again just before the moves and
// refused (2035) with the reason, as at the first look: the store stays as
// it stood, nothing built is left beside it, the program commits, and once
// it ended the next connect makes the store anew with nothing lost. The
// control: the same program coming once the store is made anew keeps its
// mark, on the new files, and what it commits.
TEST_F(StoreTrust, AStoreIsNotMadeAnewUnderAnOlderProgramThatCameWhileItWasCopied)
{
    struct Case {
        const char* what;
        bool opens;        // it opens the database, else it makes its mark
        bool whileCopied;  // while the store is copied, else once made anew
    };
    const Case cases[] = {
        {"an older version's connection made while the store was copied", false, true},
        {"one made once the store was made anew", false, false},
        {"an older program that opened the database, with no mark yet, while the store was copied", true, true},
        {"one that opened it once the store was made anew", true, false},
    };
    int n = 0;
    for (const Case& k : cases) {
        storeToMakeAnew(n++);
        const std::string qm = root_ + "/QM1", mark = qm + "/conn/77";
        // Where the program opens the store, SQLite rebuilds its index and
        // gives the files it opens their owner again (a change time): the
        // files and their sizes, the index apart.
        auto stood = [&] {
            if (!k.opens)
                return standing(qm);
            std::istringstream all(standing(qm));
            std::string kept;
            for (std::string line; std::getline(all, line);)
                if (line.rfind("qmgr.db-shm ", 0) != 0)
                    kept += line.substr(0, line.rfind(' ')) + "\n";
            return kept;
        };
        const std::string before = stood();
        OlderProgram older(mark);
        auto comes = [&] { return k.opens ? older.open() : older.connect(); };

        const std::string reason = within([&] {
            onDatabaseOpen([&](const std::string& path) {
                if (k.whileCopied && path == qm + "/qmgr.db.take" && !comes())
                    ::_exit(3);
            });
            return std::to_string(Client().connReason());
        });
        if (k.whileCopied) {
            EXPECT_EQ(std::to_string(MQRC_NOT_AUTHORIZED), reason) << k.what;
            const std::string but = k.opens ? "a program has " + qm + "/qmgr.db open to write: end the programs that use " + qm
                                            : "connection 77 still holds its mark " + mark + " open: end that program";
            EXPECT_TRUE(vorn::test::fileHasLine(qm + "/errors.log",
                                                "MQCONN 2035: store refused: " + qm +
                                                    " may be read by other users (mode 0755), so the store is to be "
                                                    "made anew, but " +
                                                    but + ", then connect again"))
                << k.what;
            EXPECT_EQ(before, stood()) << k.what;
        } else {
            EXPECT_EQ(std::to_string(MQRC_NONE), reason) << k.what;
            ASSERT_TRUE(comes()) << k.what;
            EXPECT_EQ(std::to_string(MQRC_NONE), connectReason("QM1")) << k.what;
            EXPECT_EQ(!k.opens, exists(mark)) << k.what;
        }
        ASSERT_TRUE(older.commit("OLDER")) << k.what;
        EXPECT_EQ(0, older.end()) << k.what;
        if (k.whileCopied) {
            EXPECT_EQ(std::to_string(MQRC_NONE), connectReason("QM1")) << k.what;
        }
        EXPECT_EQ("", besides(qm)) << k.what;
        expectBeforeOnce(k.what, {"OLDER"});
    }
}

// A program of an older version that connects, commits and ends while the
// store is made anew -- here while the database's copy is written -- has no
// mark left by the last look, and wrote the old files after the copy was
// taken: the moves would put the copy over what it committed. So the store
// is built again from its files as they stand then, and what that program
// committed is kept. One store written each time it is copied is refused
// (2035) with the reason after the third copy, nothing built left beside it,
// and the next connect keeps everything. The control: nothing written
// while the store is copied, made anew from the first copy.
TEST_F(StoreTrust, AStoreWrittenByAnOlderProgramWhileItWasCopiedIsCopiedAgain)
{
    struct Case {
        const char* what;
        int writes;  // the copies while which an older program commits
        int copies;  // the copies the connect takes
        MQLONG reason;
    };
    const Case cases[] = {
        {"no older program writes while the store is copied", 0, 1, MQRC_NONE},
        {"one connects, commits and ends while it is copied", 1, 2, MQRC_NONE},
        {"one does so each time it is copied", 3, 3, MQRC_NOT_AUTHORIZED},
    };
    int n = 0;
    for (const Case& k : cases) {
        storeToMakeAnew(n++);
        const std::string qm = root_ + "/QM1";
        OlderProgram older(qm + "/conn/77");
        std::vector<std::string> committed;
        for (int i = 1; i <= k.writes; ++i)
            committed.push_back("OLDER-" + std::to_string(i));

        EXPECT_EQ(std::to_string(k.reason) + " after " + std::to_string(k.copies), within([&] {
                      int copies = 0;
                      onDatabaseOpen([&](const std::string& path) {
                          if (path == qm + "/qmgr.db.take" && ++copies <= k.writes &&
                              !older.commit(committed[copies - 1]))
                              ::_exit(3);
                      });
                      const MQLONG reason = Client().connReason();
                      return std::to_string(reason) + " after " + std::to_string(copies);
                  }))
            << k.what;
        EXPECT_EQ("", besides(qm)) << k.what;
        if (k.reason != MQRC_NONE) {
            EXPECT_TRUE(vorn::test::fileHasLine(
                qm + "/errors.log", "MQCONN 2035: store refused: " + qm +
                                        " may be read by other users (mode 0755), so the store is to be made anew, "
                                        "but a program of an older version wrote " +
                                        qm + "/qmgr.db while it was copied, each of 3 times: end the older "
                                             "version's programs that use " +
                                        qm + ", then connect again"))
                << k.what;
            EXPECT_EQ(std::to_string(MQRC_NONE), connectReason("QM1")) << k.what;
            EXPECT_EQ("", besides(qm)) << k.what;
        }
        expectBeforeOnce(k.what, committed);
        expectPrivate(qm, k.what);
        EXPECT_EQ(0, older.end()) << k.what;
    }
}

// A store made anew marks its database once the new files are in place, and
// a program of an older version that opened them in that moment may be
// writing them, holding SQLite's write lock: the mark waits its turn, as
// every store call waits for another connection's lock, and the connect
// succeeds with what that program committed kept. The control: nobody
// writes the store when it is marked.
TEST_F(StoreTrust, AStoreMadeAnewWaitsItsTurnOnADatabaseAnotherProgramWrites)
{
    struct Case {
        const char* what;
        bool writes;  // an older program writes the new files as they are marked
        const char* says;
    };
    const Case cases[] = {
        {"nobody writes the store when it is marked", false, "0"},
        {"an older program writes it then", true, "0 after waiting"},
    };
    int n = 0;
    for (const Case& k : cases) {
        storeToMakeAnew(n++);
        const std::string qm = root_ + "/QM1";
        OlderProgram older(qm + "/conn/77");
        EXPECT_EQ(k.says, within([&] {
                      bool copied = false, begun = false, finished = false;
                      onDatabaseOpen(
                          [&](const std::string& path) {
                              copied = copied || path == qm + "/qmgr.db.take";
                              if (k.writes && copied && !begun && path == qm + "/qmgr.db") {
                                  begun = true;
                                  if (!older.begin("OLDER"))
                                      ::_exit(3);
                              }
                          },
                          [&] {
                              if (begun && !finished) {
                                  finished = true;
                                  if (!older.finish())
                                      ::_exit(4);
                              }
                          });
                      const MQLONG reason = Client().connReason();
                      return std::to_string(reason) + (finished ? " after waiting" : "");
                  }))
            << k.what;
        EXPECT_EQ(0, older.end()) << k.what;
        EXPECT_EQ("", besides(qm)) << k.what;
        expectBeforeOnce(k.what, k.writes ? std::vector<std::string>{"OLDER"} : std::vector<std::string>{});
        expectPrivate(qm, k.what);
    }
}

// A store made anew but cut short -- here by a folder standing at a name the
// new files are built under, which the connect cannot remove as it removes
// what a cut left -- fails the connect as a store failure (2102, the reason
// in the error log) and stays whole; the next connect makes it anew, nothing
// is left beside it, and nothing queued is lost or doubled.
TEST_F(StoreTrust, AStoreMadeAnewButCutShortIsWholeAndMadeAnewAtTheNextConnect)
{
    const char* cuts[] = {"qmgr.db.take-wal", "write.lock.take"};
    int n = 0;
    for (const char* cut : cuts) {
        storeToMakeAnew(n++);
        const std::string qm = root_ + "/QM1", in = qm + "/" + cut;
        ASSERT_EQ(0, ::mkdir(in.c_str(), 0700)) << cut;

        EXPECT_EQ(std::to_string(MQRC_RESOURCE_PROBLEM), connectReason("QM1")) << cut;
        EXPECT_TRUE(vorn::test::fileHasLine(qm + "/errors.log", "MQCONN 2102: cannot remove " + in + ": Is a directory"))
            << cut;
        ASSERT_EQ(0, ::rmdir(in.c_str())) << cut;
        EXPECT_EQ(std::to_string(MQRC_NONE), connectReason("QM1")) << cut;
        expectBeforeOnce(cut);
        EXPECT_EQ("", besides(qm)) << cut;
        expectPrivate(qm, cut);
    }
}

// A store made anew but killed -- while its database's copy is written, or
// once the copy replaced qmgr.db -- leaves nothing beside it past the next
// connect, even one refused (an older version's connection holds its mark):
// a copy left would fill the disk. Once that program ended, the next connect
// makes the store anew, and nothing queued is lost or doubled.
TEST_F(StoreTrust, AStoreMadeAnewButKilledLeavesNothingBesideItAfterTheNextConnect)
{
    struct Case {
        const char* what;
        const char* killedAt;  // the database SQLite is about to open
        const char* left;      // what the kill leaves beside the store
    };
    const Case cases[] = {
        {"killed while the database is copied", "qmgr.db.take", "qmgr.db.take qmgr.db.take-wal"},
        {"killed once the copy replaced qmgr.db", "qmgr.db", ""},
    };
    int n = 0;
    for (const Case& k : cases) {
        storeToMakeAnew(n++);
        const std::string qm = root_ + "/QM1";
        EXPECT_EQ(-SIGKILL, inChild([&] {
            bool copied = false;
            onDatabaseOpen([&](const std::string& path) {
                copied = copied || path == qm + "/qmgr.db.take";
                if (copied && path == qm + "/" + k.killedAt)
                    ::raise(SIGKILL);
            });
            Client c;
            return 0;
        })) << k.what;
        EXPECT_EQ(k.left, besides(qm)) << k.what;

        OlderProgram older(qm + "/conn/77");
        ASSERT_TRUE(older.connect()) << k.what;
        EXPECT_EQ(std::to_string(MQRC_NOT_AUTHORIZED), connectReason("QM1")) << k.what;
        EXPECT_EQ("", besides(qm)) << k.what;

        EXPECT_EQ(0, older.end()) << k.what;
        EXPECT_EQ(std::to_string(MQRC_NONE), connectReason("QM1")) << k.what;
        EXPECT_EQ("", besides(qm)) << k.what;
        expectBeforeOnce(k.what);
        expectPrivate(qm, k.what);
    }
}

// In a child on `fs`: a create of `qmgr` (one refused because the store
// exists passes), a queue defined, a message put and got back: "works", or
// what failed.
std::string createdAndWorking(const std::string& qmgr, const FileSystem& fs = {})
{
    return onFileSystem(fs, [&] {
        std::string err;
        if (!mqi::Admin::create(qmgr, err) && err.find("already exists") == std::string::npos)
            return "create: " + err;
        {
            mqi::Admin admin;
            if (!admin.open(qmgr, err) || !admin.define("Q.K", 10, 100, err))
                return "define: " + err;
        }
        Client c(qmgr);
        MQHOBJ q = c.open("Q.K", MQOO_OUTPUT | MQOO_INPUT_AS_Q_DEF);
        if (c.put(q, "K", MQPMO_NO_SYNCPOINT) != MQRC_NONE || c.get(q, MQGMO_NO_SYNCPOINT).data != "K")
            return std::string("put and get: ") + std::to_string(c.lastReason());
        return std::string("works");
    });
}

// The file systems a create is tried on: one with files without a name,
// one without them (vfat), one without a rename that refuses to replace
// either (NFS).
struct CreateMode {
    const char* what;
    FileSystem fs;
};
const CreateMode kCreateModes[] = {
    {"files without a name", {}},
    {"no file without a name, as on vfat", {.unnamedFiles = false}},
    {"nor a rename that keeps what stands, as on NFS", {.unnamedFiles = false, .noReplaceRename = false}},
};

// A create killed at any moment leaves nothing beside the store, ever: here
// creates killed after a random delay within an uncut create's time, many
// times over, each followed by the next create (where the kill came once the
// database had its name, that create finds the store made) and a connect:
// nothing but the store's own files is there, and the store works. So on a
// file system without files without a name, where a cut create leaves its
// copy under a name of its own. The control: an uncut create works and
// leaves nothing beside the store, on each file system.
TEST_F(StoreTrust, ACreateKilledAtAnyMomentLeavesNothingBesideTheStore)
{
    int m = 0;
    for (const CreateMode& mode : kCreateModes) {
        // The first file system as long as ever, the others half as long.
        const int64_t budget = m == 0 ? 3000000000LL : 1500000000LL;
        const std::string name = "Q" + std::to_string(m++);
        auto create = [&](const std::string& qmgr) {
            return spawn([&] {
                std::string err;
                return onFileSystem(mode.fs) && mqi::Admin::create(qmgr, err) ? 0 : 1;
            });
        };
        // An uncut create's time: the shortest of three, so that one slowed
        // by the machine's load does not put most kills after the naming.
        const int64_t began = monotonicNs();
        int64_t uncut = INT64_MAX;
        for (int i = 0; i < 3; ++i) {
            const std::string qmgr = name + "C" + std::to_string(i);
            const int64_t start = monotonicNs();
            ASSERT_EQ(0, reap(create(qmgr))) << mode.what << ": an uncut create";
            uncut = std::min(uncut, monotonicNs() - start);
            EXPECT_EQ("", besides(root_ + "/" + qmgr)) << mode.what << ": an uncut create";
            EXPECT_EQ("works", createdAndWorking(qmgr, mode.fs)) << mode.what << ": an uncut create";
        }

        const unsigned seed = std::random_device()();
        std::mt19937 random(seed);
        std::uniform_int_distribution<int64_t> delay(0, uncut);
        int cutBeforeNamed = 0, tries = 0;
        for (; tries < 400 && monotonicNs() - began < budget; ++tries) {
            const std::string qmgr = name + "K" + std::to_string(tries), qm = root_ + "/" + qmgr;
            const pid_t child = create(qmgr);
            const int64_t ns = delay(random);
            const struct timespec wait = {static_cast<time_t>(ns / 1000000000), static_cast<long>(ns % 1000000000)};
            ::nanosleep(&wait, nullptr);
            ::kill(child, SIGKILL);
            const int status = reap(child);
            ASSERT_TRUE(status == -SIGKILL || status == 0) << mode.what << ": " << qmgr << ", seed " << seed;
            cutBeforeNamed += status == -SIGKILL && !exists(qm + "/qmgr.db");
            ASSERT_EQ("works", createdAndWorking(qmgr, mode.fs)) << mode.what << ": " << qmgr << ", seed " << seed;
            ASSERT_EQ("", besides(qm)) << mode.what << ": " << qmgr << ", seed " << seed;
        }
        EXPECT_GT(cutBeforeNamed, tries / 10) << mode.what << ": of " << tries << " creates, seed " << seed;
    }
}

// A create cut at each call that makes, gives or takes a name in its folder
// -- its folders and files, the naming of its database and, where its copy
// had a name of its own, the removal of that name -- leaves nothing beside
// the store past the next create and connect, and the store then works, on
// each file system: so a copy left named as the store too (a link on NFS)
// is removed, not refused for its second name. The control: the create
// left uncut makes the store.
TEST_F(StoreTrust, ACreateCutAtEachNameItChangesLeavesNothingBesideTheStore)
{
    int m = 0;
    for (const CreateMode& mode : kCreateModes) {
        const std::string name = "QX" + std::to_string(m++) + "_";
        std::string calls;
        for (int k = 1;; ++k) {
            const std::string qmgr = name + std::to_string(k), qm = root_ + "/" + qmgr;
            int seen = 0;
            std::string cutAt;
            const std::string created = onFileSystem(
                mode.fs,
                [&] {
                    std::string err;
                    return mqi::Admin::create(qmgr, err) ? std::string("created") : err;
                },
                [&](const std::string& call) {
                    if (++seen < k)
                        return Then::kAgain;
                    cutAt = call;
                    return Then::kCut;
                });
            if (cutAt.empty()) {
                EXPECT_EQ("created", created) << mode.what << ", uncut";
                EXPECT_EQ("", besides(qm)) << mode.what << ", uncut";
                break;
            }
            calls += (calls.empty() ? "" : " ") + cutAt;
            const std::string what = std::string(mode.what) + ", cut at its call " + std::to_string(k) + ", " + cutAt;
            EXPECT_EQ("no report", created) << what;
            EXPECT_EQ("works", createdAndWorking(qmgr, mode.fs)) << what;
            EXPECT_EQ("", besides(qm)) << what;
            ASSERT_LT(k, 50) << mode.what;
        }
        // The calls of a create end with its naming, and on NFS the removal
        // of its copy's own name.
        const char* last = mode.fs.unnamedFiles ? " link" : mode.fs.noReplaceRename ? " rename" : " link unlink";
        EXPECT_EQ(last, calls.substr(calls.size() - std::string(last).size())) << mode.what << ": " << calls;
    }
}

// A create never takes the name of a store another create named between
// its look and the name it gives its own database: here, on each file
// system, another create makes the store, defines a queue and puts a
// message on it while the first, mqadmin create, is about to make its first
// folder, or about to name its database. The first then fails as existing,
// the other's store stands with its message, and nothing is left beside it:
// the first's own copy, held while it runs, is not taken for a cut create's
// by the other, and is removed by the first. The control: with nothing
// meanwhile, the first create makes the store.
TEST_F(StoreTrust, ACreateNeverTakesTheNameOfAStoreAnotherCreateNamedMeanwhile)
{
    struct When {
        const char* what;
        std::set<std::string> calls;  // the first call of these the other create comes at
    };
    const When whens[] = {
        {"nothing meanwhile", {}},
        {"another create as it makes its first folder", {"mkdir"}},
        {"another create as it names its database", {"link", "rename"}},
    };
    int n = 0;
    for (const CreateMode& mode : kCreateModes) {
        for (const When& when : whens) {
            const std::string qmgr = "QN" + std::to_string(n++), qm = root_ + "/" + qmgr;
            const std::string what = std::string(mode.what) + ", " + when.what;
            const bool meanwhile = !when.calls.empty();
            std::string other = "none";
            const std::string created = onFileSystem(
                mode.fs,
                [&] {
                    auto create = mqadmin({"create", qmgr});
                    return create.exitCode == 0 ? std::string("created") : create.err.substr(0, create.err.find('\n'));
                },
                [&](const std::string& call) {
                    if (!when.calls.count(call))
                        return Then::kAgain;
                    other = createdAndWorking(qmgr);
                    Client c(qmgr);
                    MQHOBJ q = c.open("Q.K", MQOO_OUTPUT);
                    if (other == "works" && c.put(q, "OTHER", MQPMO_NO_SYNCPOINT) != MQRC_NONE)
                        other = "put: " + std::to_string(c.lastReason());
                    return Then::kDone;
                });
            EXPECT_EQ(meanwhile ? "mqadmin: queue manager '" + qmgr + "': queue manager already exists" : "created",
                      created)
                << what;
            EXPECT_EQ(meanwhile ? "works" : "none", other) << what;
            EXPECT_EQ("", besides(qm)) << what;
            if (meanwhile) {
                EXPECT_EQ("OTHER", within([&] {
                              Client c(qmgr);
                              return c.get(c.open("Q.K", MQOO_INPUT_AS_Q_DEF), MQGMO_NO_SYNCPOINT).data;
                          }))
                    << what;
            } else {
                EXPECT_EQ("works", createdAndWorking(qmgr, mode.fs)) << what;
            }
        }
    }
}

// A store made under umask 002: others of the group may write MQ_ROOT, the
// folders and the files, so what is there may be theirs, and it is refused
// (2035). Once a person takes their write away, as the README says (chmod
// -R go-w "$MQ_ROOT"), the next connect makes the store anew, and nothing
// queued is lost.
TEST_F(StoreTrust, AStoreOthersMayWriteIsRefusedUntilTheirWriteIsTakenAway)
{
    freshRoot(0);
    const std::string qm = root_ + "/QM1";
    ASSERT_EQ(0, mqadmin({"put", "QM1", "Q.T", "BEFORE"}).exitCode);
    const ino_t db = inode(qm + "/qmgr.db");
    // As an older version left it: no mark, no connect.lock.
    unmark(qm + "/qmgr.db");
    ASSERT_EQ(0, ::unlink((qm + "/connect.lock").c_str()));
    setModes(root_, 0775, 0664);
    auto put = mqadmin({"put", "QM1", "Q.T", "REFUSED"});
    EXPECT_EQ(1, put.exitCode);
    EXPECT_NE(std::string::npos,
              put.err.find("(reason 2035): store refused: " + root_ + " may be written by other users (mode 0775)"))
        << put.err;
    ASSERT_EQ(0, ::chmod(root_.c_str(), 0755));
    EXPECT_EQ(std::to_string(MQRC_NOT_AUTHORIZED), connectReason("QM1"));

    EXPECT_EQ(0, vorn::test::runProgram("chmod", {"-R", "go-w", root_}).exitCode);
    EXPECT_EQ(std::to_string(MQRC_NONE), connectReason("QM1"));
    EXPECT_NE(db, inode(qm + "/qmgr.db"));
    EXPECT_EQ("BEFORE", mqadmin({"get", "QM1", "Q.T"}).out);
    expectPrivate(qm, "after chmod -R go-w");
}

} // namespace
