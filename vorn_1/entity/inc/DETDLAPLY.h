// CDETDLAPLY: a row of DETDLAPLY, the book of detail-download requests (types
// 613 and 413): one row per request of a bank for the list of its businesses
// of an earlier work day (IWRKDATE) and the entries it asked for
// (ITRANSCODE). CDTIME and PDTIME are date-times; every other column is text.
//
// The row-class pattern of RowEntity.h with the key (TRANSCODE, SUBDATE,
// SBNKNO, ASEQ) in table order, which the statements test; setPrimaryKey
// takes it as (SUBDATE, TRANSCODE, SBNKNO, ASEQ). No defaults; nothing of its
// own.
#pragma once

#include "RowEntity.h"

class CDETDLAPLY : public entity::RowEntity {
public:
    zub::db::DString m_TRANSCODE;
    zub::db::DString m_SUBDATE;
    zub::db::DString m_SUBTIME;
    zub::db::DString m_SBNKNO;
    zub::db::DString m_ASEQ;
    zub::db::DString m_IWRKDATE;
    zub::db::DString m_ITRANSCODE;
    zub::db::DDatetime m_CDTIME;
    zub::db::DString m_PSTATUS;
    zub::db::DDatetime m_PDTIME;

    ENTITY_ROW_CLASS(CDETDLAPLY)

    virtual CDETDLAPLY& setPrimaryKey(const std::string& SUBDATE_, const std::string& TRANSCODE_,
                                      const std::string& SBNKNO_, const std::string& ASEQ_);
};
