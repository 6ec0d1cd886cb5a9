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

// Moves the database built under `tmp` into place: never over a store
// another creator installed first. Where the file system cannot rename
// without replacing, link() and unlink() do it, the database having two
// names for a moment.
bool installStore(const std::string& tmp, const std::string& db)
{
    if (::renameat2(AT_FDCWD, tmp.c_str(), AT_FDCWD, db.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL || ::link(tmp.c_str(), db.c_str()) != 0)
        return false;
    ::unlink(tmp.c_str());
    return true;
}

bool failed(OpenFailure& failure, const std::string& why)
{
    failure.kind = OpenFailure::kError;
    failure.why = why;
    return false;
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
    // Build the database under a temporary name and move it into place, so
    // no connecting process ever sees a half-made store.
    std::string tmp = folder + "/qmgr.db.new." + std::to_string(::getpid());
    ::unlink(tmp.c_str());
    // Made here with the store's file mode: SQLite would make it 0644, and
    // its -wal and -shm files take the database file's mode.
    int made = openStoreFile(tmp, O_CREAT | O_EXCL | O_RDWR, failure);
    if (made < 0)
        return failed(failure, "cannot create " + tmp + ": " + std::strerror(errno));
    ::close(made);
    try {
        {
            Db db(tmp, true);
            db.exec("PRAGMA journal_mode=DELETE");
            // Marked in the file itself, before the log exists: a store
            // private since it was made (Admission.h).
            db.exec("PRAGMA application_id=" + std::to_string(kPrivateStoreId));
            db.exec(std::string("BEGIN;") + kSchema + "COMMIT;");
            db.exec("PRAGMA journal_mode=WAL");
        }
        if (!WakeBoard::create(folder))
            return failed(failure, "cannot create " + folder + "/wake");
        int fd = openStoreFile(folder + "/" + kWriteLockFile, O_CREAT | O_RDWR, failure);
        if (fd < 0)
            return failed(failure, "cannot create " + folder + "/write.lock");
        ::close(fd);
        if (!installStore(tmp, storePath(folder))) {
            const int err = errno;
            ::unlink(tmp.c_str());
            return failed(failure, err == EEXIST ? std::string("queue manager already exists")
                                                 : std::string("cannot install database: ") + std::strerror(err));
        }
    } catch (const StoreError& e) {
        ::unlink(tmp.c_str());
        return failed(failure, e.what());
    }
    return true;
}

std::unique_ptr<Db> openStore(const std::string& folder)
{
    auto db = std::make_unique<Db>(storePath(folder), false);
    db->exec("PRAGMA busy_timeout=60000");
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
