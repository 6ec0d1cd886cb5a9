/*
 * Forwards SQLite's file calls to the VFS that was the default before install(), while one
 * process-wide record, g, keeps what a restart would find. xOpen ties each database, log or
 * journal handle to a FileState by path; xWrite and xTruncate change the real file and queue the
 * same change, and xSync applies that queue to the durable image in memory. Reads go to the real
 * file, so SQLite sees its unsynced writes until restore() overwrites them. A round is arm(), the
 * database work, closing every connection, then restore(), which leaves the layer disarmed for the
 * next round.
 */
#include "PowerCutVfs.h"

#include <cstring>
#include <fcntl.h>
#include <map>
#include <stdexcept>
#include <sqlite3.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace powercut {

namespace {

// One unsynced change, replayed by apply(). A write uses offset and bytes; a truncation uses only
// offset.
struct Change {
    bool truncate = false;
    int64_t offset = 0; // or the new size of a truncation
    std::string bytes;
};

struct FileState {
    // Cleared by a deletion and set by a sync. While it is false, restore() removes the file
    // whatever is pending.
    bool durableExists = false;
    std::string durable;
    // Kept in the order the calls were made, because a later change may overlap an earlier one.
    std::vector<Change> pending;
};

struct Layer {
    sqlite3_vfs vfs;
    sqlite3_vfs* base = nullptr;
    std::map<std::string, FileState> files;
    uint64_t ops = 0;
    uint64_t cutAt = 0; // 0: disarmed
    bool cut = false;
    // Must be 0 before `files` is cleared or the files are rewritten, since each of these handles
    // holds a raw pointer into the map.
    int openTracked = 0; // handles that point into `files`
};

// Static storage matters: SQLite keeps the address of g.vfs after it is registered.
Layer g;

// SQLite allocates szOsFile bytes for each handle and sees only the first member, so `base` has to
// stay first for the casts from sqlite3_file* to hold.
struct File {
    sqlite3_file base;  // pMethods of this layer
    sqlite3_file* real; // the real file, allocated right after this struct
    FileState* state;   // null: not tracked
};

bool readWhole(const std::string& path, std::string& out)
{
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    out.clear();
    char buf[65536];
    ssize_t n;
    while ((n = ::read(fd, buf, sizeof buf)) > 0)
        out.append(buf, static_cast<size_t>(n));
    ::close(fd);
    return true;
}

void apply(std::string& image, const Change& c)
{
    // A truncation can also lengthen the image: if the write that grew the file to 12 bytes was
    // lost and the image has 4, truncating to 8 adds four zero bytes.
    if (c.truncate) {
        image.resize(static_cast<size_t>(c.offset));
        return;
    }
    // A write past the end leaves a gap of zeros, as a sparse file would. With a 4-byte image, 2
    // bytes at offset 6 give end 8, and bytes 4 and 5 become zero.
    size_t end = static_cast<size_t>(c.offset) + c.bytes.size();
    if (image.size() < end)
        image.resize(end);
    std::memcpy(&image[static_cast<size_t>(c.offset)], c.bytes.data(), c.bytes.size());
}

// Counts one write, truncation or sync; false when the power is gone.
bool powered()
{
    if (g.cut)
        return false;
    ++g.ops;
    // The operation that reaches cutAt is itself the first to fail. The flag then stays set until
    // reset(), and later calls are refused without being counted.
    if (g.cutAt != 0 && g.ops >= g.cutAt) {
        g.cut = true;
        return false;
    }
    return true;
}

sqlite3_file* real(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real; }

int xClose(sqlite3_file* f)
{
    File* file = reinterpret_cast<File*>(f);
    // Only the count changes here. The FileState outlives the handle, so closing a file does not
    // make its pending writes durable.
    if (file->state)
        --g.openTracked;
    return file->real->pMethods ? file->real->pMethods->xClose(file->real) : SQLITE_OK;
}

int xRead(sqlite3_file* f, void* p, int n, sqlite3_int64 off) { return real(f)->pMethods->xRead(real(f), p, n, off); }

int xWrite(sqlite3_file* f, const void* p, int n, sqlite3_int64 off)
{
    // Asked before the real write, so a refused write leaves the real file unchanged. Files that
    // are not tracked count as operations too.
    if (!powered())
        return SQLITE_IOERR_WRITE;
    File* file = reinterpret_cast<File*>(f);
    int rc = file->real->pMethods->xWrite(file->real, p, n, off);
    // Only a write that succeeded is queued, with its own copy of the bytes, because the caller's
    // buffer is not ours to keep.
    if (rc == SQLITE_OK && file->state)
        file->state->pending.push_back(Change{false, off, std::string(static_cast<const char*>(p), static_cast<size_t>(n))});
    return rc;
}

int xTruncate(sqlite3_file* f, sqlite3_int64 size)
{
    if (!powered())
        return SQLITE_IOERR_TRUNCATE;
    File* file = reinterpret_cast<File*>(f);
    int rc = file->real->pMethods->xTruncate(file->real, size);
    if (rc == SQLITE_OK && file->state)
        file->state->pending.push_back(Change{true, size, std::string()});
    return rc;
}

int xSync(sqlite3_file* f, int)
{
    if (!powered())
        return SQLITE_IOERR_FSYNC;
    File* file = reinterpret_cast<File*>(f);
    if (FileState* s = file->state) {
        // The queue belongs to the file, not the handle, so a sync through one handle also makes
        // durable what other handles of this process wrote to the same path.
        for (const Change& c : s->pending)
            apply(s->durable, c);
        s->pending.clear();
        s->durableExists = true;
    }
    return SQLITE_OK;
}

int xFileSize(sqlite3_file* f, sqlite3_int64* size) { return real(f)->pMethods->xFileSize(real(f), size); }
// Locks and the shared-memory calls pass through uncounted and still work after the cut, so
// connections can unlock and close before restore().
int xLock(sqlite3_file* f, int l) { return real(f)->pMethods->xLock(real(f), l); }
int xUnlock(sqlite3_file* f, int l) { return real(f)->pMethods->xUnlock(real(f), l); }
int xCheckReservedLock(sqlite3_file* f, int* out) { return real(f)->pMethods->xCheckReservedLock(real(f), out); }
int xFileControl(sqlite3_file* f, int op, void* arg) { return real(f)->pMethods->xFileControl(real(f), op, arg); }
int xSectorSize(sqlite3_file* f) { return real(f)->pMethods->xSectorSize(real(f)); }
int xDeviceCharacteristics(sqlite3_file* f) { return real(f)->pMethods->xDeviceCharacteristics(real(f)); }
int xShmMap(sqlite3_file* f, int region, int size, int extend, void volatile** p)
{
    return real(f)->pMethods->xShmMap(real(f), region, size, extend, p);
}
int xShmLock(sqlite3_file* f, int offset, int n, int flags) { return real(f)->pMethods->xShmLock(real(f), offset, n, flags); }
void xShmBarrier(sqlite3_file* f) { real(f)->pMethods->xShmBarrier(real(f)); }
int xShmUnmap(sqlite3_file* f, int deleteFlag) { return real(f)->pMethods->xShmUnmap(real(f), deleteFlag); }

// Version 2: the shared-memory calls, but no memory-mapped reads, so every
// read goes through xRead.
const sqlite3_io_methods kMethods = {
    2,          xClose,       xRead,      xWrite,     xTruncate,         xSync,
    xFileSize,  xLock,        xUnlock,    xCheckReservedLock, xFileControl, xSectorSize,
    xDeviceCharacteristics, xShmMap, xShmLock, xShmBarrier, xShmUnmap, nullptr, nullptr};

int xOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags)
{
    File* file = reinterpret_cast<File*>(f);
    // SQLite calls xClose only when pMethods is set. It stays null until the real open has
    // succeeded, so a failed open never reaches xClose or the openTracked count.
    file->base.pMethods = nullptr;
    file->real = reinterpret_cast<sqlite3_file*>(file + 1);
    file->state = nullptr;
    int rc = g.base->xOpen(g.base, name, file->real, flags, outFlags);
    if (rc != SQLITE_OK)
        return rc;
    // Temporary files may have no name, and nothing of them has to outlast a restart, so they are
    // passed through without a FileState.
    if (name && (flags & (SQLITE_OPEN_MAIN_DB | SQLITE_OPEN_WAL | SQLITE_OPEN_MAIN_JOURNAL))) {
        std::string path = name;
        auto it = g.files.find(path);
        if (it == g.files.end()) {
            // First seen: what is on disk now counts as durable.
            FileState s;
            s.durableExists = readWhole(path, s.durable);
            it = g.files.emplace(path, std::move(s)).first;
        }
        // The pointer stays valid while other files are added, because std::map does not move its
        // elements.
        file->state = &it->second;
        ++g.openTracked;
    }
    file->base.pMethods = &kMethods;
    return SQLITE_OK;
}

