// The row-class pattern, written once.
//
// A row class holds one row of one table: one column value (zub::db::DString,
// DInt, DDouble, DNumber, DDatetime) per column, named m_<COLUMN>, in table
// order. It derives from entity::RowEntity, which builds every SQL text of the
// pattern from the table's column list (entity::Table of ENTITY_COLUMN
// entries), binds and reads the columns, classes the results and keeps the
// last error. A table's class declares its columns, its Table and its
// setPrimaryKey, and adds only what its own table needs;
// vorn_1/entity/README.md shows how.
//
// The SQL texts (T the table name, Pn the placeholder getBindFlag(n)):
//   insert      "INSERT INTO T (C1, C2, ...) VALUES (v0, v1, ...)": vi is
//               "NULL" for a null column, its default's SQL text for a
//               defaulted one, else Pi; only set columns are bound, from 0.
//   findByPK    "SELECT C1, ... FROM T WHERE K1=P1 AND K2=P2 ..."
//   startQuery  "SELECT C1, ... FROM T WHERE " + whereCase (its
//               placeholders, if any, bound from 0)
//   updateByPK  "UPDATE T SET  N1=P1, N2=NULL, ... WHERE K1=P(m+1) ...": the
//               m non-key columns numbered 1..m whether null or not (a null
//               one is written NULL and skips its number); the non-null ones
//               bound from 0, then the keys. updateByPKex adds
//               " AND " + whereCase.
//   deleteByPK  "DELETE FROM T WHERE K1=P1 ..."
//   startKeyQuery "SELECT K1, K2, ... FROM T WHERE " + whereCase
// The same operations given some columns (a Columns list) read or write
// those alone: "SELECT Ca, Cb FROM T WHERE K1=P1 ...", "SELECT Ca, Cb FROM T
// WHERE " + whereCase, "UPDATE T SET  Na=P1, Nb=P2 WHERE K1=P3 ..." (the
// named non-key columns numbered 1..m as above), the names in table order
// whatever their order in the list.
// Keys are tested in table order.
//
// Contract of the operations (results are zub::SQLRtn_t):
//   insert        0 written; 2 duplicate key; -1 any other failure.
//   findByPK      0 read into every column; 1 no such row ("No result
//                 found.", columns unchanged); -1 failure.
//   startQuery    0 first row loaded, walk open; 1 no row (walk closed);
//                 -1 failure.
//   fetchNext     true next row loaded; false at the end or on failure
//                 (recorded on failure only); the connection is checked
//                 first, as by the other operations.
//   updateByPK(ex) 0 the statement ran (also when it changed no row; see
//                 affactedRows); 1 not found; 2 duplicate key; -1 failure.
//   deleteByPK    0 the statement ran; 1 not found; -1 failure.
// The simulator tree's build (QOR_SIMU) answers insert and findByPK with
// plain ints: 100 for no such row and -803 for a duplicate key (RowRtn).
// A failure keeps the framework's code and text (dbError()); an exception
// that is no zub::Exception keeps -1 and "Unknown Error(<operation>)".
// Nothing here commits or rolls back: the program owns the unit of work.
// What chkDbConn raises is not caught and reaches the caller.
//
// Ownership: a row object is bound to one connection, which it never owns
// (a copy is bound to none). It owns the statement of its open query walk
// (or of its held count, see holdCountQuery) and releases it through the
// connection that made it (endQuery, the next startQuery or findByPK, the
// destructor).
#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "zub.h"

