// CINQBOOK: a row of INQBOOK, the inquiries (message type 201) that banks sent
// through the centre about an earlier business, one row per inquiry, with
// ANSTAG "1" while it waits for its answer and "0" once answered or refused.
// BDETNO is an integer, BAMOUNT floating-point (currency units), CDTIME a
// date-time; every other column is text.
//
// The row-class pattern of RowEntity.h with the key (INQDATE, INQBNKNO,
// IBOOKNO) and the default "0" for BDETNO; nothing of its own.
#pragma once

#include "RowEntity.h"

class CINQBOOK : public entity::RowEntity {
public:
    zub::db::DString m_TRANSCODE;
    zub::db::DString m_INQDATE;
    zub::db::DString m_INQTIME;
    zub::db::DString m_INQBNKNO;
    zub::db::DString m_IBOOKNO;
    zub::db::DString m_IAGENCYNO;
    zub::db::DString m_ACLERK;
    zub::db::DString m_RBNKNO;
    zub::db::DString m_RAGENCYNO;
    zub::db::DString m_BSUBDATE;
    zub::db::DString m_BSEQNO;
    zub::db::DInt m_BDETNO;
    zub::db::DString m_BSENDBNKNO;
    zub::db::DString m_BRECVBNKNO;
    zub::db::DString m_BTRANSCODE;
    zub::db::DString m_BCURRENCY;
    zub::db::DDouble m_BAMOUNT;
    zub::db::DString m_INQCONT;
    zub::db::DDatetime m_CDTIME;
    zub::db::DString m_ANSTAG;

    ENTITY_ROW_CLASS(CINQBOOK)

    virtual CINQBOOK& setPrimaryKey(const std::string& INQDATE_, const std::string& INQBNKNO_,
                                    const std::string& IBOOKNO_);
};
