// The non-batch reconciliation totals 833 (to a bank), 913 (to a special
// participant) and 916 (to a fund-custody bank): one receiver's credits,
// debits and net amount of a netting date and one 54-character line per
// message type, all inline in the tag block.
//
// Tags in this order, mandatory on reading: WD0, 051 (913, 916: CCD), CLZ
// (913, 916: CID), ECD, CUN, DJN, DJA, JJN, JJA, AFL, 92A, DZN; then DTM,
// optional, written from the list whenever it holds records. A message
// with DZN 0 and no DTM reads back with an empty list.
#pragma once

#include "vorn2/QORTagMsg.h"

namespace vorn2 {

struct SDS833Detail {
    CString strDetNo;
    CString strQorCode;
    CString strCurType;
    CString strCreSubNum;
    CString strCreSubMoney;
    CString strDebSubNum;
    CString strDebSubMoney;
};
typedef SDS833Detail SDS913Detail;
typedef SDS833Detail SDS916Detail;

struct SDetail833Map {
    char szDetNo[2];
    char szQorCode[3];
    char szCurType[3];
    char szCreSubNum[8];
    char szCreSubMoney[15];
    char szDebSubNum[8];
    char szDebSubMoney[15];
};
typedef SDetail833Map SDetail913Map;
typedef SDetail833Map SDetail916Map;
static_assert(sizeof(SDetail833Map) == 54, "record width");

// The one design of the three; the tags of two fields and the trace of a
// read failure differ by type.
template <int nType>
class CQORTotals : public CQORTagMsgT<CQORTotals<nType>, CQORDetailMsg<SDS833Detail>> {
public:
    CQORTotals();

    CString m_strWorkDate;
    CString m_strVerifyDate;
    CString m_strPubSeqNo;
    CString m_strRecvSapBank;
    CString m_strCurType;
    CString m_strCreditNum;
    CString m_strCreditMoney;
    CString m_strDebitNum;
    CString m_strDebitMoney;
    CString m_strCDFlag;
    CString m_strMoney;
    CString m_strDealTypeNum;
    CString m_strDetail;

    static const TagField<CQORTotals> kTags[];
    static const int kTagCount;
    static CString CQORTotals::*const kDetail;
    static CString CQORTotals::*const kCount;
};

typedef CQORTotals<833> CQOR833;
typedef CQORTotals<913> CQOR913;
typedef CQORTotals<916> CQOR916;

} // namespace vorn2
