#include "Admission.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "Names.h"
#include "Sqlite.h"
#include "Store.h"

namespace mqi {

namespace {

// The two locks of connect.lock (Admission.h).
constexpr off_t kJudging = 0;
constexpr off_t kUsing = 1;

// What a file made anew is built under before it is moved over its name.
constexpr const char* kNewSuffix = ".take";

// The files a store made anew gets new beside its database.
constexpr const char* kRenewed[] = {kWriteLockFile, kWakeFile, kLogSyncFile, kErrorLogFile};

// What the database's copy is taken from, beside qmgr.db's own name.
constexpr const char* kCopied[] = {"", "-wal", "-journal"};

// How often a store is built anew when a program of an older version wrote
// it while it was copied, before the connect is refused.
constexpr int kBuilds = 3;

// What tells a write of one of the files the copy is taken from.
struct FileState {
    bool present = false;
    dev_t dev = 0;
    ino_t ino = 0;
    off_t size = 0;
    timespec mtime = {}, ctime = {};
};
using Copied = FileState[sizeof kCopied / sizeof *kCopied];

bool lockByte(int fd, off_t byte, short type, bool wait)
{
    struct flock fl = {};
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = byte;
    fl.l_len = 1;
    int rc;
    do
        rc = ::fcntl(fd, wait ? F_OFD_SETLKW : F_OFD_SETLK, &fl);
    while (rc != 0 && errno == EINTR);
    return rc == 0;
}

bool fail(OpenFailure& failure, OpenFailure::Kind kind, const std::string& why)
{
    failure.kind = kind;
    failure.why = why;
    return false;
}

bool failSystem(OpenFailure& failure, const std::string& what)
{
    return fail(failure, OpenFailure::kError, what + ": " + std::strerror(errno));
}

bool exists(const std::string& path)
{
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

bool removeName(const std::string& path, OpenFailure& failure)
{
    return ::unlink(path.c_str()) == 0 || errno == ENOENT || failSystem(failure, "cannot remove " + path);
}

// Every name a store made anew is built under: the database's copy and the
// files SQLite makes beside it when it opens the copy, and each other file's
// new one. Nothing else is made beside the store's files.
std::vector<std::string> builtNames(const std::string& folder)
{
    const std::string copy = storePath(folder) + kNewSuffix;
    std::vector<std::string> names = {copy, copy + "-wal", copy + "-shm", copy + "-journal"};
    for (const char* name : kRenewed)
        names.push_back(folder + "/" + name + kNewSuffix);
    return names;
}

// Makes `to` a new file holding what `from` holds (nothing when `copy` is
// false), synced. Made here, 0600, and never wider: no other user can ever
// have opened it.
bool writeNew(const std::string& from, const std::string& to, bool copy, OpenFailure& failure)
{
    OpenFailure opened;
    const int out = openStoreFile(to, O_CREAT | O_EXCL | O_RDWR, opened);
    if (out < 0) {
        failure = opened;
        return false;
    }
    bool good = true;
    if (copy) {
        const int in = openStoreFile(from, O_RDONLY, opened);
        if (in < 0) {
            ::close(out);
            failure = opened;
            return false;
        }
        char buf[65536];
        for (;;) {
            const ssize_t r = ::read(in, buf, sizeof buf);
            if (r < 0 && errno == EINTR)
                continue;
            if (r <= 0) {
                good = r == 0;
                break;
            }
            if (!writeAll(out, buf, static_cast<size_t>(r))) {
                good = false;
                break;
            }
        }
        ::close(in);
    }
    good = good && ::fsync(out) == 0;
    const int err = errno;
    ::close(out);
    errno = err;
    return good || failSystem(failure, "cannot write " + to);
}

bool syncFolder(const std::string& path, OpenFailure& failure)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT || failSystem(failure, "cannot open " + path);
    const bool good = ::fsync(fd) == 0;
    ::close(fd);
    return good || failSystem(failure, "cannot sync " + path);
}

// The entries of conn/ (none when it is absent).
bool marks(const std::string& conn, std::vector<std::string>& out, OpenFailure& failure)
{
    DIR* d = ::opendir(conn.c_str());
    if (!d)
        return errno == ENOENT || failSystem(failure, "cannot read " + conn);
    while (dirent* e = ::readdir(d)) {
        const std::string name = e->d_name;
        if (name != "." && name != "..")
            out.push_back(name);
    }
    ::closedir(d);
    return true;
}

// Whether anyone has the file of `fd` (opened to read) open for writing: a
// read lease is granted only while nobody has. It is given back at once. A
// lease broken meanwhile (an open for writing in between) would signal this
// process with SIGIO, whose default ends it: ignored for that moment. A
// file system without leases answers "yes", so the caller holds back.
bool openForWriting(int fd)
{
    struct sigaction ignore = {}, was;
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGIO, &ignore, &was);
    const bool leased = ::fcntl(fd, F_SETLEASE, F_RDLCK) == 0;
    if (leased)
        ::fcntl(fd, F_SETLEASE, F_UNLCK);
    ::sigaction(SIGIO, &was, nullptr);
    return !leased;
}

// A file of the store opened to read, as the store opens its files, for a
// look at who else holds it: its descriptor; kNotThere when nothing stands
// at the name; -1, failure set, when what stands there is refused.
constexpr int kNotThere = -2;
int openToLookAt(const std::string& path, OpenFailure& failure)
{
    OpenFailure opened;
    const int fd = openStoreFile(path, O_RDONLY, opened);
    if (fd >= 0)
        return fd;
    if (errno == ENOENT)
        return kNotThere;
    failure = opened;
    return -1;
}

// True when no connection of an older version, which knows no
// connect.lock, still holds its mark; the marks found, each a dead owner's,
// go to `dead`, if given. A mark nobody locks is a dead owner's. One that
// is locked but open for writing by nobody was locked through a descriptor
// opened to read -- another user's, since every owner keeps its mark open
// to write -- and its owner is gone too: a read lease, granted only while
// nobody has the file open for writing, tells the two apart.
bool noOlderConnection(const std::string& folder, const std::string& why, OpenFailure& failure,
                       std::vector<std::string>* dead)
{
    const std::string conn = folder + "/" + kConnFolder;
    std::vector<std::string> names;
    if (!marks(conn, names, failure))
        return false;
    for (const std::string& name : names) {
        const std::string path = conn + "/" + name;
        const int fd = openToLookAt(path, failure);
        if (fd == kNotThere)
            continue;
        if (fd < 0)
            return false;
        const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && openForWriting(fd);
        ::close(fd);
        if (held)
            return fail(failure, OpenFailure::kFileRefused,
                        "store refused: " + why + ", so the store is to be made anew, but connection " + name +
                            " still holds its mark " + path + " open: end that program, then connect again");
        if (dead)
            dead->push_back(path);
    }
    return true;
}

// True when no program has the database open through SQLite. A program of
// an older version opens it before it makes its mark, so between the two
// only the database's files tell it: SQLite keeps qmgr.db, its -wal and its
// -shm open to write for as long as a connection lives (a read-only one
// too opens its -shm so), and what such a program commits after the moves
// goes into files no longer at their names, lost. SQLite's locks on them
// would tell it as well, but not whose they are: another user who opened the
// files while they were 0644 may hold read locks on every byte, and must not
// keep the store from being made anew. That user could open them to read
// only, so a read lease (openForWriting) tells a program of this user's.
bool noProgramOnDatabase(const std::string& folder, const std::string& why, OpenFailure& failure)
{
    for (const char* beside : {"", "-wal", "-shm"}) {
        const std::string path = storePath(folder) + beside;
        const int fd = openToLookAt(path, failure);
        if (fd == kNotThere)
            continue;
        if (fd < 0)
            return false;
        const bool held = openForWriting(fd);
        ::close(fd);
        if (held)
            return fail(failure, OpenFailure::kFileRefused,
                        "store refused: " + why + ", so the store is to be made anew, but a program has " + path +
                            " open to write: end the programs that use " + folder + ", then connect again");
    }
    return true;
}

// True when no program of an older version uses the store: none holds its
// mark, none has the database open (the marks found, each a dead owner's,
// go to `dead`, if given).
bool noOlderProgram(const std::string& folder, const std::string& why, OpenFailure& failure,
                    std::vector<std::string>* dead = nullptr)
{
    return noOlderConnection(folder, why, failure, dead) && noProgramOnDatabase(folder, why, failure);
}

// Removes whatever stands at the names a store made anew is built under:
// what a remake that failed, or was cut short, left beside the store. Only a
// remake makes them, under kJudging, which the caller holds.
bool removeBuilt(const std::string& folder, OpenFailure& failure)
{
    for (const std::string& path : builtNames(folder))
        if (!removeName(path, failure))
            return false;
    return true;
}

bool earlier(const timespec& a, const timespec& b)
{
    return a.tv_sec < b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec < b.tv_nsec);
}

