#include "Store.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include "Names.h"
#include "WakeBoard.h"

namespace mqi {

namespace {

const char* const kSchema = R"SQL(
CREATE TABLE meta(key TEXT PRIMARY KEY, value INTEGER NOT NULL);
INSERT INTO meta(key, value) VALUES('schema', 1), ('next_uid', 1);
CREATE TABLE queue(
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  name TEXT NOT NULL UNIQUE,
  max_depth INTEGER NOT NULL,
  max_msg_len INTEGER NOT NULL,
  depth INTEGER NOT NULL DEFAULT 0);
CREATE TABLE conn(
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  pid INTEGER NOT NULL,
  started INTEGER NOT NULL);
CREATE TABLE msg(
  seq INTEGER PRIMARY KEY AUTOINCREMENT,
  qid INTEGER NOT NULL,
  state INTEGER NOT NULL,
  owner INTEGER,
  priority INTEGER NOT NULL,
  msgid BLOB NOT NULL,
  correlid BLOB NOT NULL,
  groupid BLOB,
  segno INTEGER,
  last_seg INTEGER NOT NULL DEFAULT 0,
  expires INTEGER,
  backout INTEGER NOT NULL DEFAULT 0,
  len INTEGER NOT NULL,
  md BLOB NOT NULL,
  data BLOB NOT NULL);
CREATE INDEX msg_order ON msg(qid, state, priority DESC, seq);
CREATE INDEX msg_by_msgid ON msg(qid, msgid);
CREATE INDEX msg_by_group ON msg(qid, groupid, segno) WHERE groupid IS NOT NULL;
CREATE INDEX msg_by_owner ON msg(owner) WHERE owner IS NOT NULL;
CREATE TRIGGER msg_added AFTER INSERT ON msg BEGIN
  UPDATE queue SET depth = depth + 1 WHERE id = NEW.qid;
END;
CREATE TRIGGER msg_removed AFTER DELETE ON msg BEGIN
  UPDATE queue SET depth = depth - 1 WHERE id = OLD.qid;
END;
)SQL";

bool makeDir(const std::string& path)
{
    return ::mkdir(path.c_str(), kFolderMode) == 0 || errno == EEXIST;
}

bool makeDirs(const std::string& path)
{
    for (size_t i = 1; i < path.size(); ++i)
        if (path[i] == '/' && !makeDir(path.substr(0, i)))
            return false;
    return makeDir(path);
}

bool failed(OpenFailure& failure, const std::string& why)
{
    failure.kind = OpenFailure::kError;
    failure.why = why;
    return false;
}

// A new store's database, whole, as the bytes of its file: built in memory,
// so nothing of it ever lies under a name half made.
std::string newDatabase()
{
    Db db(":memory:", true);
    // Marked in the file itself: a store private since it was made
    // (Admission.h).
    db.exec("PRAGMA application_id=" + std::to_string(kPrivateStoreId));
    db.exec(std::string("BEGIN;") + kSchema + "COMMIT;");
    std::string image = db.image();
    // WAL mode is the header's write and read versions, bytes 18 and 19 (2;
    // 1 is a rollback journal), just as journal_mode=WAL writes them; a
    // database in memory cannot be put in WAL mode itself.
    image[18] = image[19] = 2;
    return image;
}

// What a create builds its database under where the file system makes no
// file without a name: the prefix and 16 random hex digits.
constexpr const char* kCreatePrefix = "qmgr.db.create.";
constexpr size_t kCreateDigits = 16;

bool isCreateName(const char* name)
{
    const size_t prefix = std::strlen(kCreatePrefix);
    if (std::strncmp(name, kCreatePrefix, prefix) != 0 || std::strlen(name) != prefix + kCreateDigits)
        return false;
    for (const char* p = name + prefix; *p != '\0'; ++p)
        if (!((*p >= '0' && *p <= '9') || (*p >= 'a' && *p <= 'f')))
            return false;
    return true;
}

// A new file in `folder` at a create's name, made by O_CREAT|O_EXCL (so
// nothing that stands at a name is ever taken for it) and locked (flock)
// before anything is written into it: removeCutCreates takes only a copy
// nobody holds. One a removeCutCreates beside took before it was locked
// (locked by it, or its name gone) is left to it for another name. Where the
// file system takes no locks the copy goes unlocked: no removeCutCreates
// there can lock it either. The descriptor, or -1 with errno.
int makeNamedCopy(const std::string& folder, std::string& name)
{
    for (int tries = 0; tries < 8; ++tries) {
        unsigned char bytes[kCreateDigits / 2];
        if (::getrandom(bytes, sizeof bytes, 0) != static_cast<ssize_t>(sizeof bytes))
            return -1;
        name = folder + "/" + kCreatePrefix;
        for (unsigned char b : bytes) {
            static const char kHex[] = "0123456789abcdef";
            name += kHex[b >> 4];
            name += kHex[b & 15];
        }
        const int fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kFileMode);
        if (fd < 0 && errno == EEXIST)
            continue;
        if (fd < 0)
            return -1;
        struct stat st;
        if ((::flock(fd, LOCK_EX | LOCK_NB) == 0 || errno != EWOULDBLOCK) && ::fstat(fd, &st) == 0 &&
            st.st_nlink == 1)
            return fd;
        ::close(fd);
    }
    errno = EEXIST;
    return -1;
}

