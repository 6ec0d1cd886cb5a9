/*
 * Turns a table's column list into SQL and moves values between that list and the row's fields.
 * Text building, binding and reading all walk the columns in table order, and this shared order is
 * what ties a placeholder or a result position to its field. Single statements go through
 * runStatement, which records errors and turns them into result codes. Walks start in openWalk,
 * which keeps the statement in pCustomQuery for fetchWalk until endQuery terminates it. A row has
 * one such slot, so opening a walk, a find by key or a held count first ends the walk before it.
 */
#include "RowEntity.h"

#include <algorithm>
#include <stdexcept>

namespace entity {

namespace {

// Recorded with code -1 when a statement ran but gave no row, as there is no driver error to
// report then.
const char kNoResult[] = "No result found.";

// Raised only in runStatement's handler and not reset here; failures caught by readGuarded do not
// add to it.
unsigned long gUnreadableReads = 0;

std::string unknownError(const char* operation) {
    return std::string("Unknown Error(") + operation + ")";
}

// Runs `read` (true: a row was read) for a query walk that is open; a
// failure is recorded and gives false, and the walk stays open until
// endQuery.
template <class Read> bool readGuarded(zub::db::EntityBase& row, Read read) {
    try {
        return read();
    } catch (const zub::Exception& e) {
        row.setDbError(e.code(), e.what());
        return false;
    } catch (...) {
        row.setDbError(-1, unknownError("startQuery"));
        return false;
    }
}

} // namespace

// Says which driver errors runStatement may turn into NotFound or Duplicate; an error outside the
// chosen class comes back as eSQLRtnFail.
enum class RowEntity::Classing {
    NotFound,          // findByPK, startQuery, deleteByPK
    Duplicate,         // insert
    NotFoundDuplicate, // updateByPK, updateByPKex
    None               // reading a row that was found
};

// Creates the statement, lets `run` bind and execute it, and maps what happens to a result code.
// With keepOpen the statement stays in pCustomQuery after success; otherwise it is terminated on
// the way out. Both handlers record the error on the row, so a caller needs to catch nothing
// raised by `run`.
template <class Run>
zub::SQLRtn_t RowEntity::runStatement(const char* operation, const std::string& sql, Classing how, bool keepOpen,
                                      Run run) {
    zub::db::Connection* conn = dbConnetion();
    zub::db::Statement* stmt = nullptr;
    // With keepOpen the statement belongs to pCustomQuery, so endQuery must close it and clear the
    // member; terminating it directly would leave a stale pointer there.
    auto release = [&] {
        if (keepOpen)
            endQuery();
        else
            conn->terminateStatement(stmt);
    };
    try {
        stmt = conn->createStatement(sql);
        // Stored before `run` is called, so that endQuery can reach the statement if binding or
        // executing fails.
        if (keepOpen) pCustomQuery = stmt;
        // `how` is handed over by reference: `run` may change it midway, and the handler below
        // then classifies by the new value.
        const zub::SQLRtn_t rtn = run(*stmt, how);
        if (rtn == zub::eSQLRtnNotFound) {
            release();
            setDbError(-1, kNoResult);
            return rtn;
        }
        if (!keepOpen) conn->terminateStatement(stmt);
        return rtn;
    } catch (const zub::Exception& e) {
        setDbError(e.code(), e.what());
        release();
        zub::db::Driver* driver = conn ? conn->getDriver() : nullptr;
        if (driver != nullptr && driver->isUntranslatable(e.code())) ++gUnreadableReads;
        if (driver == nullptr || how == Classing::None) return zub::eSQLRtnFail;
        // The driver is asked only about the classes this operation allows, so a duplicate key
        // error during a delete, for example, is a plain failure.
        if ((how == Classing::NotFound || how == Classing::NotFoundDuplicate) && driver->isNotFound(e.code()))
            return zub::eSQLRtnNotFound;
        if ((how == Classing::Duplicate || how == Classing::NotFoundDuplicate) && driver->isDuplicateKey(e.code()))
            return zub::eSQLRtnDuplicate;
        return zub::eSQLRtnFail;
    } catch (...) {
        setDbError(-1, unknownError(operation));
        release();
        return zub::eSQLRtnFail;
    }
}

unsigned long unreadableReads() { return gUnreadableReads; }

// Joins the names once, as in "CDATE, CSEQ, TRANSCODE". SELECT and INSERT use this text, and
// readRow counts on its order being that of columns().
Table::Table(const char* name, std::initializer_list<Column> columns) : name_(name), columns_(columns) {
    for (const Column& c : columns_) {
        if (!columnList_.empty()) columnList_ += ", ";
        columnList_ += c.name;
    }
}

RowEntity::RowEntity(const Table& table, zub::db::Connection* conn)
    : zub::db::EntityBase(conn), table_(table) {}

// Terminates a statement still open. The call is qualified because the derived part of the object
// is already gone here, so only this class's endQuery can run.
RowEntity::~RowEntity() { RowEntity::endQuery(); }

// Copies column values only; an open walk, the last error and the row count stay with their own
// rows. Both rows must have the columns of this table, since each copy is applied to the pair.
void RowEntity::assignColumns(const RowEntity& src) {
    for (const Column& c : table_.columns()) c.copy(*this, src);
}

std::string RowEntity::tableName() const { return tabNameWithSchema(table_.name()); }

// For the keys CDATE and CSEQ and a first placeholder of 3, the text is " WHERE CDATE=" with flag
// 3, then " AND CSEQ=" with flag 4. A table without key columns gives an empty text, and so no
// WHERE.
std::string RowEntity::keyCondition(int firstPlaceholder) const {
    std::string text;
    int n = firstPlaceholder;
    for (const Column& c : table_.columns()) {
        if (!c.key) continue;
        text += text.empty() ? " WHERE " : " AND ";
        text += c.name;
        text += "=";
        text += getBindFlag(n++);
    }
    return text;
}

// Binds in the order keyCondition writes the keys. `pos` is the first free bind position, counted
// from 0, and the next free one is returned.
int RowEntity::bindKeys(zub::db::Statement& stmt, int pos) {
    for (const Column& c : table_.columns())
        if (c.key) c.value(*this).bindTo(stmt, pos++);
    return pos;
}

void RowEntity::readRow(zub::db::ResultSet& rs) {
    int i = 0;
    for (const Column& c : table_.columns()) c.value(*this).readFrom(rs, i++);
}

// `which` must be the list the SELECT text was built from: result position i belongs to the column
// at which[i].
void RowEntity::readColumns(zub::db::ResultSet& rs, const std::vector<size_t>& which) {
    int i = 0;
    for (size_t n : which) table_.columns()[n].value(*this).readFrom(rs, i++);
}

// Turns names into positions in table order, without repeats: for SYSPARM, REMARK, CODE, REMARK
// gives 5, 0, 5 and then 0, 5. An unknown name throws before a statement exists, and since the
// callers run this outside runStatement, the exception reaches their own caller.
std::vector<size_t> RowEntity::columnIndexes(const Columns& only) const {
    std::vector<size_t> which;
    for (const std::string& name : only) {
        const auto& cols = table_.columns();
        const auto it = std::find_if(cols.begin(), cols.end(),
                                     [&](const Column& c) { return name == c.name; });
        if (it == cols.end())
            throw std::invalid_argument(std::string("no column ") + name + " in " + table_.name());
        which.push_back(static_cast<size_t>(it - cols.begin()));
    }
    std::sort(which.begin(), which.end());
    // Removes neighbouring repeats only, so it depends on the sort before it.
    which.erase(std::unique(which.begin(), which.end()), which.end());
    return which;
}

std::string RowEntity::columnNames(const std::vector<size_t>& which) const {
    std::string text;
    for (size_t n : which) {
        if (!text.empty()) text += ", ";
        text += table_.columns()[n].name;
    }
    return text;
}

// The result position counts key columns alone, matching the list that startKeyQuery selects.
void RowEntity::readKeys(zub::db::ResultSet& rs) {
    int i = 0;
    for (const Column& c : table_.columns())
        if (c.key) c.value(*this).readFrom(rs, i++);
}

// Prepares the row for new values: a column with a default goes back to that default's SQL text,
// the others are reset.
void RowEntity::cleanAll() {
    for (const Column& c : table_.columns()) {
        zub::db::DValue& v = c.value(*this);
        if (c.hasDefault())
            v.setDefault(c.defaultText());
        else
            v.reset();
    }
}

// Set by the updates and deleteByPK. Inserts, finds and walks put it to 0 and leave it there.
int RowEntity::affactedRows() { return mUpdatedRows; }

namespace {

// The result a row class gives for insert and findByPK: the framework's in
// the first tree; 100 and -803 for "not found" and "duplicate" in the
// simulator tree.
RowRtn rowResult(zub::SQLRtn_t rtn) {
#ifdef QOR_SIMU
    if (rtn == zub::eSQLRtnNotFound) return kRowNotFound;
    if (rtn == zub::eSQLRtnDuplicate) return kRowDuplicate;
#endif
    return rtn;
}

} // namespace

RowRtn RowEntity::insert() {
    mUpdatedRows = 0;
    chkDbConn();

    // A null column is written NULL, a defaulted one as its SQL text, a set
    // one as the placeholder of its position in table order; only the set
    // ones are bound, one position after the other.
    std::string values;
    int i = 0;
    for (const Column& c : table_.columns()) {
        const zub::db::DValue& v = c.value(*this);
        if (i > 0) values += ", ";
        // The default is tested before null, so a column marked as default is written as its SQL
        // text whatever isNull says.
        if (v.getIsDefault())
            values += v.getDefault();
        else if (v.isNull())
            values += "NULL";
        else
            values += getBindFlag(i);
        ++i;
    }
    const std::string sql = "INSERT INTO " + tableName() + " (" + table_.columnList() + ")" +
                            " VALUES (" + values + ")";

    return rowResult(runStatement("insert", sql, Classing::Duplicate, false, [&](zub::db::Statement& stmt, Classing&) {
        int pos = 0;
        for (const Column& c : table_.columns()) {
            const zub::db::DValue& v = c.value(*this);
            // Must pick exactly the columns that got a placeholder above. With A set, B null and C
            // set, the text holds flags 0 and 2, while the binds go to positions 0 and 1.
            if (!v.getIsDefault() && !v.isNull()) v.bindTo(stmt, pos++);
        }
        stmt.executeUpdate();
        return zub::eSQLRtnOK;
    }));
}

RowRtn RowEntity::findByPK() { return findRow(nullptr); }

RowRtn RowEntity::findByPK(const Columns& only) {
    const std::vector<size_t> which = columnIndexes(only);
    return findRow(&which);
}

// A null `which` selects every column. Otherwise only the listed fields are overwritten, and the
// others keep the values they had.
RowRtn RowEntity::findRow(const std::vector<size_t>* which) {
    mUpdatedRows = 0;
    chkDbConn();
    endQuery();
    const std::string sql = "SELECT " + (which ? columnNames(*which) : table_.columnList()) + " FROM " +
                            tableName() + keyCondition(1);

    return rowResult(runStatement("findByPK", sql, Classing::NotFound, false, [&](zub::db::Statement& stmt, Classing& how) {
        bindKeys(stmt, 0);
        zub::db::ResultSet* rs = stmt.executeQuery();
        // runStatement sees this result and records the "no result" text for it.
        if (!rs->next()) return zub::eSQLRtnNotFound;
        // An error while reading a row that was found is no "not found".
        how = Classing::None;
        if (which)
            readColumns(*rs, *which);
        else
            readRow(*rs);
        return zub::eSQLRtnOK;
    }));
}

zub::SQLRtn_t RowEntity::startQuery(const std::string& whereCase) {
    return startQuery(whereCase, {});
}

// whereCase enters the text as given, so it can carry an ORDER BY or FOR UPDATE after the
// condition. The textBinds are bound as strings from position 0 in list order. The emptied
// walkColumns_ tells fetchNext to read every column.
zub::SQLRtn_t RowEntity::startQuery(const std::string& whereCase, const std::vector<std::string>& textBinds) {
    walkColumns_.clear();
    return openWalk("SELECT " + table_.columnList() + " FROM " + tableName() + " WHERE " + whereCase,
                    [this](zub::db::ResultSet& rs) { readRow(rs); }, textBinds);
}

zub::SQLRtn_t RowEntity::startQuery(const Columns& only, const std::string& whereCase,
                                    const std::vector<std::string>& textBinds) {
    // Set before the text is built and kept for the whole walk, because fetchNext reads the later
    // rows by the same list.
    walkColumns_ = columnIndexes(only);
    return openWalk("SELECT " + columnNames(walkColumns_) + " FROM " + tableName() + " WHERE " + whereCase,
                    [this](zub::db::ResultSet& rs) { readColumns(rs, walkColumns_); }, textBinds);
}

// False means no further row, a failed read or no open walk; a failed read also leaves its error
// on the row.
bool RowEntity::fetchNext() {
    // A walk reads rows fetched already, but not over a connection known to
    // be gone: what the check raises reaches the caller.
    chkDbConn();
    return fetchWalk([this](zub::db::ResultSet& rs) {
        if (walkColumns_.empty())
            readRow(rs);
        else
            readColumns(rs, walkColumns_);
    });
}

// Selects the key columns only, for WAITSINFO "SELECT CDATE, CSEQ". Continue with fetchNextKey:
// fetchNext reads by walkColumns_, which is not touched here, and would expect other columns.
zub::SQLRtn_t RowEntity::startKeyQuery(const std::string& whereCase) {
    std::string keys;
    for (const Column& c : table_.columns()) {
        if (!c.key) continue;
        if (!keys.empty()) keys += ", ";
        keys += c.name;
    }
    return openWalk("SELECT " + keys + " FROM " + tableName() + " WHERE " + whereCase,
                    [this](zub::db::ResultSet& rs) { readKeys(rs); });
}

bool RowEntity::fetchNextKey() {
    chkDbConn();
    return fetchWalk([this](zub::db::ResultSet& rs) { readKeys(rs); });
}

// Judges the last recorded error, so ask before another call replaces it. A row without a
// connection of its own uses the global one to find the driver.
bool RowEntity::unreadableText() const {
    zub::db::Connection* conn = dbConnetion() != nullptr ? dbConnetion() : zub::GlobalData::dbConn("", "", "");
    return conn != nullptr && conn->getDriver()->isUntranslatable(dbError().code());
}

// Opens the walk and reads its first row at once, so on OK the fields are already filled and
// fetching goes on with the second row. An empty result gives NotFound and closes the walk.
zub::SQLRtn_t RowEntity::openWalk(const std::string& sql, const RowReader& read,
                                  const std::vector<std::string>& textBinds) {
    mUpdatedRows = 0;
    chkDbConn();
    endQuery();

    zub::db::ResultSet* rs = nullptr;
    const zub::SQLRtn_t rtn =
        runStatement("startQuery", sql, Classing::NotFound, true, [&](zub::db::Statement& stmt, Classing&) {
            int pos = 0;
            for (const std::string& v : textBinds) stmt.setString(pos++, v);
            // Kept outside the lambda for the first read below; it stays usable because keepOpen
            // leaves the statement open on OK.
            rs = stmt.executeQuery();
            return rs->next() ? zub::eSQLRtnOK : zub::eSQLRtnNotFound;
        });
    if (rtn != zub::eSQLRtnOK) return rtn;

    // A row was found: a failure while reading it leaves the walk open
    // until endQuery.
    return readGuarded(*this, [&] {
               read(*rs);
               return true;
           })
               ? zub::eSQLRtnOK
               : zub::eSQLRtnFail;
}

bool RowEntity::fetchWalk(const RowReader& read) {
    if (pCustomQuery == nullptr) return false;
    return readGuarded(*this, [&] {
        zub::db::ResultSet* rs = pCustomQuery->getResultSet();
        if (!rs->next()) return false;
        read(*rs);
        return true;
    });
}

// Can be called at any time and repeatedly; without an open statement it does nothing. A held
// count query was created on queryConn_, which may differ from the row's own connection, so that
// one is used first.
void RowEntity::endQuery() {
    if (pCustomQuery == nullptr) return;
    zub::db::Connection* conn = queryConn_ != nullptr ? queryConn_ : dbConnetion();
    if (conn != nullptr) conn->terminateStatement(pCustomQuery);
    pCustomQuery = nullptr;
    queryConn_ = nullptr;
}

// On success the statement stays open until endQuery. The query must give the count in its first
// column and, when `sum` is not null, the sum in its second.
zub::SQLRtn_t RowEntity::holdCountQuery(const std::string& sql, const std::vector<std::string>& textBinds,
                                        int& count, double* sum) {
    return runOneRow(sql, textBinds, true, [&](zub::db::ResultSet& rs) {
        // Both read before either is stored, so a failure changes neither.
        const int n = rs.getInt(0);
        const double s = sum != nullptr ? rs.getDouble(1) : 0.0;
        count = n;
        if (sum != nullptr) *sum = s;
    });
}

// The statement is terminated before this returns, so `read` has to take out whatever the caller
// needs.
zub::SQLRtn_t RowEntity::oneRowQuery(const std::string& sql, const std::vector<std::string>& textBinds,
                                     const RowReader& read) {
    return runOneRow(sql, textBinds, false, read);
}

// `count` changes only when a row was read; on failure it keeps its earlier value.
zub::SQLRtn_t RowEntity::countQuery(const std::string& sql, const std::vector<std::string>& textBinds, int& count) {
    return runOneRow(sql, textBinds, false, [&](zub::db::ResultSet& rs) { count = rs.getInt(0); });
}

// Runs on the global connection, not the row's, and records no error on the row: the result code
// is all the caller gets. A result without rows gives eSQLRtnFail; NotFound comes only from a
// driver error classified so.
zub::SQLRtn_t RowEntity::runOneRow(const std::string& sql, const std::vector<std::string>& textBinds, bool hold,
                                   const RowReader& read) {
    // The old statement must go first, since storing the new one in pCustomQuery would lose the
    // pointer to it.
    if (hold) endQuery();
    zub::db::Connection* conn = zub::GlobalData::dbConn("", "", "");
    if (conn == nullptr) return zub::eSQLRtnFail;
    zub::db::Statement* stmt = nullptr;
    // A held statement that found no row is released at once; a statement
    // of the query's own is released on every path.
    auto release = [&] {
        if (hold) {
            endQuery();
        } else if (stmt != nullptr) {
            conn->terminateStatement(stmt);
            stmt = nullptr;
        }
    };
    try {
        stmt = conn->createStatement(sql);
        if (hold) {
            // Statement and connection are stored together before binding, so endQuery can
            // terminate a held statement after a later failure too.
            pCustomQuery = stmt;
            queryConn_ = conn;
        }
        int pos = 0;
        for (const std::string& v : textBinds) stmt->setString(pos++, v);
        stmt->executeQuery();
        zub::db::ResultSet* rs = stmt->getResultSet();
        if (!rs->next()) {
            release();
            return zub::eSQLRtnFail;
        }
        read(*rs);
        if (!hold) release();
        return zub::eSQLRtnOK;
    } catch (const zub::db::SQLException& e) {
        if (!hold) release();
        return conn->getDriver()->getErrorClassifier()->isNotFound(e.code()) ? zub::eSQLRtnNotFound
                                                                              : zub::eSQLRtnFail;
    } catch (...) {
        if (!hold) release();
        return zub::eSQLRtnFail;
    }
}

zub::SQLRtn_t RowEntity::updateByPK() { return update(nullptr); }

zub::SQLRtn_t RowEntity::updateByPKex(const std::string& whereCase) { return update(&whereCase); }

zub::SQLRtn_t RowEntity::updateByPK(const Columns& only) {
    const std::vector<size_t> which = columnIndexes(only);
    return update(nullptr, &which);
}

// A null `which` writes all non-key columns. Key columns are never written, even when named,
// because their values select the row. With key K, A null and B set, the text is "SET A=NULL, B="
// flag 2, "WHERE K=" flag 3, and the binds are B at 0 and K at 1.
zub::SQLRtn_t RowEntity::update(const std::string* whereCase, const std::vector<size_t>* which) {
    // Shared by the text and the bind loop, so both settle on the same columns.
    const auto written = [&](size_t n) {
        return !table_.columns()[n].key &&
               (which == nullptr || std::find(which->begin(), which->end(), n) != which->end());
    };
    mUpdatedRows = 0;
    chkDbConn();

    // Non-key columns take the placeholders 1, 2, ... by their place among
    // the non-key columns, whether or not they are null, so the numbers in
    // the text may skip while the bind positions run on one by one; the key
    // columns follow.
    std::string sets;
    int n = 1;
    for (size_t i = 0; i < table_.columns().size(); ++i) {
        const Column& c = table_.columns()[i];
        if (!written(i)) continue;
        sets += (n == 1) ? " " : ", ";
        sets += c.name;
        sets += "=";
        sets += c.value(*this).isNull() ? std::string("NULL") : getBindFlag(n);
        ++n;
    }
    std::string sql = "UPDATE " + tableName() + " SET " + sets + keyCondition(n);
    // Joined with AND, so it narrows the key condition and relies on keyCondition having written
    // the WHERE.
    if (whereCase != nullptr) sql += " AND " + *whereCase;

    return runStatement("updateByPK", sql, Classing::NotFoundDuplicate, false,
                        [&](zub::db::Statement& stmt, Classing&) {
                            int pos = 0;
                            for (size_t i = 0; i < table_.columns().size(); ++i) {
                                const zub::db::DValue& v = table_.columns()[i].value(*this);
                                if (written(i) && !v.isNull()) v.bindTo(stmt, pos++);
                            }
                            bindKeys(stmt, pos);
                            // The count does not affect the result: OK may come with 0 rows, which
                            // the caller sees through affactedRows.
                            mUpdatedRows = stmt.executeUpdate();
                            return zub::eSQLRtnOK;
                        });
}

// Only the key fields need to be set. As with an update, OK says the statement ran, and
// affactedRows says whether a row went.
zub::SQLRtn_t RowEntity::deleteByPK() {
    mUpdatedRows = 0;
    chkDbConn();
    const std::string sql = "DELETE FROM " + tableName() + keyCondition(1);

    return runStatement("deleteByPK", sql, Classing::NotFound, false, [&](zub::db::Statement& stmt, Classing&) {
        bindKeys(stmt, 0);
        mUpdatedRows = stmt.executeUpdate();
        return zub::eSQLRtnOK;
    });
}

} // namespace entity
