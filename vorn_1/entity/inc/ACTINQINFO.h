// CACTINQINFO: a row of ACTINQINFO, the account inquiries (type 101) the
// centre handled and how each ended (PROCSTATE "0" success, "1" duplicate,
// "2" failed, "0002" answer not sent). The row-class pattern of RowEntity.h
// with the key (WRKDATE, SNODENO, SNDEQ), tested in that order, and the
// default "'1'" for PROCSTATE. setPrimaryKey takes the key in another order:
// bank, serial number, work date.
#pragma once

#include "RowEntity.h"

class CACTINQINFO : public entity::RowEntity {
public:
    zub::db::DString m_WRKDATE;
    zub::db::DString m_SNODENO;
    zub::db::DString m_SNDEQ;
    zub::db::DString m_BANKCODE;
    zub::db::DString m_ACCOUNT;
    zub::db::DString m_PROCSTATE;

    ENTITY_ROW_CLASS(CACTINQINFO)

    virtual CACTINQINFO& setPrimaryKey(const std::string& SNODENO_, const std::string& SNDEQ_,
                                       const std::string& WRKDATE_);
};
