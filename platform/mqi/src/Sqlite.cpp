#include "Sqlite.h"

#include <sqlite3.h>

namespace mqi {

Stmt::~Stmt() { sqlite3_finalize(s_); }

void Stmt::check(int rc, const char* what) const
{
    if (rc != SQLITE_OK)
        throw StoreError(rc, std::string(what) + ": " + sqlite3_errmsg(sqlite3_db_handle(s_)));
}

Stmt& Stmt::bind(int idx, int64_t v)
{
    check(sqlite3_bind_int64(s_, idx, v), "bind");
    return *this;
}

Stmt& Stmt::bindNull(int idx)
{
    check(sqlite3_bind_null(s_, idx), "bind");
    return *this;
}

Stmt& Stmt::bindText(int idx, const std::string& v)
{
    check(sqlite3_bind_text(s_, idx, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT), "bind");
    return *this;
}

Stmt& Stmt::bindBlob(int idx, const void* p, size_t n)
{
    // A zero-length blob must still be a blob, not NULL.
    static const char empty = 0;
    check(sqlite3_bind_blob64(s_, idx, n ? p : &empty, n, SQLITE_TRANSIENT), "bind");
    return *this;
}

bool Stmt::step()
{
    int rc = sqlite3_step(s_);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    std::string msg = sqlite3_errmsg(sqlite3_db_handle(s_));
    std::string sql = sqlite3_sql(s_);
    sqlite3_reset(s_);
    throw StoreError(rc, msg + " in: " + sql);
}

void Stmt::run()
{
    while (step()) {
    }
}

bool Stmt::isNull(int col) const { return sqlite3_column_type(s_, col) == SQLITE_NULL; }
int64_t Stmt::i64(int col) const { return sqlite3_column_int64(s_, col); }

std::string Stmt::text(int col) const
{
    const unsigned char* p = sqlite3_column_text(s_, col);
    return p ? std::string(reinterpret_cast<const char*>(p), sqlite3_column_bytes(s_, col)) : std::string();
}

const void* Stmt::blob(int col) const { return sqlite3_column_blob(s_, col); }
int Stmt::bytes(int col) const { return sqlite3_column_bytes(s_, col); }

void Stmt::reset()
{
    sqlite3_reset(s_);
    sqlite3_clear_bindings(s_);
}

Db::Db(const std::string& path, bool create)
{
    // Never through a link: SQLite opens the database by its name, where no
    // descriptor of ours can judge it first (StoreFiles.h).
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_NOFOLLOW | (create ? SQLITE_OPEN_CREATE : 0);
    int rc = sqlite3_open_v2(path.c_str(), &db_, flags, nullptr);
    if (rc == SQLITE_OK)
        sqlite3_busy_timeout(db_, kBusyTimeoutMs);
    // SQLite would spill a statement journal or a sort into a file of
    // TMPDIR, a folder that may be another user's (kept from a `su`): its
    // scratch stays in memory, so nothing is made outside the store.
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(db_, "PRAGMA temp_store=MEMORY", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        std::string msg = db_ ? sqlite3_errmsg(db_) : "out of memory";
        sqlite3_close(db_);
        db_ = nullptr;
        throw StoreError(rc, "open " + path + ": " + msg);
    }
    sqlite3_extended_result_codes(db_, 0);
}

Db::~Db()
{
    cache_.clear();
    sqlite3_close(db_);
}

void Db::exec(const std::string& sql)
{
    char* err = nullptr;
    int rc = sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &err);
    if (rc != SQLITE_OK) {
        std::string msg = err ? err : sqlite3_errmsg(db_);
        sqlite3_free(err);
        throw StoreError(rc, msg);
    }
}

Stmt& Db::stmt(const std::string& sql)
{
    auto it = cache_.find(sql);
    if (it != cache_.end()) {
        it->second->reset();
        return *it->second;
    }
    sqlite3_stmt* s = nullptr;
    int rc = sqlite3_prepare_v3(db_, sql.c_str(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT, &s, nullptr);
    if (rc != SQLITE_OK)
        throw StoreError(rc, "prepare: " + std::string(sqlite3_errmsg(db_)) + " in: " + sql);
    auto& slot = cache_[sql];
    slot = std::make_unique<Stmt>(s);
    return *slot;
}

void Db::checkpointPolicy(int threshold, int step)
{
    ckptThreshold_ = threshold;
    ckptStep_ = step;
    ckptNextAt_ = threshold;
    sqlite3_wal_hook(db_, &Db::walHook, this);
}

int Db::walHook(void* self, sqlite3* db, const char* name, int frames)
{
    Db* d = static_cast<Db*>(self);
    if (frames < d->ckptLastFrames_)
        d->ckptNextAt_ = d->ckptThreshold_; // the log was reset meanwhile
    d->ckptLastFrames_ = frames;
    if (frames < d->ckptNextAt_)
        return SQLITE_OK;
    int logFrames = 0, done = 0;
    sqlite3_wal_checkpoint_v2(db, name, SQLITE_CHECKPOINT_PASSIVE, &logFrames, &done);
    // Fully copied: the next writer starts the log afresh. Otherwise try
    // again once the log has grown by another step.
    d->ckptNextAt_ = (done >= logFrames) ? d->ckptThreshold_ : frames + d->ckptStep_;
    return SQLITE_OK;
}

void Db::syncLog()
{
    sqlite3_file* log = nullptr;
    int rc = sqlite3_file_control(db_, "main", SQLITE_FCNTL_JOURNAL_POINTER, &log);
    // The log is open once this connection has read or written the store,
    // which every caller has done before it asks for a sync.
    if (rc != SQLITE_OK || !log || !log->pMethods)
        throw StoreError(rc == SQLITE_OK ? SQLITE_MISUSE : rc, "sync: the write-ahead log is not open");
    rc = log->pMethods->xSync(log, SQLITE_SYNC_NORMAL);
    if (rc != SQLITE_OK)
        throw StoreError(rc & 0xff, "sync of the write-ahead log failed");
}

bool readDatabaseHeader(const std::string& path, unsigned char* out, int n)
{
    // Opening reads the header already, without a lock; nothing runs on the
    // connection, so no lock is ever asked for.
    sqlite3* db = nullptr;
    bool read = false;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_NOFOLLOW,
                        nullptr) == SQLITE_OK) {
        sqlite3_file* file = nullptr;
        read = sqlite3_file_control(db, "main", SQLITE_FCNTL_FILE_POINTER, &file) == SQLITE_OK && file &&
               file->pMethods && file->pMethods->xRead(file, out, n, 0) == SQLITE_OK;
    }
    sqlite3_close(db);
    return read;
}

std::string Db::image()
{
    sqlite3_int64 size = 0;
    unsigned char* bytes = sqlite3_serialize(db_, "main", &size, 0);
    if (!bytes)
        throw StoreError(SQLITE_NOMEM, "cannot read the database's image: out of memory");
    std::string out(reinterpret_cast<const char*>(bytes), static_cast<size_t>(size));
    sqlite3_free(bytes);
    return out;
}

int64_t Db::lastInsertId() const { return sqlite3_last_insert_rowid(db_); }
int Db::changes() const { return sqlite3_changes(db_); }

Txn::Txn(Db& db) : db_(db), open_(true) { db_.stmt("BEGIN IMMEDIATE").run(); }

Txn::~Txn()
{
    if (open_) {
        try {
            db_.stmt("ROLLBACK").run();
        } catch (...) {
            // The transaction may already have been rolled back by SQLite.
        }
    }
}

void Txn::commit()
{
    db_.stmt("COMMIT").run();
    open_ = false;
}

} // namespace mqi