// Gives the file of `fd` the database's name, never over a store another
// creator installed first. A file without a name is linked through /proc,
// as a descriptor may be by anyone (by the descriptor itself only with
// CAP_DAC_READ_SEARCH); a named copy is renamed by a rename that refuses to
// replace, or where the file system has none (NFS), linked, which fails
// where a name stands, and its own name then removed.
bool nameStore(int fd, const std::string& named, const std::string& db)
{
    if (named.empty()) {
        const std::string self = "/proc/self/fd/" + std::to_string(fd);
        return ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, db.c_str(), AT_SYMLINK_FOLLOW) == 0 ||
               (errno == ENOENT && ::linkat(fd, "", AT_FDCWD, db.c_str(), AT_EMPTY_PATH) == 0);
    }
    if (::renameat2(AT_FDCWD, named.c_str(), AT_FDCWD, db.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL || ::link(named.c_str(), db.c_str()) != 0)
        return false;
    ::unlink(named.c_str());
    return true;
}

// Puts `image` at the database's name, never over a store another creator
// installed first. Written into a file without a name (O_TMPFILE) in the
// folder, synced, and only then given the name, which fails where one
// stands: a create cut at any moment leaves nothing beside the store, since
// a file without a name goes with its last descriptor. Where the file
// system makes no file without a name (vfat, NFS), the file is made under a
// create's name, held locked until it is named, and removed if it is not:
// what a cut leaves there the next create or connect removes
// (removeCutCreates). The mode is set on the descriptor, whatever the umask:
// SQLite gives the -wal and -shm files the database file's mode.
bool installStore(const std::string& folder, const std::string& image, OpenFailure& failure)
{
    const std::string db = storePath(folder);
    std::string named;
    int fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, kFileMode);
    // EISDIR: a kernel that knows no O_TMPFILE takes it for O_DIRECTORY.
    if (fd < 0 && (errno == EOPNOTSUPP || errno == EISDIR))
        fd = makeNamedCopy(folder, named);
    if (fd < 0)
        return failed(failure, "cannot create the database in " + folder + ": " + std::strerror(errno));
    const bool good = ::fchmod(fd, kFileMode) == 0 && writeAll(fd, image.data(), image.size()) &&
                      ::fsync(fd) == 0 && nameStore(fd, named, db);
    const int err = errno;
    if (!good && !named.empty())
        ::unlink(named.c_str());
    ::close(fd);
    if (good)
        return true;
    return failed(failure, err == EEXIST ? std::string("queue manager already exists")
                                         : "cannot install database: " + std::string(std::strerror(err)));
}

} // namespace