int xDelete(sqlite3_vfs*, const char* name, int syncDir)
{
    auto it = g.files.find(name);
    if (it != g.files.end()) {
        // After the cut a tracked file can no longer disappear, so restore() still has its state.
        // Deletions are not counted, so the cut itself never falls on one.
        if (g.cut)
            return SQLITE_IOERR_DELETE;
        // A log is deleted only after its content reached the database
        // (SQLite syncs that first), so its removal is taken as durable.
        it->second = FileState();
    }
    return g.base->xDelete(g.base, name, syncDir);
}

int xAccess(sqlite3_vfs*, const char* name, int flags, int* out) { return g.base->xAccess(g.base, name, flags, out); }
int xFullPathname(sqlite3_vfs*, const char* name, int n, char* out) { return g.base->xFullPathname(g.base, name, n, out); }
void* xDlOpen(sqlite3_vfs*, const char* name) { return g.base->xDlOpen(g.base, name); }
void xDlError(sqlite3_vfs*, int n, char* out) { g.base->xDlError(g.base, n, out); }
void (*xDlSym(sqlite3_vfs*, void* h, const char* sym))(void) { return g.base->xDlSym(g.base, h, sym); }
void xDlClose(sqlite3_vfs*, void* h) { g.base->xDlClose(g.base, h); }
int xRandomness(sqlite3_vfs*, int n, char* out) { return g.base->xRandomness(g.base, n, out); }
int xSleep(sqlite3_vfs*, int us) { return g.base->xSleep(g.base, us); }
int xCurrentTime(sqlite3_vfs*, double* t) { return g.base->xCurrentTime(g.base, t); }
int xGetLastError(sqlite3_vfs*, int n, char* out) { return g.base->xGetLastError(g.base, n, out); }
int xCurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* t) { return g.base->xCurrentTimeInt64(g.base, t); }

} // namespace

