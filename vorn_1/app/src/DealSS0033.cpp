// The cross-border credit return handler (033): returns a cross-border
// credit (031) or re-remittance (037), both in FTCREDITREMITINFO, matched
// with the payer name of the credit's cross-border particulars. The field
// checks run when the check flag is on or the sender is the bank under
// test; without them the body's banks must still be the header's addresses
// and only the credit's receiver may return it. Receipts are 099, over the
// free-trade-zone channel for an out-form '@'; the forward uses the
// free-trade-zone send; an automatic answer waits 2 s.
#include "CreditBack.h"
#include "CreditValues.h"
#include "DealRegistry.h"
#include "FTCREDITBACKINFO.h"
#include "FTCREDITREMITINFO.h"
#include "KJTRANSTYPELST.h"
#include "QOR033.h"
#include "Trace.h"
#include "apppub.h"

namespace {

class CDeal0033 : public CFtCreditBackDeal<CQOR033> {
public:
    CDeal0033(const DealHandler& handler, const char* szMsg, MQAgent* pMQAgent)
        : CFtCreditBackDeal(handler, {.szOldTypes = {"031", "037"}, .bUncheckedHeader = true, .bShowMacTypes = true}, szMsg, pMQAgent)
    {
    }
};

} // namespace

void ChkMatchBusi(CQOR033* pQOR033)
{
    CQOR033& m = *pQOR033;
    if (m.m_strOldQORCode != "031" && m.m_strOldQORCode != "037")
        throw CTranExcpPlus(ERR_MATCH_QORCODE, ERR_B_I__VFY);
    MatchReturnedCredit<CFTCREDITREMITINFO>(m, PAYER_PLAIN, false);
    CKJTRANSTYPELST addendum;
    addendum.setPrimaryKey(static_cast<const char*>(m.m_strOldWorkDate), static_cast<const char*>(m.m_strRecvBnkCode),
                           static_cast<const char*>(m.m_strOldSeqNo), static_cast<const char*>(m.m_strOldQORCode));
    const int nResult = addendum.findByPK();
    if (nResult == zub::eSQLRtnNotFound)
        throw CTranExcpPlus("1099", "无法Kjtranstypelst表中对应的明细", ERR_B_I__VFY);
    if (nResult != zub::eSQLRtnOK)
        throw CDBExcpPlus(nResult, "查询Kjtranstypelst表失败", ERR_B_I__DB);
    if (addendum.m_PAYERNAME.asString() != static_cast<const char*>(m.m_strOldPayerName))
        throw CTranExcpPlus(ERR_MATCH_PAYER_NAME, ERR_B_I__VFY);
}

DEAL_HANDLER(0033, CDeal0033, kReactCreditBack);
DEAL_RESUMER(0033, CDeal0033);
