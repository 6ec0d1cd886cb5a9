// CSYSLOG: a row of SYSLOG, the system log (work date, reporting process,
// return code, log type, text, read flag, time of recording). The row-class
// pattern of RowEntity.h for a table without a key: insert and the query
// walk are the pattern's; the key operations run no SQL and fail with -1
// (findByPK, updateByPK and updateByPKex recording "No primary key found!").
// There is no setPrimaryKey. The centre programs write through Syslog::write
// (SyslogWriter.h).
#pragma once

#include "RowEntity.h"

class CSYSLOG : public entity::RowEntity {
public:
    zub::db::DString m_WRKDATE;
    zub::db::DString m_PRONAME;
    zub::db::DString m_LOGCODE;
    zub::db::DString m_LOGTYPE;
    zub::db::DString m_LOGNOTE;
    zub::db::DString m_READFLAG;
    zub::db::DDatetime m_RECDTIME;

    ENTITY_ROW_CLASS(CSYSLOG)

    // The pattern's insert, after the text columns' bytes that are not GBK
    // were escaped in place ("\xHH", GbkText.h; the note kept within 1,023
    // bytes): a note quoting a malformed text is stored, never refused.
    zub::SQLRtn_t insert() override;
    zub::SQLRtn_t deleteByPK() override;
    zub::SQLRtn_t updateByPK() override;
    zub::SQLRtn_t findByPK() override;
    zub::SQLRtn_t updateByPKex(const std::string& whereCase) override;
};