void install()
{
    // A second call must stop here: the default VFS would by then be this layer, and forwarding to
    // itself would never end.
    if (g.base)
        return;
    g.base = sqlite3_vfs_find(nullptr);
    std::memset(&g.vfs, 0, sizeof g.vfs);
    g.vfs.iVersion = 2;
    // Room for this layer's File and, right behind it, the real VFS's own file structure, where
    // xOpen places `real`.
    g.vfs.szOsFile = static_cast<int>(sizeof(File)) + g.base->szOsFile;
    g.vfs.mxPathname = g.base->mxPathname;
    g.vfs.zName = "powercut";
    g.vfs.xOpen = xOpen;
    g.vfs.xDelete = xDelete;
    g.vfs.xAccess = xAccess;
    g.vfs.xFullPathname = xFullPathname;
    g.vfs.xDlOpen = xDlOpen;
    g.vfs.xDlError = xDlError;
    g.vfs.xDlSym = xDlSym;
    g.vfs.xDlClose = xDlClose;
    g.vfs.xRandomness = xRandomness;
    g.vfs.xSleep = xSleep;
    g.vfs.xCurrentTime = xCurrentTime;
    g.vfs.xGetLastError = xGetLastError;
    g.vfs.xCurrentTimeInt64 = xCurrentTimeInt64;
    sqlite3_vfs_register(&g.vfs, 1);
}

void reset()
{
    if (g.openTracked != 0)
        throw std::logic_error("powercut::reset with files still open");
    // The next open of each path reads the disk again and takes that content as durable.
    g.files.clear();
    g.ops = 0;
    g.cutAt = 0;
    g.cut = false;
}

// Relative to the count so far: with 10 operations seen, arm(1) sets cutAt to 11, and the next one
// fails.
void arm(uint64_t n) { g.cutAt = g.ops + n; }

bool cutHappened() { return g.cut; }

uint64_t operations() { return g.ops; }

void restore(std::mt19937& rng, double keepUnsynced)
{
    if (g.openTracked != 0)
        throw std::logic_error("powercut::restore with files still open");
    std::bernoulli_distribution keep(keepUnsynced);
    for (auto& [path, s] : g.files) {
        std::string image = s.durable;
        bool exists = s.durableExists;
        // Each change is kept or lost on its own, so a later write can survive an earlier one that
        // did not. With keepUnsynced 0 the result is the last synced content, with 1 all that was
        // written. Files come in path order, so the same seed and history give the same outcome.
        for (const Change& c : s.pending)
            if (exists && keep(rng))
                apply(image, c);
        if (!exists) {
            ::unlink(path.c_str());
            continue;
        }
        int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0 || ::write(fd, image.data(), image.size()) != static_cast<ssize_t>(image.size()))
            throw std::runtime_error("restore " + path);
        ::close(fd);
        // SQLite rebuilds the index from the log when it is absent; an old one could describe log
        // frames that the restored log no longer has.
        if (path.size() > 3 && path.compare(path.size() - 3, 3, ".db") == 0)
            ::unlink((path + "-shm").c_str());
    }
    reset();
}

} // namespace powercut
