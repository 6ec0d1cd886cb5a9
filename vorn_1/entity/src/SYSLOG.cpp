#include "SYSLOG.h"

namespace {
const char kNoKey[] = "No primary key found!";
}

const entity::Table& CSYSLOG::table() {
    static const entity::Table t("SYSLOG", {
        ENTITY_COLUMN(CSYSLOG, WRKDATE),
        ENTITY_COLUMN(CSYSLOG, PRONAME),
        ENTITY_COLUMN(CSYSLOG, LOGCODE),
        ENTITY_COLUMN(CSYSLOG, LOGTYPE),
        ENTITY_COLUMN(CSYSLOG, LOGNOTE),
        ENTITY_COLUMN(CSYSLOG, READFLAG),
        ENTITY_COLUMN(CSYSLOG, RECDTIME),
    });
    return t;
}

ENTITY_ROW_CLASS_IMPL(CSYSLOG)

entity::RowRtn CSYSLOG::findByPK() {
    mUpdatedRows = 0;
    chkDbConn();
    endQuery();
    setDbError(-1, kNoKey);
    return zub::eSQLRtnFail;
}

zub::SQLRtn_t CSYSLOG::updateByPK() {
    mUpdatedRows = 0;
    setDbError(-1, kNoKey);
    return zub::eSQLRtnFail;
}

zub::SQLRtn_t CSYSLOG::updateByPKex(const std::string&) { return CSYSLOG::updateByPK(); }

// Records no error: the last error stays what it was.
zub::SQLRtn_t CSYSLOG::deleteByPK() {
    mUpdatedRows = 0;
    return zub::eSQLRtnFail;
}
