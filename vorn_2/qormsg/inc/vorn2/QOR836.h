// The batch reconciliation totals 836 (to a bank) and 919 (to a special
// participant): one 91-character line per collection-and-payment batch of a
// work date, carried in a body file.
//
// Tags in this order, mandatory on reading: WD0 m_strWorkDate, CLZ
// m_strSeqNo, RBN m_strRecvSapBank, DTN m_strDetailNum, then DET (none when
// DTN is 0). DET is written from the list only when DTN equals the number of
// records. Body file: "{2::WD0:…:CLZ:…:RBN:%-14s:DTN:%d" with the count given
// (":DET:" when it is at least 1), the records, "}", under the configured
// big-message path or "/qorsdev/vorn_2/msgBody".
#pragma once

#include "vorn2/QORBodyFile.h"
#include "vorn2/QORTagMsg.h"

namespace vorn2 {

struct SDS836Detail {
    CString strDetNo;
    CString strPreQorCode;
    CString strPID;
    CString strDetAllSum;
    CString strMoneyAllSum;
    CString strDetSuccSum;
    CString strMoneySuccSum;
};
typedef SDS836Detail SDS919Detail;

struct SDetail836Map {
    char szDetNo[8];
    char szPreQorCode[3];
    char szPID[32];
    char szDetAllSum[9];
    char szMoneyAllSum[15];
    char szDetSuccSum[9];
    char szMoneySuccSum[15];
};
typedef SDetail836Map SDetail919Map;
static_assert(sizeof(SDetail836Map) == 91, "record width");

class CQORBatchTotals : public CQORTagMsgT<CQORBatchTotals, CQORDetailMsg<SDS836Detail>>,
                        public QORBodyFile {
public:
    void OpenMsgBodyFile();
    void WriteMsgBodySummary(int nCount);
    void WriteMsgBodyDtl(SDetail836Map& rec);
    void WriteMsgBodyTail();
    // Traces the class's name at level 9, then reads as the base does.
    int BodyFromParse(::vorn2::QORMsg& msg, int nFlag) override;

    CString m_strWorkDate;
    CString m_strSeqNo;
    CString m_strRecvSapBank;
    CString m_strDetailNum;
    CString m_strDetailInfo;

    static const TagField<CQORBatchTotals> kTags[];
    static const int kTagCount;
    static CString CQORBatchTotals::*const kDetail;
    static CString CQORBatchTotals::*const kCount;

protected:
    CQORBatchTotals(const DetailScheme<SDS836Detail>& scheme, const char* szParseName);

private:
    const char* m_szParseName;
};

class CQOR836 : public CQORBatchTotals {
public:
    CQOR836();
};

class CQOR919 : public CQORBatchTotals {
public:
    CQOR919();
};

} // namespace vorn2
