#include "StoreFiles.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <deque>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "Names.h"
#include "Sqlite.h"

namespace mqi {

namespace {

// What a store path must be.
struct Rule {
    bool folder;          // a folder, else a regular file
    bool rootMayOwn;      // root's is as good as this user's
    bool stickyMayShare;  // others may write it when it is sticky
    bool oneName;         // no second hard link
};

constexpr Rule kStoreFile = {.folder = false, .rootMayOwn = false, .stickyMayShare = false, .oneName = true};
constexpr Rule kStoreFolder = {.folder = true, .rootMayOwn = false, .stickyMayShare = false, .oneName = false};
constexpr Rule kFolderAbove = {.folder = true, .rootMayOwn = true, .stickyMayShare = true, .oneName = false};

std::string octal(mode_t mode)
{
    char text[16];
    std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode & 07777));
    return text;
}

// Why `st`, found at `path`, breaks `rule`, or "" when it does not.
std::string breaks(const struct stat& st, const std::string& path, const Rule& rule)
{
    const std::string at = "store refused: " + path;
    if (S_ISLNK(st.st_mode))
        return at + " is a link";
    if (rule.folder ? !S_ISDIR(st.st_mode) : !S_ISREG(st.st_mode))
        return at + (rule.folder ? " is not a folder" : " is not a regular file");
    const uid_t self = ::geteuid();
    if (st.st_uid != self && !(rule.rootMayOwn && st.st_uid == 0))
        return at + " belongs to uid " + std::to_string(st.st_uid) + ", not to this user (uid " +
               std::to_string(self) + (rule.rootMayOwn ? ") or root" : ")");
    if ((st.st_mode & (S_IWGRP | S_IWOTH)) != 0 && !(rule.stickyMayShare && (st.st_mode & S_ISVTX) != 0))
        return at + " may be written by other users (mode " + octal(st.st_mode) + ")";
    if (rule.oneName && st.st_nlink > 1)
        return at + " has " + std::to_string(st.st_nlink) + " links";
    return std::string();
}

bool fail(OpenFailure& failure, OpenFailure::Kind kind, const std::string& why)
{
    failure.kind = kind;
    failure.why = why;
    return false;
}

// Notes a folder or file of this user's, already judged, that other users
// may read or search (they may not write it, or it would be refused).
void note(const struct stat& st, const std::string& path, Openness* open)
{
    if (!open || (st.st_mode & (S_IRWXG | S_IRWXO)) == 0)
        return;
    if (!S_ISDIR(st.st_mode))
        open->files.push_back(path);
    else if (open->folder.empty())
        open->folder = path + " may be read by other users (mode " + octal(st.st_mode) + ")";
}

// Judges what lstat (or, for the folder above, stat) finds at `path`; an
// absent path passes when `absentPasses`. What others may read goes to
// `open`.
bool judgePath(const std::string& path, const Rule& rule, bool follow, bool absentPasses, OpenFailure::Kind kind,
               OpenFailure& failure, Openness* open = nullptr)
{
    struct stat st;
    if ((follow ? ::stat(path.c_str(), &st) : ::lstat(path.c_str(), &st)) != 0) {
        if (errno == ENOENT && absentPasses)
            return true;
        return fail(failure, kind, "store refused: cannot examine " + path + ": " + std::strerror(errno));
    }
    const std::string why = breaks(st, path, rule);
    if (!why.empty())
        return fail(failure, kind, why);
    note(st, path, open);
    return true;
}

