#include "Store.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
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

// Puts `image` at the database's name, never over a store another creator
// installed first. Written into a file without a name (O_TMPFILE) in the
// folder, synced, and only then given the name, which fails where one
// stands: a create cut at any moment leaves nothing beside the store, since
// a file without a name goes with its last descriptor. The mode is set on
// the descriptor, whatever the umask: SQLite gives the -wal and -shm files
// the database file's mode.
bool installStore(const std::string& folder, const std::string& image, OpenFailure& failure)
{
    const std::string db = storePath(folder);
    const int fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, kFileMode);
    if (fd < 0)
        return failed(failure, "cannot create the database in " + folder + ": " + std::strerror(errno));
    bool good = ::fchmod(fd, kFileMode) == 0 && writeAll(fd, image.data(), image.size()) && ::fsync(fd) == 0;
    if (good) {
        // Named through /proc, as a descriptor may be by anyone; by the
        // descriptor itself only with CAP_DAC_READ_SEARCH.
        const std::string self = "/proc/self/fd/" + std::to_string(fd);
        good = ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, db.c_str(), AT_SYMLINK_FOLLOW) == 0 ||
               (errno == ENOENT && ::linkat(fd, "", AT_FDCWD, db.c_str(), AT_EMPTY_PATH) == 0);
    }
    const int err = errno;
    ::close(fd);
    if (good)
        return true;
    return failed(failure, err == EEXIST ? std::string("queue manager already exists")
                                         : "cannot install database: " + std::string(std::strerror(err)));
}

} // namespace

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
