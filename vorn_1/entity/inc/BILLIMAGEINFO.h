// CBILLIMAGEINFO: a row of BILLIMAGEINFO, one bill-image request (message
// type 206), identified by its submission date, sending bank and sequence
// number: the work date and netting session, the receiving node and sequence,
// the earlier business the image concerns (the OLD* columns), the warrant,
// the processing state ("00" answered with success, "11" answered with
// another return code, whose code and text stand in ERRCODE and ERRDESC) and
// two date-times. The rows come from outside the system; the receipt handler
// (999) reads a row by key and writes it back to close it. NETNO is an
// integer, PDTIME and ASKTIME date-times; every other column is text.
//
// The row-class pattern of RowEntity.h with the key (SUBDATE, SNODENO, SNDEQ)
// and no defaults; nothing of its own.
#pragma once

#include "RowEntity.h"

class CBILLIMAGEINFO : public entity::RowEntity {
public:
    zub::db::DString m_WRKDATE;
    zub::db::DString m_SUBDATE;
    zub::db::DString m_SNODENO;
    zub::db::DString m_SNDEQ;
    zub::db::DString m_RNODENO;
    zub::db::DString m_REVEQ;
    zub::db::DInt m_NETNO;
    zub::db::DString m_OLDTRANSCODE;
    zub::db::DString m_OLDSNODENO;
    zub::db::DString m_OLDWRKDATE;
    zub::db::DString m_OLDSNDEQ;
    zub::db::DString m_OLDTYPE;
    zub::db::DString m_OLDPAYBANKCODE;
    zub::db::DString m_OLDPAYERACC;
    zub::db::DString m_OLDPAYERNAME;
    zub::db::DString m_CONTENT;
    zub::db::DString m_WARRANTTYPE;
    zub::db::DString m_WARRANTDATE;
    zub::db::DString m_WARRANTNO;
    zub::db::DString m_PROCSTATE;
    zub::db::DDatetime m_PDTIME;
    zub::db::DDatetime m_ASKTIME;
    zub::db::DString m_ERRCODE;
    zub::db::DString m_ERRDESC;

    ENTITY_ROW_CLASS(CBILLIMAGEINFO)

    virtual CBILLIMAGEINFO& setPrimaryKey(const std::string& SUBDATE_, const std::string& SNODENO_,
                                          const std::string& SNDEQ_);
};
