// CMFLOW_TRANSCODE_REL: a row of MFLOW_TRANSCODE_REL, the reference list of
// fund-flow codes and the message types each may be used with (rows come from
// outside the system). Three text columns.
//
// The row-class pattern of RowEntity.h with the key (MFLOW, TRANSCODE) and no
// defaults, plus the count of the whole table, getDetailNum.
#pragma once

#include "RowEntity.h"

class CMFLOW_TRANSCODE_REL : public entity::RowEntity {
public:
    zub::db::DString m_MFLOW;
    zub::db::DString m_TRANSCODE;
    zub::db::DString m_BEIYONG;

    // The row count of the table as the last successful getDetailNum found
    // it; 0 before the first. Copies and assignment do not carry it.
    int iDetailNum = 0;

    ENTITY_ROW_CLASS(CMFLOW_TRANSCODE_REL)

    virtual CMFLOW_TRANSCODE_REL& setPrimaryKey(const std::string& MFLOW_, const std::string& TRANSCODE_);

    // Counts the whole table with "SELECT NVL(COUNT(*),0) FROM
    // MFLOW_TRANSCODE_REL " on the process-wide connection into iDetailNum,
    // printing "befor iDetailNum:[%d] \n" with the count held so far and
    // " after iDetailNum:[%d] \n" with the new one to standard output. The
    // count's statement stays the open statement until endQuery, startQuery,
    // findByPK or the destructor releases it (see holdCountQuery). A failure
    // is dropped: nothing printed or recorded, iDetailNum unchanged.
    void getDetailNum();
};
