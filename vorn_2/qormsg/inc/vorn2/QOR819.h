// The batch result receipts 819 (to the bank that sent a batch) and 867 (to
// the special participant that sent one): the batch's totals and one
// 72-character result line per detail, carried in a body file.
//
// Tags, written and read in this order, all mandatory on reading: CLZ
// m_strSeqNo, 051 m_strWorkDate, RBN m_strRecvSapBank, PID m_strPrePID, CDZ
// m_strDetAllSum, CMM m_strMoneyAllSum, CDN m_strDetSuccSum, CEM
// m_strMoneySuccSum, then DF2 (the records; none when CDZ is 0). Body file:
// the head "{2::CLZ:…:051:…:RBN:%-14s:PID:…:CDZ:…:CMM:…:CDN:…:CEM:…" (and
// ":DF2:" when CDZ is at least 1), the records, "}", under the configured
// big-message path or "/qorsdev/vorn_2/msgBody".
#pragma once

#include "vorn2/QORBodyFile.h"
#include "vorn2/QORTagMsg.h"

namespace vorn2 {

struct SDS819Detail {
    CString strDetNo;    // eight digits
    CString strRetCode;  // four characters
    CString strRemark;   // up to 60 characters
};
typedef SDS819Detail SDS867Detail;

// The record as written: 72 characters, no terminators.
struct SDetail819Map {
    char szDetNo[8];
    char szRetCode[4];
    char szRemark[60];
};
typedef SDetail819Map SDetail867Map;
static_assert(sizeof(SDetail819Map) == 72, "record width");

class CQORBatchReceipt : public CQORTagMsgT<CQORBatchReceipt, CQORDetailMsg<SDS819Detail>>,
                         public QORBodyFile {
public:
    // Opens <dir>/<today>/<m_strSeqNo trimmed>; "2999" on failure.
    void OpenMsgBodyFile();
    // The head from the eight totals (":DF2:" when CDZ >= 1).
    void WriteMsgBodySummary();
    void WriteMsgBodyDtl(SDetail819Map& rec);
    void WriteMsgBodyTail();
    // Prints the class's name, then reads as the base does.
    int BodyFromParse(::vorn2::QORMsg& msg, int nFlag) override;

    CString m_strSeqNo;
    CString m_strWorkDate;
    CString m_strRecvSapBank;
    CString m_strPrePID;
    CString m_strDetAllSum;
    CString m_strMoneyAllSum;
    CString m_strDetSuccSum;
    CString m_strMoneySuccSum;
    CString m_strDetail;

    static const TagField<CQORBatchReceipt> kTags[];
    static const int kTagCount;
    static CString CQORBatchReceipt::*const kDetail;
    static CString CQORBatchReceipt::*const kCount;

protected:
    CQORBatchReceipt(const DetailScheme<SDS819Detail>& scheme, const char* szParseName);

private:
    const char* m_szParseName;
};

class CQOR819 : public CQORBatchReceipt {
public:
    CQOR819();
    // The whole text with the body file's content in place of the file
    // block (check value blank); "1501" when the file cannot be read.
    void GetEntireMsgString(CString& strMsg);
};

class CQOR867 : public CQORBatchReceipt {
public:
    CQOR867();
};

} // namespace vorn2
