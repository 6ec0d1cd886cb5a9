#include "StoreFiles.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "Names.h"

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

// Judges what lstat (or, for the folder above, stat) finds at `path`; an
// absent path passes when `absentPasses`.
bool judgePath(const std::string& path, const Rule& rule, bool follow, bool absentPasses, OpenFailure::Kind kind,
               OpenFailure& failure)
{
    struct stat st;
    if ((follow ? ::stat(path.c_str(), &st) : ::lstat(path.c_str(), &st)) != 0) {
        if (errno == ENOENT && absentPasses)
            return true;
        return fail(failure, kind, "store refused: cannot examine " + path + ": " + std::strerror(errno));
    }
    const std::string why = breaks(st, path, rule);
    return why.empty() || fail(failure, kind, why);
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
bool judgeMarks(const std::string& conn, OpenFailure& failure)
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
        if (!judgePath(conn + "/" + name, kStoreFile, false, true, OpenFailure::kFileRefused, failure)) {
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

bool checkStoreFolders(const std::string& folder, OpenFailure& failure)
{
    // The folder above is judged where a link leads: a link there is the
    // installation's, like every folder further up.
    return judgePath(folderAbove(folder), kFolderAbove, true, false, OpenFailure::kFolderRefused, failure) &&
           judgePath(folder, kStoreFolder, false, false, OpenFailure::kFolderRefused, failure);
}

bool checkStore(const std::string& folder, OpenFailure& failure)
{
    if (!checkStoreFolders(folder, failure))
        return false;
    const std::string conn = folder + "/" + kConnFolder;
    if (!judgePath(conn, kStoreFolder, false, true, OpenFailure::kFileRefused, failure) ||
        !judgeMarks(conn, failure))
        return false;
    const std::string db = std::string(kDbFile);
    for (const std::string& name : {db, db + "-wal", db + "-shm", std::string(kWriteLockFile),
                                    std::string(kLogSyncFile), std::string(kWakeFile), std::string(kErrorLogFile)})
        if (!judgePath(folder + "/" + name, kStoreFile, false, true, OpenFailure::kFileRefused, failure))
            return false;
    return true;
}

} // namespace mqi
