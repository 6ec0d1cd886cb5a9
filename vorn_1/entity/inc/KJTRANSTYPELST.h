// CKJTRANSTYPELST: a row of KJTRANSTYPELST, the cross-border additional fields
// of one cross-border credit (031) or re-remittance (037), kept beside its
// FTCREDITREMITINFO row under the same date, bank and serial number: value
// date, account banks and intermediaries, names and addresses, charges
// (SENDCHARGE and RECVCHARGE floating-point, currency units), remarks. Every
// other column is text.
//
// The row-class pattern of RowEntity.h with the four-column key (SUBDATE,
// TRANSCODE, SNODENO, SNDEQ), tested in that order, and no defaults.
// setPrimaryKey takes the message type last: date, bank, serial number, type.
#pragma once

#include "RowEntity.h"

class CKJTRANSTYPELST : public entity::RowEntity {
public:
    zub::db::DString m_WRKDATE;
    zub::db::DString m_SUBDATE;
    zub::db::DString m_TRANSCODE;
    zub::db::DString m_SNODENO;
    zub::db::DString m_SNDEQ;
    zub::db::DString m_APPEND;
    zub::db::DString m_STARTDATE;
    zub::db::DString m_PAYEROPENBKCODE;
    zub::db::DString m_PAYEROPENBKNAME;
    zub::db::DString m_PAYERINTERMEDIARY1;
    zub::db::DString m_PAYERINTERMEDIARYNAME1;
    zub::db::DString m_PAYERINTERMEDIARY2;
    zub::db::DString m_PAYERINTERMEDIARYNAME2;
    zub::db::DString m_PAYERNAME;
    zub::db::DString m_PAYERADDRESS;
    zub::db::DString m_RECVOPENBKCODE;
    zub::db::DString m_RECVOPENBKNAME;
    zub::db::DString m_RECVINTERMEDIARY1;
    zub::db::DString m_RECVINTERMEDIARYNAME1;
    zub::db::DString m_RECVINTERMEDIARY2;
    zub::db::DString m_RECVINTERMEDIARYNAME2;
    zub::db::DString m_RECVNAME;
    zub::db::DString m_RECVADDRESS;
    zub::db::DString m_PAYSTYLE;
    zub::db::DDouble m_SENDCHARGE;
    zub::db::DDouble m_RECVCHARGE;
    zub::db::DString m_OPERTYPECODE;
    zub::db::DString m_CUSTOMERREMARK;
    zub::db::DString m_BANKREMARK;

    ENTITY_ROW_CLASS(CKJTRANSTYPELST)

    virtual CKJTRANSTYPELST& setPrimaryKey(const std::string& SUBDATE_, const std::string& SNODENO_,
                                           const std::string& SNDEQ_, const std::string& TRANSCODE_);
};
