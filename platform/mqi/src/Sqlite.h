// A thin RAII layer over one SQLite connection: statements prepared once and
// kept for the life of the connection, typed binds and columns, and errors
// turned into StoreError.
//
// Contract: a Db owns its sqlite3 handle and every Stmt it prepared; a Stmt&
// returned by Db::stmt stays valid until the Db is destroyed. A Stmt is reset
// (and its bindings cleared) each time it is fetched with Db::stmt, so callers
// never see state left from an earlier use. Any SQLite failure throws
// StoreError carrying the SQLite result code; nothing is retried here.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>

struct sqlite3;
struct sqlite3_stmt;

namespace mqi {

class StoreError : public std::runtime_error {
public:
    StoreError(int code, const std::string& what) : std::runtime_error(what), code_(code) {}
    int code() const { return code_; }

private:
    int code_;
};

class Stmt {
public:
    explicit Stmt(sqlite3_stmt* s) : s_(s) {}
    ~Stmt();
    Stmt(const Stmt&) = delete;
    Stmt& operator=(const Stmt&) = delete;

    Stmt& bind(int idx, int64_t v);
    Stmt& bindNull(int idx);
    Stmt& bindText(int idx, const std::string& v);
    Stmt& bindBlob(int idx, const void* p, size_t n);

    // Steps once: true while a row is available, false when done.
    bool step();
    // Steps to the end (for statements without rows).
    void run();

    bool isNull(int col) const;
    int64_t i64(int col) const;
    std::string text(int col) const;
    // Blob column: pointer valid until the next step/reset.
    const void* blob(int col) const;
    int bytes(int col) const;

    void reset();

private:
    friend class Db;
    void check(int rc, const char* what) const;
    sqlite3_stmt* s_;
};

// How long a connection waits for a lock another connection holds on the
// database before a statement fails with SQLITE_BUSY: every connection the
// store opens waits so (a store call, a store made anew, its mark), since a
// store failure is a real one, never the processes of the queue manager
// meeting each other in the store.
constexpr int kBusyTimeoutMs = 60000;

class Db {
public:
    // Opens (flags as sqlite3_open_v2; a database named through a link is
    // refused), waiting up to kBusyTimeoutMs for another connection's lock,
    // or throws StoreError.
    Db(const std::string& path, bool create);
    ~Db();
    Db(const Db&) = delete;
    Db& operator=(const Db&) = delete;

    // Runs SQL text without results (may hold several statements).
    void exec(const std::string& sql);
    // The cached statement for this SQL text, reset and unbound.
    Stmt& stmt(const std::string& sql);
    // Replaces SQLite's automatic checkpoint (which, while readers keep the
    // log from being reset, retries after every commit and syncs twice each
    // time): a passive checkpoint once the log holds `threshold` frames,
    // retried only after `step` more frames were added.
    void checkpointPolicy(int threshold, int step);

    // Makes the write-ahead log durable: one sync of the log file, through
    // SQLite's own file object (so a test file layer sees it), covering
    // every commit written to the log before the call. Throws StoreError.
    void syncLog();

    int64_t lastInsertId() const;
    int changes() const;
    sqlite3* handle() { return db_; }

    // The main database's bytes, as a file of it would hold them (also for a
    // database in memory). Throws StoreError.
    std::string image();

private:
    static int walHook(void* self, sqlite3* db, const char* name, int frames);

    sqlite3* db_ = nullptr;
    int ckptThreshold_ = 0, ckptStep_ = 0, ckptNextAt_ = 0, ckptLastFrames_ = 0;
    std::map<std::string, std::unique_ptr<Stmt>> cache_;
};

// Reads the first `n` bytes of the database file at `path` (never through
// a link) through SQLite's own file layer, which takes no lock for it and
// looks at no journal or log. False when it cannot. A descriptor of the
// caller's own, opened and closed beside a connection of this process, would
// drop that connection's locks: POSIX locks belong to the process and go
// with any close of the file, and SQLite's layer is what keeps them.
bool readDatabaseHeader(const std::string& path, unsigned char* out, int n);

// A cached statement in use: reset when the scope ends, so a query read only
// up to its first row never keeps a read snapshot open between calls.
class Use {
public:
    Use(Db& db, const std::string& sql) : s_(db.stmt(sql)) {}
    ~Use() { s_.reset(); }
    Use(const Use&) = delete;
    Use& operator=(const Use&) = delete;
    Stmt* operator->() { return &s_; }
    Stmt& operator*() { return s_; }

private:
    Stmt& s_;
};

// Runs a BEGIN IMMEDIATE ... COMMIT transaction; rolled back when the scope
// is left without commit() (for example by an exception).
//
// Always IMMEDIATE: SQLite's write lock is taken at BEGIN, where a lock held
// by another connection is waited for (busy_timeout). A deferred transaction
// that read first and then writes asks for the lock while it holds a read
// snapshot, and there SQLite never waits: it fails at once with SQLITE_BUSY
// (or SQLITE_BUSY_SNAPSHOT). The folder's write gate does not rule that out:
// a reader that meets the log index in the middle of a commit takes SQLite's
// write lock for a moment to read it again, gate or not.
class Txn {
public:
    explicit Txn(Db& db);
    ~Txn();
    void commit();

private:
    Db& db_;
    bool open_;
};

} // namespace mqi
