// CDSF_CHECK: a row of DSF_CHECK, the cheque fund-hold requests (message type
// 004) the centre took in and their outcome: STATUS "01" accepted and
// forwarded, "10" refused, "11" failed, "00" answered, with ERRCODE/ERRDESC,
// the settling receipt's RECVSEQ and the times of recording, processing and
// answer. CHECKMONEY is floating-point (currency units), ASKTIME, PDTIME and
// ANSTIME date-times; every other column is text.
//
// The row-class pattern of RowEntity.h with the key (SEQNO, WORKDATE,
// SENDSAPBANK) and the default "SYSDATE" for ASKTIME and PDTIME; nothing of
// its own. The state changes are the handlers' own statements (execSQL).
//
// PAYPASS is a secret: the recorder stores the payment password in the
// protected (one-way) form the centre uses for payment passwords, and the
// data-access layer masks what is bound to or written for it in its trace.
#pragma once

#include "RowEntity.h"

class CDSF_CHECK : public entity::RowEntity {
public:
    zub::db::DString m_SUBDATE;
    zub::db::DString m_SEQNO;
    zub::db::DString m_WORKDATE;
    zub::db::DString m_SENDSAPBANK;
    zub::db::DString m_SENDBANKNO;
    zub::db::DString m_RECVSAPBANK;
    zub::db::DString m_RECVBANKNO;
    zub::db::DString m_RECVACCTNO;
    zub::db::DString m_RECVACCTNAME;
    zub::db::DString m_PAYACCTNO;
    zub::db::DDouble m_CHECKMONEY;
    zub::db::DString m_CHECKTYPE;
    zub::db::DString m_CHECKDATE;
    zub::db::DString m_CHECKNO;
    zub::db::DString m_PAYPASS;
    zub::db::DString m_STATUS;
    zub::db::DString m_REMARK;
    zub::db::DString m_ERRCODE;
    zub::db::DString m_ERRDESC;
    zub::db::DString m_RECVSEQ;
    zub::db::DDatetime m_ASKTIME;
    zub::db::DDatetime m_PDTIME;
    zub::db::DDatetime m_ANSTIME;

    ENTITY_ROW_CLASS(CDSF_CHECK)

    virtual CDSF_CHECK& setPrimaryKey(const std::string& SEQNO_, const std::string& WORKDATE_,
                                      const std::string& SENDSAPBANK_);
};