namespace entity {

class RowEntity;

// Some columns of a table, by name: what a read or a write that needs only
// part of a row names, so that the columns it does not use (a remark, a
// name a person edits) can neither fail it nor be written by it. A name the
// table does not have is a fault of the program (std::invalid_argument).
using Columns = std::vector<std::string>;

// How many operations of the row classes in this process so far failed on a
// stored text with no GBK form (RowEntity::unreadableText): a caller that
// notes it before a piece of work tells by it afterwards that the work's
// failure came from a row a person wrote by hand, which is that row's
// refusal and no failure of the database.
unsigned long unreadableReads();

#ifdef QOR_SIMU
using RowRtn = int;
const RowRtn kRowNotFound = 100;
const RowRtn kRowDuplicate = -803;
#else
using RowRtn = zub::SQLRtn_t;
const RowRtn kRowNotFound = zub::eSQLRtnNotFound;
const RowRtn kRowDuplicate = zub::eSQLRtnDuplicate;
#endif

// One column of a table: its name, whether it belongs to the key, and the SQL
// text cleanAll gives it instead of null (a fixed text, or one computed from a
// setting when the row is cleared).
struct Column {
    const char* name = nullptr;
    bool key = false;
    const char* defaultSql = nullptr;
    std::string (*defaultFn)() = nullptr;
    // The column value of a row object, and its copy from another row
    // object of the same class (by val(), so the copy holds a value).
    zub::db::DValue& (*value)(RowEntity&) = nullptr;
    void (*copy)(RowEntity& dst, const RowEntity& src) = nullptr;

    bool hasDefault() const { return defaultSql != nullptr || defaultFn != nullptr; }
    std::string defaultText() const { return defaultFn ? defaultFn() : std::string(defaultSql); }

    // Builders used in a table's column list.
    Column asKey() const { Column c = *this; c.key = true; return c; }
    Column withDefault(const char* sql) const { Column c = *this; c.defaultSql = sql; return c; }
    Column withDefault(std::string (*fn)()) const { Column c = *this; c.defaultFn = fn; return c; }
};

namespace detail {
template <class C, class V> C ownerOf(V C::*);

template <auto Member> zub::db::DValue& columnValue(RowEntity& row) {
    using Owner = decltype(ownerOf(Member));
    return static_cast<Owner&>(row).*Member;
}

template <auto Member> void copyColumn(RowEntity& dst, const RowEntity& src) {
    using Owner = decltype(ownerOf(Member));
    static_cast<Owner&>(dst).*Member = (static_cast<const Owner&>(src).*Member).val();
}
} // namespace detail

// The column held by the member `Member` (&CTABLE::m_NAME) under `name`.
template <auto Member> Column column(const char* name) {
    Column c;
    c.name = name;
    c.value = &detail::columnValue<Member>;
    c.copy = &detail::copyColumn<Member>;
    return c;
}

// The column NAME of class CLS, held by its member m_NAME.
#define ENTITY_COLUMN(CLS, NAME) entity::column<&CLS::m_##NAME>(#NAME)

// A table: its name as given to tabNameWithSchema and its columns in table
// order. The key columns are tested in table order, whatever the parameter
// order of the class's setPrimaryKey.
class Table {
public:
    Table(const char* name, std::initializer_list<Column> columns);

    const char* name() const { return name_; }
    const std::vector<Column>& columns() const { return columns_; }
    // "C1, C2, ..." in table order.
    const std::string& columnList() const { return columnList_; }

private:
    const char* name_;
    std::vector<Column> columns_;
    std::string columnList_;
};

class RowEntity : public zub::db::EntityBase {
public:
    // Ends an open query walk.
    ~RowEntity() override;