uint32_t bigEndian32(const unsigned char* p)
{
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

// Reads `n` bytes at `offset`; false on a short read or an error.
bool readAt(int fd, void* buf, size_t n, off_t offset)
{
    size_t done = 0;
    while (done < n) {
        const ssize_t r = ::pread(fd, static_cast<char*>(buf) + done, n - done, offset + static_cast<off_t>(done));
        if (r < 0 && errno == EINTR)
            continue;
        if (r <= 0)
            return false;
        done += static_cast<size_t>(r);
    }
    return true;
}

// A rollback journal ends, when it names a super-journal, with the name, its
// length and checksum (4 bytes each, big-endian) and the journal's 8-byte
// magic: SQLite reads it from there, plays the journal back, and then opens
// and deletes the file named if no journal it lists still names it. The
// store writes no such journal, so one that names a file is refused before
// SQLite reads it; a journal of its user's that names none is SQLite's own
// recovery and is left to it.
bool judgeJournal(const std::string& path, OpenFailure& failure, Openness* open)
{
    if (!judgePath(path, kStoreFile, false, true, OpenFailure::kFileRefused, failure, open))
        return false;
    OpenFailure opened;
    const int fd = openStoreFile(path, O_RDONLY, opened);
    if (fd < 0) {
        // Gone since it was judged: a journal SQLite just finished with.
        if (errno == ENOENT)
            return true;
        failure = opened;
        return false;
    }
    static const unsigned char kMagic[8] = {0xd9, 0xd5, 0x05, 0xf9, 0x20, 0xa1, 0x63, 0xd7};
    struct stat st;
    unsigned char tail[16];
    std::string super;
    if (::fstat(fd, &st) == 0 && st.st_size >= 16 && readAt(fd, tail, sizeof tail, st.st_size - 16) &&
        std::memcmp(tail + 8, kMagic, sizeof kMagic) == 0) {
        const uint32_t len = bigEndian32(tail);
        if (len > 0 && len <= static_cast<uint64_t>(st.st_size) - 16) {
            super.resize(len < 256 ? len : 256);
            if (!readAt(fd, &super[0], super.size(), st.st_size - 16 - static_cast<off_t>(len)))
                super = "?";
            for (char& c : super)
                if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
                    c = '?';
        }
    }
    ::close(fd);
    if (super.empty())
        return true;
    return fail(failure, OpenFailure::kFileRefused,
                "store refused: " + path + " names " + super +
                    " as its super-journal, which this store never writes (SQLite would delete it)");
}

// `path` made absolute, every link on the way resolved; see storeFolder.
// False only for a link the rule refuses.
bool resolve(const std::string& path, std::string& out, OpenFailure& failure)
{
    std::deque<std::string> rest;
    auto push = [&rest](const std::string& p, bool front) {
        std::deque<std::string> parts;
        size_t i = 0;
        while (i <= p.size()) {
            const size_t j = std::min(p.find('/', i), p.size());
            if (j > i)
                parts.push_back(p.substr(i, j - i));
            i = j + 1;
        }
        if (front)
            rest.insert(rest.begin(), parts.begin(), parts.end());
        else
            rest.insert(rest.end(), parts.begin(), parts.end());
    };
    std::string done;  // resolved so far, without a trailing slash ("" is /)
    if (path.empty() || path[0] != '/') {
        char cwd[PATH_MAX];
        if (!::getcwd(cwd, sizeof cwd)) {
            out = path;
            return true;
        }
        done = cwd;
        if (done == "/")
            done.clear();
    }
    push(path, false);
    const uid_t self = ::geteuid();
    int links = 0;
    while (!rest.empty()) {
        const std::string part = rest.front();
        rest.pop_front();
        if (part == ".")
            continue;
        if (part == "..") {
            done.erase(done.empty() ? 0 : done.find_last_of('/'));
            continue;
        }
        const std::string next = done + "/" + part;
        struct stat st;
        if (::lstat(next.c_str(), &st) != 0) {
            // Nothing there (yet): the rest is kept as given; a path the
            // system refuses to examine is left to the checks that follow.
            if (errno != ENOENT) {
                out = path;
                return true;
            }
            out = next;
            for (const std::string& p : rest)
                out += "/" + p;
            return true;
        }
        if (!S_ISLNK(st.st_mode)) {
            done = next;
            continue;
        }
        if (st.st_uid != self && st.st_uid != 0)
            return fail(failure, OpenFailure::kFolderRefused,
                        "store refused: " + next + " is a link of uid " + std::to_string(st.st_uid) +
                            ", and a link is followed only where this user (uid " + std::to_string(self) +
                            ") or root owns it");
        char target[PATH_MAX];
        const ssize_t n = ::readlink(next.c_str(), target, sizeof target - 1);
        if (n < 0 || ++links > 40) {
            out = path;
            return true;
        }
        const std::string to(target, static_cast<size_t>(n));
        if (!to.empty() && to[0] == '/')
            done.clear();
        push(to, true);
    }
    out = done.empty() ? "/" : done;
    return true;
}

std::string folderAbove(const std::string& folder)
{
    const size_t slash = folder.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? std::string("/") : folder.substr(0, slash);
}

// The owner marks in conn/: each as openStoreFile would take it (a mark
// removed meanwhile passes).
bool judgeMarks(const std::string& conn, OpenFailure& failure, Openness* open)
{
    DIR* d = ::opendir(conn.c_str());
    if (!d)
        return errno == ENOENT || fail(failure, OpenFailure::kFileRefused,
                                       "store refused: cannot read " + conn + ": " + std::strerror(errno));
    bool good = true;
    while (dirent* e = ::readdir(d)) {
        const std::string name = e->d_name;
        if (name == "." || name == "..")
            continue;
        if (!judgePath(conn + "/" + name, kStoreFile, false, true, OpenFailure::kFileRefused, failure, open)) {
            good = false;
            break;
        }
    }
    ::closedir(d);
    return good;
}

} // namespace

