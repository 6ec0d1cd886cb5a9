// CQOR514: message type 514, the reply to a free-trade-zone detail download
// 413. As CQOR614 with records of 1,076 bytes: wider agency, account and
// name fields, a longer remark and a bank remark.
#pragma once

#include "QORDownloadReply.h"

struct SDetail514USE {
    CString strSerNo;
    CString strQORCode;
    CString strSubDate;
    CString strSendCode;
    CString strSendAgency;
    CString strPayerAcc;
    CString strPayerName;
    CString strSendSeqNo;
    CString strRecvCode;
    CString strRecvAgency;
    CString strRecvOpenBankName;
    CString strRecvAcc;
    CString strRecvName;
    CString strRecvSeqNo;
    CString strAmount;
    CString strOperType;
    CString strWarrantType;
    CString strWarrantDate;
    CString strWarrantNo;
    CString strContent;
    CString strBankContent;  // bank remark
    char cPurpose = ' ';
};

class CQOR514 : public CQORDownloadReply<CQOR514, SDetail514USE> {
public:
    CQOR514() : CQOR514(0) {}
    explicit CQOR514(int bBuildMsg);

    using U = SDetail514USE;
    // SDetail514Map: the record line, by the fixed-width engine.
    static constexpr FixedField<U> kRecordMap[] = {
        FixStr<U>("szSerNo", 0, 8, &U::strSerNo, FIX_FULL),
        FixStr<U>("szQORCode", 8, 3, &U::strQORCode, FIX_FULL),
        FixStr<U>("szSubDate", 11, 8, &U::strSubDate, FIX_FULL),
        FixStr<U>("szSendCode", 19, 14, &U::strSendCode, FIX_FULL),
        FixStr<U>("szSendAgency", 33, 35, &U::strSendAgency, FIX_FULL),
        FixStr<U>("szPayerAcc", 68, 35, &U::strPayerAcc, FIX_FULL),
        FixStr<U>("szPayerName", 103, 140, &U::strPayerName, FIX_FULL),
        FixStr<U>("szSendSeqNo", 243, 32, &U::strSendSeqNo, FIX_FULL),
        FixStr<U>("szRecvCode", 275, 14, &U::strRecvCode, FIX_FULL),
        FixStr<U>("szRecvAgency", 289, 35, &U::strRecvAgency, FIX_FULL),
        FixStr<U>("szRecvOpenBankName", 324, 140, &U::strRecvOpenBankName, FIX_FULL),
        FixStr<U>("szRecvAcc", 464, 35, &U::strRecvAcc, FIX_FULL),
        FixStr<U>("szRecvName", 499, 140, &U::strRecvName, FIX_FULL),
        FixStr<U>("szRecvSeqNo", 639, 32, &U::strRecvSeqNo, FIX_FULL),
        FixStr<U>("szAmount", 671, 15, &U::strAmount, FIX_FULL),
        FixStr<U>("szOperType", 686, 2, &U::strOperType, FIX_FULL),
        FixStr<U>("szWarrantType", 688, 2, &U::strWarrantType, FIX_FULL),
        FixStr<U>("szWarrantDate", 690, 8, &U::strWarrantDate, FIX_FULL),
        FixStr<U>("szWarrantNo", 698, 32, &U::strWarrantNo, FIX_FULL),
        FixStr<U>("szContent", 730, 135, &U::strContent, FIX_FULL),
        FixStr<U>("szBankContent", 865, 210, &U::strBankContent, FIX_FULL),
        FixChr<U>("cPurpose", 1075, &U::cPurpose),
    };
    static constexpr CString U::*kFreeText[] = {&U::strPayerAcc, &U::strPayerName, &U::strRecvAcc,
                                                &U::strRecvName, &U::strContent, &U::strBankContent};
    static constexpr DetailFileKind kKind = {"514", FixedWidth(kRecordMap), 250, false};
};