bool sameTime(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

bool sameState(const FileState& a, const FileState& b)
{
    return a.present == b.present && a.dev == b.dev && a.ino == b.ino && a.size == b.size &&
           sameTime(a.mtime, b.mtime) && sameTime(a.ctime, b.ctime);
}

// The files the copy is taken from as they stand.
bool readState(const std::string& folder, Copied& out, OpenFailure& failure)
{
    int i = 0;
    for (const char* beside : kCopied) {
        const std::string path = storePath(folder) + beside;
        struct stat st;
        FileState& f = out[i++];
        f = FileState();
        if (::lstat(path.c_str(), &st) == 0)
            f = {.present = true,
                 .dev = st.st_dev,
                 .ino = st.st_ino,
                 .size = st.st_size,
                 .mtime = st.st_mtim,
                 .ctime = st.st_ctim};
        else if (errno != ENOENT)
            return failSystem(failure, "cannot examine " + path);
    }
    return true;
}

// The state the copy is compared with before the moves. A file system that
// stamps a change with the clock's last tick (Linux before multigrain times)
// gives a write within the tick the file last changed in the times it has
// already; so the state is taken once the clock's tick is past every change
// time, and any later write then shows. Only a file changed a moment ago is
// waited for, and two ticks at most: a change time still ahead of the clock
// then (a clock set back) differs from what a later write is stamped anyway.
bool takeState(const std::string& folder, Copied& out, OpenFailure& failure)
{
    timespec tick = {0, 4000000};
    ::clock_getres(CLOCK_REALTIME_COARSE, &tick);
    for (int ticks = 0;; ++ticks) {
        timespec now = {};
        ::clock_gettime(CLOCK_REALTIME_COARSE, &now);
        if (!readState(folder, out, failure))
            return false;
        bool past = true;
        for (const FileState& f : out)
            past = past && (!f.present || earlier(f.ctime, now));
        if (past || ticks == 2)
            return true;
        ::nanosleep(&tick, nullptr);
    }
}

// Whether a file the copy was taken from changed since `copied` was taken.
bool writtenSince(const std::string& folder, const Copied& copied, bool& written, OpenFailure& failure)
{
    Copied now;
    if (!readState(folder, now, failure))
        return false;
    written = false;
    for (size_t i = 0; i < sizeof kCopied / sizeof *kCopied; ++i)
        written = written || !sameState(copied[i], now[i]);
    return true;
}

// The database's copy, built: the database file and the files SQLite reads
// with it (its log, a rollback journal left there) copied as they stand into
// new files, the copy opened by SQLite -- which plays the journal back and
// applies the log, as it would to the store itself -- and checkpointed into
// one file; what the files stood as when the copy was taken goes to
// `copied`. Nobody of this version writes the store meanwhile (kUsing is
// held exclusively; an older version's connection is looked for again, and
// its writes by `copied`, before anything is moved), and the copy is taken
// from the files, not through SQLite, whose locks on them (byte ranges of
// qmgr.db and -shm) a descriptor of another user's could hold. The -shm is
// not copied: it is an index SQLite rebuilds from the log.
bool copyDatabase(const std::string& folder, Copied& copied, OpenFailure& failure)
{
    const std::string db = storePath(folder), copy = db + kNewSuffix;
    if (!takeState(folder, copied, failure))
        return false;
    for (const char* beside : kCopied)
        if ((*beside == '\0' || exists(db + beside)) && !writeNew(db + beside, copy + beside, true, failure))
            return false;
    try {
        Db d(copy, false);
        d.exec("PRAGMA wal_checkpoint(TRUNCATE)");
    } catch (const StoreError& e) {
        return fail(failure, OpenFailure::kError, "cannot copy " + db + ": " + e.what());
    }
    for (const char* beside : {"-wal", "-shm", "-journal"})
        if (!removeName(copy + beside, failure))
            return false;
    return true;
}

// Every new file built beside its name; the old ones untouched.
bool buildAll(const std::string& folder, Copied& copied, OpenFailure& failure)
{
    if (!copyDatabase(folder, copied, failure))
        return false;
    // The other files hold nothing a new one would miss: no user is left to
    // count on the wake words, the sync counts or the gate; the log's lines
    // are kept.
    for (const char* name : kRenewed) {
        const std::string path = folder + "/" + name;
        const bool log = std::string(name) == kErrorLogFile;
        if (!(log && !exists(path)) && !writeNew(path, path + kNewSuffix, log, failure))
            return false;
    }
    return true;
}

// Every file built moved over its name, the database first, and the old
// log, index and journal removed: a handful of system calls, no sync among
// them. Cut short anywhere, the store stays as consistent as before: the
// old log and journal still beside the new database hold only what it holds
// already, so SQLite applying them again changes nothing; and the store is
// still unmarked and its folder open, so the next connect makes it anew
// again.
bool moveBuilt(const std::string& folder, OpenFailure& failure)
{
    const std::string db = storePath(folder);
    if (::rename((db + kNewSuffix).c_str(), db.c_str()) != 0)
        return failSystem(failure, "cannot move " + db + kNewSuffix + " over " + db);
    for (const char* beside : {"-wal", "-shm", "-journal"})
        if (!removeName(db + beside, failure))
            return false;
    for (const char* name : kRenewed) {
        const std::string path = folder + "/" + name, built = path + kNewSuffix;
        if (exists(built) && ::rename(built.c_str(), path.c_str()) != 0)
            return failSystem(failure, "cannot move " + built + " over " + path);
    }
    return true;
}

// Marks the database as a private store, in its file's header (where
// storeMarked reads it without SQLite), not only in its log.
bool markDatabase(const std::string& folder, OpenFailure& failure)
{
    try {
        Db d(storePath(folder), false);
        d.exec("PRAGMA application_id=" + std::to_string(kPrivateStoreId));
        d.exec("PRAGMA wal_checkpoint(TRUNCATE)");
    } catch (const StoreError& e) {
        return fail(failure, OpenFailure::kError, "cannot mark " + storePath(folder) + ": " + e.what());
    }
    return true;
}

bool narrowFolder(const std::string& path, OpenFailure& failure)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT || failSystem(failure, "cannot open " + path);
    struct stat st;
    // Judged a moment ago; nobody else may write the folder above it.
    const bool good = ::fstat(fd, &st) == 0 && st.st_uid == ::geteuid() && ::fchmod(fd, kFolderMode) == 0;
    ::close(fd);
    return good || failSystem(failure, "cannot make " + path + " private");
}

