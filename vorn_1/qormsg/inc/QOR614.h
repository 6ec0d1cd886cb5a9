// CQOR614: message type 614, the reply to a domestic detail download 613.
// A detail-file class (QORDetailFile.h, QORDownloadReply.h) built by the
// 613 handler: one record of 571 bytes per listed business.
#pragma once

#include "QORDownloadReply.h"

struct SDetail614USE {
    CString strSerNo;             // running number of the line
    CString strQORCode;           // message type of the business
    CString strSubDate;           // date of the business
    CString strSendCode;          // sending bank
    CString strSendAgency;        // payer's account bank
    CString strPayerAcc;          // payer account
    CString strPayerName;         // payer name
    CString strSendSeqNo;         // sender's serial number
    CString strRecvCode;          // receiving bank
    CString strRecvAgency;        // payee's account bank
    CString strRecvOpenBankName;  // name of the payee's account bank
    CString strRecvAcc;           // payee account
    CString strRecvName;          // payee name
    CString strRecvSeqNo;         // receiver's serial number
    CString strAmount;            // amount in cents
    CString strOperType;          // operation type
    CString strWarrantType;       // voucher type
    CString strWarrantDate;       // voucher date
    CString strWarrantNo;         // voucher number
    CString strContent;           // remark
    char cPurpose = ' ';          // purpose flag
};

class CQOR614 : public CQORDownloadReply<CQOR614, SDetail614USE> {
public:
    CQOR614() : CQOR614(0) {}
    explicit CQOR614(int bBuildMsg);

    using U = SDetail614USE;
    // SDetail614Map: the record line, by the fixed-width engine.
    static constexpr FixedField<U> kRecordMap[] = {
        FixStr<U>("szSerNo", 0, 8, &U::strSerNo, FIX_FULL),
        FixStr<U>("szQORCode", 8, 3, &U::strQORCode, FIX_FULL),
        FixStr<U>("szSubDate", 11, 8, &U::strSubDate, FIX_FULL),
        FixStr<U>("szSendCode", 19, 14, &U::strSendCode, FIX_FULL),
        FixStr<U>("szSendAgency", 33, 14, &U::strSendAgency, FIX_FULL),
        FixStr<U>("szPayerAcc", 47, 32, &U::strPayerAcc, FIX_FULL),
        FixStr<U>("szPayerName", 79, 60, &U::strPayerName, FIX_FULL),
        FixStr<U>("szSendSeqNo", 139, 32, &U::strSendSeqNo, FIX_FULL),
        FixStr<U>("szRecvCode", 171, 14, &U::strRecvCode, FIX_FULL),
        FixStr<U>("szRecvAgency", 185, 14, &U::strRecvAgency, FIX_FULL),
        FixStr<U>("szRecvOpenBankName", 199, 60, &U::strRecvOpenBankName, FIX_FULL),
        FixStr<U>("szRecvAcc", 259, 32, &U::strRecvAcc, FIX_FULL),
        FixStr<U>("szRecvName", 291, 60, &U::strRecvName, FIX_FULL),
        FixStr<U>("szRecvSeqNo", 351, 32, &U::strRecvSeqNo, FIX_FULL),
        FixStr<U>("szAmount", 383, 15, &U::strAmount, FIX_FULL),
        FixStr<U>("szOperType", 398, 2, &U::strOperType, FIX_FULL),
        FixStr<U>("szWarrantType", 400, 2, &U::strWarrantType, FIX_FULL),
        FixStr<U>("szWarrantDate", 402, 8, &U::strWarrantDate, FIX_FULL),
        FixStr<U>("szWarrantNo", 410, 32, &U::strWarrantNo, FIX_FULL),
        FixStr<U>("szContent", 442, 128, &U::strContent, FIX_FULL),
        FixChr<U>("cPurpose", 570, &U::cPurpose),
    };
    static constexpr CString U::*kFreeText[] = {&U::strPayerAcc, &U::strPayerName, &U::strRecvAcc,
                                                &U::strRecvName, &U::strContent};
    static constexpr DetailFileKind kKind = {"614", FixedWidth(kRecordMap), 250, false};
};
