/*
 * Runs SQL for an entity over a connection that is passed in or picked up from GlobalData on first
 * use, and turns exceptions into return codes. execSQL and commit both go through chkDbConn first.
 * A caught error is kept by setDbError for dbError to hand out, and a later success does not clear
 * it.
 */
#include "zub/db/EntityBase.h"

#include "zub/GlobalData.h"
#include "zub/db/Connection.h"
#include "zub/db/Statement.h"

namespace zub {
namespace db {

EntityBase::EntityBase(Connection* conn) : conn_(conn) {}

EntityBase::~EntityBase() = default;

bool EntityBase::chkDbConn() {
    // With an empty name dbConn only looks up the process connection and opens nothing, so the
    // result may still be null.
    if (!conn_) conn_ = GlobalData::dbConn("", "", "");
    if (!conn_) throw zub::Exception(eErrNoConnection, "no database connection");
    conn_->check();
    return true;
}

std::string EntityBase::getBindFlag(int n) const { return ":" + std::to_string(n); }

std::string EntityBase::tabNameWithSchema(const std::string& name) const { return name; }

void EntityBase::setDbError(int code, const std::string& text) {
    errCode_ = code;
    errText_ = text;
}

SQLException EntityBase::dbError() const { return SQLException(errCode_, errText_, errText_); }

SQLRtn_t EntityBase::execSQL(const std::string& sql) {
    try {
        chkDbConn();
        Statement* s = conn_->createStatement(sql);
        int rows = 0;
        std::string tag;
        try {
            rows = s->executeUpdate();
            tag = s->getCommandStatus();
        } catch (...) {
            // The statement has to be given back on the failing path too, before the outer
            // handlers turn the exception into eSQLRtnFail.
            conn_->terminateStatement(s);
            throw;
        }
        conn_->terminateStatement(s);
        const bool dml = tag.rfind("INSERT", 0) == 0 || tag.rfind("UPDATE", 0) == 0 ||
                         tag.rfind("DELETE", 0) == 0 || tag.rfind("MERGE", 0) == 0;
        // Zero rows means not found only for these four tags; a DDL statement that reports 0 rows
        // is still OK.
        return (dml && rows == 0) ? eSQLRtnNotFound : eSQLRtnOK;
    } catch (const zub::Exception& e) {
        setDbError(e.code(), e.what());
    } catch (const std::exception& e) {
        setDbError(-1, e.what());
    }
    return eSQLRtnFail;
}

SQLRtn_t EntityBase::commit() {
    try {
        chkDbConn();
        conn_->commit();
        return eSQLRtnOK;
    } catch (const zub::Exception& e) {
        setDbError(e.code(), e.what());
    }
    return eSQLRtnFail;
}

} // namespace db
} // namespace zub