// The store made anew (Admission.h), for the reason `why`; the caller holds
// kUsing exclusively. Every new file is built first, and moved over its name
// only after a last look for a program of an older version, which knows no
// connect.lock: one that connected, or only opened the database, while the
// copies were built writes the old files, which the moves would leave
// behind with its work. One that connected, wrote and ended meanwhile has
// nothing left to find, so the database's files are also compared with
// what they stood as when the copy was taken; if they changed, what was
// built goes and the store is built again from the files as they stand
// now, kBuilds times at most: the writer has ended, so there is nobody for
// a person to end, and the new copy holds what it wrote. The moves follow the look and the comparison at once; what
// is left is the moment between them (README). A remake that fails before
// the moves removes what it built and leaves the store as it stood. The
// folders are narrowed last, and the database marked just before: until
// both are done the store still reads as one to make anew.
bool makeAnew(const std::string& folder, const std::string& why, OpenFailure& failure)
{
    std::vector<std::string> dead;
    OpenFailure ignored;
    for (int builds = 1;; ++builds) {
        Copied copied;
        bool written = false;
        dead.clear();
        const bool built = buildAll(folder, copied, failure) && noOlderProgram(folder, why, failure, &dead) &&
                           writtenSince(folder, copied, written, failure);
        if (built && !written)
            break;
        removeBuilt(folder, ignored);
        if (!built) {
            if (failure.kind == OpenFailure::kError)
                failure.why = "cannot make " + folder + " anew, so it stays as it stood: " + failure.why;
            return false;
        }
        if (builds == kBuilds)
            return fail(failure, OpenFailure::kFileRefused,
                        "store refused: " + why + ", so the store is to be made anew, but a program of an older "
                        "version wrote " + storePath(folder) + " while it was copied, each of " +
                            std::to_string(kBuilds) + " times: end the older version's programs that use " + folder +
                            ", then connect again");
    }
    if (!moveBuilt(folder, failure)) {
        removeBuilt(folder, ignored);
        return false;
    }
    // Each mark the last look found is a dead owner's: without it the next
    // look for dead owners undoes the owner's work, as after any death. A
    // mark made since is a live owner's, on the new files.
    for (const std::string& mark : dead)
        if (!removeName(mark, failure))
            return false;
    const std::string conn = folder + "/" + kConnFolder;
    return syncFolder(conn, failure) && syncFolder(folder, failure) && markDatabase(folder, failure) &&
           narrowFolder(conn, failure) && narrowFolder(folder, failure);
}

