// CWAITSINFO: a row of WAITSINFO, Outflow's waiting-to-send tasks. A task
// names its work by TRANSCODE (read as a decimal number) and runs on the
// work date CDATE; PSTATUS "00" waits (the default when a writer leaves it
// out), "01" is set aside for handling by hand. The other columns are the
// parameters of the task's kind (dates, receiving bank or banks, changed
// bank and kind of change, a program's arguments, session numbers).
//
// The row-class pattern of RowEntity.h with the key (CDATE, CSEQ) and the
// default "'00'" of PSTATUS, with two operations of its own: updateByPKex
// without a condition (the statement of updateByPK: setting a task aside
// rewrites its other columns with what the query loaded) and
// getRecordForDelete.
#pragma once

#include "RowEntity.h"

class CWAITSINFO : public entity::RowEntity {
public:
    zub::db::DString m_CDATE;
    zub::db::DInt m_CSEQ;
    zub::db::DString m_TRANSCODE;
    zub::db::DString m_SNDDATE;
    zub::db::DString m_SBNKNO;
    zub::db::DString m_SEQNO;
    zub::db::DString m_CHGBNKNO;
    zub::db::DString m_CHGMODE;
    zub::db::DString m_DLWRKDATE;
    zub::db::DString m_DLTRANSCODE;
    zub::db::DString m_PSTATUS;
    zub::db::DInt m_CURRNETNO;
    zub::db::DInt m_NEXTNETNO;

    ENTITY_ROW_CLASS(CWAITSINFO)

    using entity::RowEntity::updateByPKex;
    // The statement and results of updateByPK.
    virtual zub::SQLRtn_t updateByPKex();
    // The first waiting task of the previous work date (parameter "011",
    // whose absence raises CTranException "S001"), as startQuery: 0 loaded
    // with the walk open, 1 none, -1 failure.
    virtual zub::SQLRtn_t getRecordForDelete();
    virtual CWAITSINFO& setPrimaryKey(const std::string& cdate, const int& cseq);
};