    virtual RowRtn insert();
    virtual zub::SQLRtn_t deleteByPK();
    virtual zub::SQLRtn_t updateByPK();
    virtual RowRtn findByPK();
    // findByPK of the named columns alone; the other columns are left as
    // they are. Results as findByPK's.
    RowRtn findByPK(const Columns& only);
    // Every column null, or its default where the table gives one.
    virtual void cleanAll();
    // Rows changed by the last updateByPK, updateByPKex or deleteByPK.
    virtual int affactedRows();
    // Selects the rows of "WHERE " + whereCase (appended unchanged: values
    // from outside must stand in it as sqlQuote literals).
    virtual zub::SQLRtn_t startQuery(const std::string& whereCase);
    // The same with values from outside bound, never written into the text:
    // whereCase holds a placeholder (getBindFlag) for each, and textBinds
    // are bound as texts from position 0 in order of appearance (an empty
    // text binds NULL). Results and the walk as startQuery's.
    zub::SQLRtn_t startQuery(const std::string& whereCase, const std::vector<std::string>& textBinds);
    // The walk of the named columns alone: each row, first and next, is
    // loaded into those columns (the others are left as they are) until the
    // walk ends. Results as startQuery's.
    zub::SQLRtn_t startQuery(const Columns& only, const std::string& whereCase,
                             const std::vector<std::string>& textBinds = {});
    virtual bool fetchNext();
    virtual void endQuery();
    // The key walk, for rows a person writes by hand: a text holding a
    // character with no GBK form (one written through a UTF-8 psql) fails
    // every query that would return it, whole, so a program reads the keys
    // of the rows first and then each row by its key (findByPK), and sets
    // aside the one whose read fails (unreadableText). "SELECT K1, K2, ...
    // FROM T WHERE " + whereCase, keys in table order, loaded into the key
    // columns alone (the other columns are left as they are). Results and
    // the walk as startQuery's; fetchNextKey moves it on as fetchNext does.
    zub::SQLRtn_t startKeyQuery(const std::string& whereCase);
    bool fetchNextKey();
    // Whether the failure the last operation recorded is a stored text that
    // the database cannot give in the connection's encoding (the driver's
    // isUntranslatable): that row's own fault, which no retry mends.
    bool unreadableText() const;
    // updateByPK with " AND " + whereCase after the key condition.
    virtual zub::SQLRtn_t updateByPKex(const std::string& whereCase);
    // updateByPK of the named non-key columns alone: the others stay as
    // stored. Results as updateByPK's.
    zub::SQLRtn_t updateByPK(const Columns& only);

protected:
    // Bound to `conn`; the derived constructor calls cleanAll() once its
    // columns exist.
    RowEntity(const Table& table, zub::db::Connection* conn);
    RowEntity(const RowEntity&) = delete;
    RowEntity& operator=(const RowEntity&) = delete;

    // Assigns every column from `src` by value (the copy constructor's and
    // copy assignment's work); nothing else changes.
    void assignColumns(const RowEntity& src);

    const Table& table() const { return table_; }
    // The table's name as SQL must write it.
    std::string tableName() const;
    // " WHERE K1=" + P(first) + " AND K2=" + P(first+1) ..., keys in table
    // order.
    std::string keyCondition(int firstPlaceholder) const;
    // Binds the key columns from `pos` on; returns the next position.
    int bindKeys(zub::db::Statement& stmt, int pos);
    // Reads column i of the current row into the i-th column value.
    void readRow(zub::db::ResultSet& rs);
    // Reads column i of the current row into the column of the i-th index
    // of `which` (indexes into the table's columns).
    void readColumns(zub::db::ResultSet& rs, const std::vector<size_t>& which);
    // Reads column i of the current row into the i-th key column's value.
    void readKeys(zub::db::ResultSet& rs);

    // The common frame of updateByPK and updateByPKex: every non-key column,
    // or those of `which` alone.
    zub::SQLRtn_t update(const std::string* whereCase, const std::vector<size_t>* which = nullptr);

    // Reads the current row of a query the object runs (a walk of its own
    // text beside the pattern's select, such as a table's sums).
    using RowReader = std::function<void(zub::db::ResultSet&)>;

    // The walk of startQuery over a text of the class's own, written once:
    // sets mUpdatedRows to 0, checks the connection, ends the open
    // statement, makes `sql` the open query walk on the object's connection
    // (with `textBinds` bound as texts from position 0) and hands its first
    // row to `read`. Results, recorded errors and the
    // state of the walk as startQuery's ("Unknown Error(startQuery)" for a
    // foreign exception); fetchWalk moves it on as fetchNext does, handing
    // each row to `read`.
    zub::SQLRtn_t openWalk(const std::string& sql, const RowReader& read,
                           const std::vector<std::string>& textBinds = {});
    bool fetchWalk(const RowReader& read);