// Files others may read in a store private all along: nobody else could
// ever reach them, so narrowing them is enough (and keeps what this user's
// own connections have open). The database file first of all: SQLite gives
// the -wal and -shm files it makes the database file's mode. By name, not
// through a descriptor: closing one of qmgr.db would drop the locks this
// process's own SQLite connections hold on it; and the names were judged
// in a folder nobody else may write.
void narrowFiles(const std::vector<std::string>& files)
{
    for (const std::string& path : files) {
        struct stat st;
        if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode))
            ::chmod(path.c_str(), st.st_mode & kFileMode);
    }
}

} // namespace

Admission::~Admission()
{
    if (fd_ >= 0)
        ::close(fd_);
}

void Admission::closeInherited()
{
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
}

bool Admission::enter(const std::string& folder, OpenFailure& failure)
{
    // connect.lock is opened only inside a folder judged first, where nobody
    // else can have put anything at its name.
    if (!checkStoreFolders(folder, failure))
        return false;
    const std::string path = folder + "/" + kConnectLockFile;
    fd_ = openStoreFile(path, O_CREAT | O_RDWR, failure);
    if (fd_ < 0)
        return false;
    struct stat st;
    bool admitted = false;
    if (::fstat(fd_, &st) != 0) {
        failSystem(failure, "cannot examine " + path);
    } else if ((st.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
        // Made 0600 by the store: a wider one was widened by hand, and
        // another user may have opened it since to hold every connect.
        char mode[8];
        std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(st.st_mode & 07777));
        fail(failure, OpenFailure::kFileRefused,
             "store refused: " + path + " may be read by other users (mode " + mode +
                 "), who could hold it to keep every connect waiting: remove it while no program uses the queue "
                 "manager");
    } else if (!lockByte(fd_, kJudging, F_WRLCK, true)) {
        failSystem(failure, "cannot lock " + path);
    } else {
        admitted = admit(folder, failure);
        lockByte(fd_, kJudging, F_UNLCK, false);
    }
    if (!admitted)
        closeInherited();
    return admitted;
}

