// CFTCREDITREMITINFO: a row of FTCREDITREMITINFO, one free-trade-zone credit
// (011), free-trade-zone credit remittance (017), cross-border credit (031) or
// cross-border re-remittance (037) the centre recorded (TRANSCODE the type),
// with its processing state (PROCSTATE "01" waiting, "00" answered, "10"
// refused, "11" failed, "09" waiting for review), netting and settlement
// states. NETNO, DNETNO and PRINTNUM are integers, MONEY floating-point
// (currency units), PDTIME, ASKTIME and ANSTIME date-times, every other column
// text.
//
// The row-class pattern of RowEntity.h with the key (SUBDATE, SNODENO, SNDEQ)
// and no defaults.
#pragma once

#include "RowEntity.h"

class CFTCREDITREMITINFO : public entity::RowEntity {
public:
    zub::db::DString m_WRKDATE;
    zub::db::DString m_SUBDATE;
    zub::db::DString m_SNODENO;
    zub::db::DString m_SNDEQ;
    zub::db::DString m_RNODENO;
    zub::db::DString m_REVEQ;
    zub::db::DInt m_NETNO;
    zub::db::DInt m_DNETNO;
    zub::db::DString m_TRANSCODE;
    zub::db::DString m_PAYEROPENBKCODE;
    zub::db::DString m_PAYERACC;
    zub::db::DString m_PAYERNAME;
    zub::db::DString m_RECVOPENBKCODE;
    zub::db::DString m_RECVOPENBKNAME;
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
    zub::db::DString m_MFLOW;

    ENTITY_ROW_CLASS(CFTCREDITREMITINFO)

    virtual CFTCREDITREMITINFO& setPrimaryKey(const std::string& SUBDATE_, const std::string& SNODENO_,
                                              const std::string& SNDEQ_);
};