int openStoreFile(const std::string& path, int flags, OpenFailure& failure)
{
    // O_NONBLOCK stays on the descriptor: a regular file, the only kind
    // kept, ignores it.
    const int fd = ::open(path.c_str(), flags | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, kFileMode);
    struct stat st;
    if (fd < 0) {
        const int err = errno;
        // A link (ELOOP), a FIFO without a reader (ENXIO), a folder (EISDIR)
        // or another user's file (EACCES) is a refusal; what stands there
        // tells it from a plain failure.
        std::string why;
        if (::lstat(path.c_str(), &st) == 0)
            why = breaks(st, path, kStoreFile);
        if (why.empty())
            fail(failure, OpenFailure::kError, "cannot open " + path + ": " + std::strerror(err));
        else
            fail(failure, OpenFailure::kFileRefused, why);
        errno = err;
        return -1;
    }
    if (::fstat(fd, &st) != 0) {
        const int err = errno;
        ::close(fd);
        fail(failure, OpenFailure::kError, "cannot examine " + path + ": " + std::strerror(err));
        errno = err;
        return -1;
    }
    const std::string why = breaks(st, path, kStoreFile);
    if (!why.empty()) {
        ::close(fd);
        fail(failure, OpenFailure::kFileRefused, why);
        errno = EPERM;
        return -1;
    }
    return fd;
}

bool writeAll(int fd, const char* p, size_t n)
{
    while (n > 0) {
        const ssize_t w = ::write(fd, p, n);
        if (w < 0 && errno == EINTR)
            continue;
        if (w <= 0)
            return false;
        p += w;
        n -= static_cast<size_t>(w);
    }
    return true;
}

bool storeFolder(const std::string& qmgr, std::string& folder, OpenFailure& failure)
{
    std::string root;
    if (!resolve(mqRoot(), root, failure))
        return false;
    folder = (root == "/" ? std::string() : root) + "/" + qmgr;
    return true;
}

bool checkStoreFolders(const std::string& folder, OpenFailure& failure, Openness* open)
{
    // The folder above is judged where a link leads: storeFolder resolved
    // the links on the way, judging their owners.
    return judgePath(folderAbove(folder), kFolderAbove, true, false, OpenFailure::kFolderRefused, failure) &&
           judgePath(folder, kStoreFolder, false, false, OpenFailure::kFolderRefused, failure, open);
}

bool checkStore(const std::string& folder, OpenFailure& failure, Openness* open)
{
    if (!checkStoreFolders(folder, failure, open))
        return false;
    const std::string conn = folder + "/" + kConnFolder;
    if (!judgePath(conn, kStoreFolder, false, true, OpenFailure::kFileRefused, failure, open) ||
        !judgeMarks(conn, failure, open))
        return false;
    const std::string db = std::string(kDbFile);
    for (const std::string& name : {db, db + "-wal", db + "-shm", std::string(kWriteLockFile),
                                    std::string(kConnectLockFile), std::string(kLogSyncFile), std::string(kWakeFile),
                                    std::string(kErrorLogFile)})
        if (!judgePath(folder + "/" + name, kStoreFile, false, true, OpenFailure::kFileRefused, failure, open))
            return false;
    return judgeJournal(folder + "/" + db + "-journal", failure, open);
}

bool storeMarked(const std::string& folder)
{
    unsigned char header[72];
    if (!readDatabaseHeader(storePath(folder), header, sizeof header) ||
        std::memcmp(header, "SQLite format 3", 16) != 0)
        return true;
    return bigEndian32(header + 68) == static_cast<uint32_t>(kPrivateStoreId);
}

} // namespace mqi