bool Admission::admit(const std::string& folder, OpenFailure& failure)
{
    // What a remake or a create cut short left is removed first, whatever
    // this connect then finds (a refusal too): a copy of the database may
    // fill the disk, and a create's second name of qmgr.db would have it
    // refused. No remake of this store runs meanwhile (kJudging is held);
    // a create that still runs holds its copy locked.
    Openness open;
    removeCutCreates(folder);
    if (!removeBuilt(folder, failure) || !checkStore(folder, failure, &open))
        return false;
    std::string why = open.folder;
    if (why.empty() && !storeMarked(folder))
        why = storePath(folder) + " carries no mark of a store kept private (an older version made it)";
    if (why.empty()) {
        narrowFiles(open.files);
        // Never waits: kUsing is exclusive only while kJudging is, which this
        // process holds.
        return lockByte(fd_, kUsing, F_RDLCK, true) || failSystem(failure, "cannot lock " + folder + "/connect.lock");
    }
    if (!lockByte(fd_, kUsing, F_WRLCK, false))
        return fail(failure, OpenFailure::kFileRefused,
                    "store refused: " + why + ", so the store is to be made anew, but a program of this user's uses "
                    "it: end the programs connected to " + folder + ", then connect again");
    if (!noOlderProgram(folder, why, failure) || !makeAnew(folder, why, failure)) {
        lockByte(fd_, kUsing, F_UNLCK, false);
        return false;
    }
    // Turned shared in place: no other process can make the store anew
    // between.
    return lockByte(fd_, kUsing, F_RDLCK, false) || failSystem(failure, "cannot lock " + folder + "/connect.lock");
}

} // namespace mqi
