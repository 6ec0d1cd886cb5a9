// CCREDITINFO: a row of CREDITINFO, one credit transfer (message type 001) the
// centre recorded: the banks, accounts and amount (MONEY, floating-point,
// currency units), and how far the business got (PROCSTATE "01" waiting for
// the answer, "00" answered, "10" refused, "11" failed; NETSTATE "01" until
// netted, then "00"). NETNO, DNETNO and PRINTNUM are integers; PDTIME, ASKTIME
// and ANSTIME date-times; every other column is text.
//
// The row-class pattern of RowEntity.h with the key (SUBDATE, SNODENO, SNDEQ)
// and no defaults. Callers read a row "for update" with startQuery, change
// members and write it back with updateByPK while the walk is open; the
// netting and end-of-day operations use an object only as a handle for
// execSQL.
//
// PAYPASSWORD is a secret: the data-access layer masks what is bound to or
// written for it in its statement trace.
#pragma once

#include "RowEntity.h"

class CCREDITINFO : public entity::RowEntity {
public:
    zub::db::DString m_WRKDATE;
    zub::db::DString m_SUBDATE;
    zub::db::DString m_SNODENO;
    zub::db::DString m_SNDEQ;
    zub::db::DString m_RNODENO;
    zub::db::DString m_REVEQ;
    zub::db::DInt m_NETNO;
    zub::db::DInt m_DNETNO;
    zub::db::DString m_PAYEROPENBKCODE;
    zub::db::DString m_PAYERACC;
    zub::db::DString m_PAYERNAME;
    zub::db::DString m_RECVOPENBKCODE;
    zub::db::DString m_RECVACC;
    zub::db::DString m_RECVNAME;
    zub::db::DDouble m_MONEY;
    zub::db::DString m_CURTYPE;
    zub::db::DString m_OPRTTYPE;
    zub::db::DString m_PURPOSE;
    zub::db::DString m_WARRANTTYPE;
    zub::db::DString m_WARRANTDATE;
    zub::db::DString m_WARRANTNO;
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
    zub::db::DString m_RCVACCTTYPE;
    zub::db::DString m_PAYPASSWORD;

    ENTITY_ROW_CLASS(CCREDITINFO)

    virtual CCREDITINFO& setPrimaryKey(const std::string& SUBDATE_, const std::string& SNODENO_,
                                       const std::string& SNDEQ_);
};
