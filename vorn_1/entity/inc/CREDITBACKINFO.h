// CCREDITBACKINFO: a row of CREDITBACKINFO, one credit return (message type
// 003) the centre recorded, naming the returned business (OLDWRKDATE,
// OLDSNODENO, OLDSNDEQ, OLDTYPE "01" for a credit transfer, "02" for a
// remittance) and its processing, netting and settlement states. NETNO, DNETNO
// and PRINTNUM are integers, MONEY floating-point (currency units), PDTIME,
// ASKTIME and ANSTIME date-times, every other column text.
//
// The row-class pattern of RowEntity.h with the key (SUBDATE, SNODENO, SNDEQ)
// and no defaults. In this table PAYEROPENBKCODE stands between SNODENO and
// SNDEQ, so SNDEQ is the fifth column.
#pragma once

#include "RowEntity.h"

class CCREDITBACKINFO : public entity::RowEntity {
public:
    zub::db::DString m_WRKDATE;
    zub::db::DString m_SUBDATE;
    zub::db::DString m_SNODENO;
    zub::db::DString m_PAYEROPENBKCODE;
    zub::db::DString m_SNDEQ;
    zub::db::DString m_RNODENO;
    zub::db::DString m_RECVOPENBKCODE;
    zub::db::DString m_REVEQ;
    zub::db::DInt m_NETNO;
    zub::db::DInt m_DNETNO;
    zub::db::DString m_OLDSNODENO;
    zub::db::DString m_OLDWRKDATE;
    zub::db::DString m_OLDSNDEQ;
    zub::db::DString m_OLDTYPE;
    zub::db::DString m_CURTYPE;
    zub::db::DDouble m_MONEY;
    zub::db::DString m_OLDPAYERACC;
    zub::db::DString m_OLDPAYERNAME;
    zub::db::DString m_CONTENT;
    zub::db::DString m_PROCSTATE;
    zub::db::DDatetime m_PDTIME;
    zub::db::DDatetime m_ASKTIME;
    zub::db::DDatetime m_ANSTIME;
    zub::db::DString m_NETSTATE;
    zub::db::DString m_SETSTATE;
    zub::db::DString m_ERRCODE;
    zub::db::DString m_ERRDESC;
    zub::db::DInt m_PRINTNUM;
    zub::db::DString m_MSGID;
    zub::db::DString m_SENDMAC;
    zub::db::DString m_RECVMAC;
    zub::db::DString m_USRCODE;
    zub::db::DString m_GRANTUSER;

    ENTITY_ROW_CLASS(CCREDITBACKINFO)

    virtual CCREDITBACKINFO& setPrimaryKey(const std::string& SUBDATE_, const std::string& SNODENO_,
                                           const std::string& SNDEQ_);
};
