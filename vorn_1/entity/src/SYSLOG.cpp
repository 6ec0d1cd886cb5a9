#include "SYSLOG.h"

#include "GbkText.h"

namespace {
const char kNoKey[] = "No primary key found!";

// The notes' own limit in bytes, kept when escaping lengthens a note.
const int kNoteMax = 1023;

// A text column holding bytes that are not GBK: those bytes escaped, so the
// database (GBK client encoding) takes the row. Within nMax bytes when given.
void EscapeColumn(zub::db::DString& column, int nMax)
{
    if (!column.isSet())
        return;
    const std::string& v = column.val();
    const int nLen = static_cast<int>(v.size());
    if (GbkInvalidAt(v.data(), nLen) >= 0)
        column = GbkEscapeInvalid(v.data(), nLen, nMax);
}

} // namespace

zub::SQLRtn_t CSYSLOG::insert() {
    EscapeColumn(m_WRKDATE, -1);
    EscapeColumn(m_PRONAME, -1);
    EscapeColumn(m_LOGCODE, -1);
    EscapeColumn(m_LOGTYPE, -1);
    EscapeColumn(m_LOGNOTE, kNoteMax);
    EscapeColumn(m_READFLAG, -1);
    return entity::RowEntity::insert();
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

zub::SQLRtn_t CSYSLOG::findByPK() {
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
