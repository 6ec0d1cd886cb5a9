/*
 * Carries values between a program and one prepared SQL text. The setters turn each value into
 * text kept per placeholder in binds_; executeQuery requires a value for each placeholder, hands
 * the texts to the connection and wraps the answer in a ResultSet that the statement owns. It also
 * copies output places and the command tag out of the answer, which getString and executeUpdate
 * read afterwards. Values stay bound after a run, so a repeated run only needs the changed ones
 * set again.
 */
#include "zub/db/Statement.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <libpq-fe.h>

#include "ConnectionImpl.h"
#include "zub/Exception.h"
#include "zub/Gbk.h"
#include "zub/db/Connection.h"
#include "zub/db/ResultSet.h"

namespace zub {
namespace db {

Statement::Statement(Connection* conn, const std::string& sql, std::shared_ptr<StatementPlan> plan)
    : conn_(conn), sql_(sql), plan_(std::move(plan)) {
    // Reads plan_ because the parameter plan has already been moved from.
    binds_.resize(static_cast<std::size_t>(plan_->sql.paramCount));
}

// A ResultSet handed out by executeQuery or getResultSet dies with the statement, so callers must
// not delete it or keep it longer.
Statement::~Statement() { delete rs_; }

int Statement::getBindCount() const { return plan_->sql.paramCount; }

// Positions count from 0: with two placeholders, 0 and 1 are valid and 2 throws. The output flag
// is left alone, so a value set after registerOutParam is sent and the place is still read back.
void Statement::bind(int pos, std::string text, bool isNull) {
    if (pos < 0 || pos >= static_cast<int>(binds_.size())) {
        throw SQLException(eErrBindPosition,
                           "bind position " + std::to_string(pos) + " outside the statement's " +
                               std::to_string(binds_.size()) + " placeholder(s)",
                           "");
    }
    Bind& b = binds_[static_cast<std::size_t>(pos)];
    // Oracle's empty string is NULL.
    b.isNull = isNull || text.empty();
    b.text = b.isNull ? std::string() : std::move(text);
    b.isSet = true;
}

void Statement::setString(int pos, const std::string& value) { bind(pos, value, false); }

void Statement::setInt(int pos, int value) {
    bind(pos, value == kNullInt ? std::string() : std::to_string(value), value == kNullInt);
}

// NaN stands for NULL. to_chars ignores the locale and writes the shortest text that reads back as
// the same double, so 0.1 goes out as "0.1"; it adds no terminating zero, hence the length taken
// from r.ptr.
void Statement::setDouble(int pos, double value) {
    if (std::isnan(value)) {
        bind(pos, std::string(), true);
        return;
    }
    if (std::isinf(value)) throw SQLException(eErrValue, "an infinite number cannot be bound", "");
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, value);
    bind(pos, std::string(buf, r.ptr), false);
}

void Statement::setNumber(int pos, const BigNumber& value) { bind(pos, value.toString(), value.isNull()); }

void Statement::setDatetime(int pos, const Datetime& value) { bind(pos, value.toString(), value.isNull()); }

void Statement::setNull(int pos) { bind(pos, std::string(), true); }

// Binding NULL first checks the position before binds_ is indexed, and marks the place as set so
// that executeQuery accepts it. It also discards a value bound earlier.
void Statement::registerOutParam(int pos, int type, int width) {
    bind(pos, std::string(), true);
    Bind& b = binds_[static_cast<std::size_t>(pos)];
    b.isOut = true;
    b.outType = type;
    b.outWidth = width;
}

// Takes ownership of rs and deletes the previous result, so pointers from an earlier run become
// invalid.
void Statement::setResult(ResultSet* rs) {
    delete rs_;
    rs_ = rs;
}

namespace {

// Builds the trace text, for example 0='O''Neil', 1=NULL, 2=***. OUT is tested first, so an output
// place never shows its bound value.
std::string describeBinds(const std::vector<bool>& secret, const std::vector<std::string>& texts,
                          const std::vector<bool>& nulls, const std::vector<bool>& outs) {
    std::string s;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        if (i) s += ", ";
        s += std::to_string(i) + "=";
        if (outs[i]) s += "OUT";
        else if (nulls[i]) s += "NULL";
        else if (i < secret.size() && secret[i]) s += "***";
        else {
            s += '\'';
            for (char c : texts[i]) {
                if (c == '\'') s += '\'';
                s += c;
            }
            s += '\'';
        }
    }
    return s;
}

} // namespace

// Runs the statement; returns the server's result (owned by the caller).
static PGresult* runStatement(Connection* conn, StatementPlan& plan, const std::vector<const char*>& values,
                              const std::string& binds) {
    return conn->impl()->run(plan, values, binds);
}

ResultSet* Statement::executeQuery() {
    std::vector<const char*> values(binds_.size());
    for (std::size_t i = 0; i < binds_.size(); ++i) {
        const Bind& b = binds_[i];
        if (!b.isSet) {
            throw SQLException(eErrNotBound, "placeholder " + std::to_string(i) + " has no value", "");
        }
        // libpq takes a null pointer as SQL NULL. The other pointers lead into binds_, which must
        // not change until the run returns.
        values[i] = b.isNull ? nullptr : b.text.c_str();
    }
    std::string desc;
    if (conn_->impl()->trace().enabled()) {
        std::vector<std::string> texts;
        std::vector<bool> nulls, outs;
        for (const Bind& b : binds_) {
            texts.push_back(b.text);
            nulls.push_back(b.isNull);
            outs.push_back(b.isOut);
        }
        desc = describeBinds(plan_->sql.secretParam, texts, nulls, outs);
    }
    PGresult* r = runStatement(conn_, *plan_, values, desc);
    // The tag's text belongs to r, so it is copied before the ResultSet takes r over.
    cmdStatus_ = PQcmdStatus(r);
    // A procedure call gives its output places as one row, in order.
    int col = 0;
    // col advances for output places only: with outputs at positions 1 and 3, columns 0 and 1 are
    // read. Each place is first reset to NULL, so no value of an earlier run survives a call that
    // returns no row.
    for (Bind& b : binds_) {
        if (!b.isOut) continue;
        b.outNull = true;
        b.outValue.clear();
        if (PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) > 0 && col < PQnfields(r)) {
            if (!PQgetisnull(r, 0, col)) {
                b.outNull = false;
                b.outValue = PQgetvalue(r, 0, col);
                if (b.outWidth > 0) b.outValue = gbkCut(b.outValue, static_cast<std::size_t>(b.outWidth));
            }
        }
        ++col;
    }
    setResult(new ResultSet(r));
    return rs_;
}

// "UPDATE 3" gives 3 and "INSERT 0 5" gives 5. A tag without a blank, or whose last word is no
// number, as in "CREATE TABLE", gives 0.
int Statement::executeUpdate() {
    executeQuery();
    // The tag ends in the row count for INSERT, UPDATE, DELETE, SELECT, ...
    std::size_t sp = cmdStatus_.find_last_of(' ');
    if (sp == std::string::npos) return 0;
    return std::atoi(cmdStatus_.c_str() + sp + 1);
}

ResultSet* Statement::getResultSet() {
    if (!rs_) throw SQLException(eErrNoResult, "the statement has no result set", "");
    return rs_;
}

// A NULL output comes back as an empty string, as its text is cleared on each run.
std::string Statement::getString(int pos) const {
    if (pos < 0 || pos >= static_cast<int>(binds_.size()) || !binds_[pos].isOut) {
        throw SQLException(eErrBindPosition, "no output place at " + std::to_string(pos), "");
    }
    return binds_[pos].outValue;
}

} // namespace db
} // namespace zub