    // The count queries some tables add beside the pattern (getCnt and the
    // like), written once. Ends the open statement (endQuery), then runs
    // `sql` on the process-wide connection, whatever connection the object
    // works on, with `textBinds` bound as texts from position 0, and keeps
    // it as the open statement: endQuery, the next query and the destructor
    // release it through the connection that made it. Column 0 of its row
    // goes to `count`, column 1 to `*sum` when one is given.
    // 0 read; -1 no row (the statement is then released) or a failure; 1 a
    // database error the driver calls "not found". No connection check,
    // nothing recorded with setDbError, mUpdatedRows untouched; on a failure
    // `count` and `*sum` keep their values and a statement already made
    // stays open until released as above.
    zub::SQLRtn_t holdCountQuery(const std::string& sql, const std::vector<std::string>& textBinds,
                                 int& count, double* sum = nullptr);
    // The same query on a statement of its own, released before it returns
    // on every path: the object's open statement is neither read nor
    // changed, so it may run in the middle of a walk. `read` takes the row
    // (it reads every value before it stores any, so a failure changes
    // nothing); countQuery reads column 0 into `count`. Results as
    // holdCountQuery's.
    zub::SQLRtn_t oneRowQuery(const std::string& sql, const std::vector<std::string>& textBinds,
                              const RowReader& read);
    zub::SQLRtn_t countQuery(const std::string& sql, const std::vector<std::string>& textBinds, int& count);

    zub::db::Statement* pCustomQuery = nullptr;
    int mUpdatedRows = 0;

private:
    // How an operation classes a framework error it caught.
    enum class Classing;

    // The frame every one-statement operation shares: makes the statement
    // of `sql` on the object's connection, hands it to `run` (which binds,
    // executes and reads, and may narrow the classing it is given once a
    // row was found), then releases it. With `keepOpen` the statement
    // becomes the open query walk and is kept on success. A result of "not
    // found" from `run` releases the statement and records "No result
    // found.". A zub::Exception keeps its code and text, releases the
    // statement and is classed; any other exception keeps -1 and
    // "Unknown Error(<operation>)", releases it and fails.
    // The frame of holdCountQuery and oneRowQuery: with `hold` the statement
    // becomes the object's open statement (after endQuery), else it is the
    // query's own.
    zub::SQLRtn_t runOneRow(const std::string& sql, const std::vector<std::string>& textBinds, bool hold,
                            const RowReader& read);

    template <class Run>
    zub::SQLRtn_t runStatement(const char* operation, const std::string& sql, Classing how, bool keepOpen,
                               Run run);

    // The frame of both findByPK: every column, or those of `which` alone.
    RowRtn findRow(const std::vector<size_t>* which);
    // The indexes of the named columns in table order, each checked.
    std::vector<size_t> columnIndexes(const Columns& only) const;
    // "Ca, Cb" of those indexes.
    std::string columnNames(const std::vector<size_t>& which) const;

    const Table& table_;
    // The columns the open walk loads; empty: every column.
    std::vector<size_t> walkColumns_;
    // The connection that made pCustomQuery when it is not the object's own
    // (a count query); nullptr otherwise.
    zub::db::Connection* queryConn_ = nullptr;
};

} // namespace entity

// Declares the constructors, copy and destructor every row class has:
//   C()                      on the process-wide connection
//   C(zub::db::Connection*)  on the given one
//   C(const C&)              bound to no connection; every column by value
//   operator=(const C&)      every column by value; connection, query walk
//                            and counts stay
// and `static const entity::Table& table()`, which the class's source
// defines with its column list.
#define ENTITY_ROW_CLASS(CLS)                        \
public:                                              \
    CLS();                                           \
    explicit CLS(zub::db::Connection* conn);         \
    CLS(const CLS& src);                             \
    CLS& operator=(const CLS& src);                  \
    ~CLS() override;                                 \
    static const entity::Table& table();

// Defines what ENTITY_ROW_CLASS declared, but table().
#define ENTITY_ROW_CLASS_IMPL(CLS)                                                   \
    CLS::CLS() : CLS(zub::GlobalData::dbConn("", "", "")) {}                          \
    CLS::CLS(zub::db::Connection* conn) : entity::RowEntity(table(), conn) { cleanAll(); } \
    CLS::CLS(const CLS& src) : entity::RowEntity(table(), nullptr) { assignColumns(src); } \
    CLS& CLS::operator=(const CLS& src) {                                             \
        if (this != &src) assignColumns(src);                                         \
        return *this;                                                                 \
    }                                                                                 \
    CLS::~CLS() = default;