void removeCutCreates(const std::string& folder)
{
    DIR* d = ::opendir(folder.c_str());
    if (!d)
        return;
    const int dir = ::dirfd(d);
    struct stat store;
    const bool stands = ::lstat(storePath(folder).c_str(), &store) == 0;
    auto own = [](const struct stat& st) { return S_ISREG(st.st_mode) && st.st_uid == ::geteuid(); };
    while (const dirent* e = ::readdir(d)) {
        struct stat atName, opened;
        if (!isCreateName(e->d_name) || ::fstatat(dir, e->d_name, &atName, AT_SYMLINK_NOFOLLOW) != 0 ||
            !own(atName))
            continue;
        // A second name of the store is removed as it stands: the create
        // that made it has named the store already, and removing it is all
        // that is left of that create. It is never opened, since closing a
        // descriptor of the database would drop the locks SQLite holds on it
        // in this process.
        if (atName.st_nlink == 2 && stands && atName.st_dev == store.st_dev && atName.st_ino == store.st_ino) {
            ::unlinkat(dir, e->d_name, 0);
            continue;
        }
        if (atName.st_nlink != 1)
            continue;
        const int fd = ::openat(dir, e->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0)
            continue;
        // Locked, and its name looked at again: a copy named as the store
        // meanwhile stays.
        if (::fstat(fd, &opened) == 0 && opened.st_dev == atName.st_dev && opened.st_ino == atName.st_ino &&
            ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstatat(dir, e->d_name, &atName, AT_SYMLINK_NOFOLLOW) == 0 &&
            atName.st_dev == opened.st_dev && atName.st_ino == opened.st_ino && atName.st_nlink == 1)
            ::unlinkat(dir, e->d_name, 0);
        ::close(fd);
    }
    ::closedir(d);
}

bool storeExists(const std::string& folder)
{
    struct stat st;
    return ::stat(storePath(folder).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool createStore(const std::string& folder, OpenFailure& failure)
{
    if (storeExists(folder))
        return failed(failure, "queue manager already exists");
    if (!makeDirs(folder))
        return failed(failure, std::string("cannot create folder ") + folder + ": " + std::strerror(errno));
    // A folder that was there already is judged before anything is made
    // inside it, its conn/ folder included.
    if (!checkStoreFolders(folder, failure))
        return false;
    if (!makeDir(folder + "/" + kConnFolder))
        return failed(failure, std::string("cannot create folder ") + folder + ": " + std::strerror(errno));
    if (!checkStore(folder, failure))
        return false;
    removeCutCreates(folder);
    // The database is given its name last, whole, so no connecting process
    // ever sees a half-made store.
    std::string image;
    try {
        image = newDatabase();
    } catch (const StoreError& e) {
        return failed(failure, e.what());
    }
    if (!WakeBoard::create(folder))
        return failed(failure, "cannot create " + folder + "/wake");
    int fd = openStoreFile(folder + "/" + kWriteLockFile, O_CREAT | O_RDWR, failure);
    if (fd < 0)
        return failed(failure, "cannot create " + folder + "/write.lock");
    ::close(fd);
    return installStore(folder, image, failure);
}

std::unique_ptr<Db> openStore(const std::string& folder)
{
    auto db = std::make_unique<Db>(storePath(folder), false);
    db->exec("PRAGMA journal_mode=WAL");
    // Commits are not synced by SQLite: the caller syncs the log after it
    // released the write gate (LogSync). NORMAL still syncs the log before
    // each checkpoint and the database after it, so the log is never reused
    // before the database holds its frames.
    db->exec("PRAGMA synchronous=NORMAL");
    db->checkpointPolicy(1000, 500);
    return db;
}

} // namespace mqi
