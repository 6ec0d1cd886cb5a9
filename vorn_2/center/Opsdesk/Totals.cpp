#include "Totals.h"

#include <cstring>
#include <string>
#include <vector>

#include "BNKINFO.h"
#include "DSF_BTRANS.h"
#include "OpsText.h"
#include "SqlQuote.h"
#include "vorn2/MQAgent.h"
#include "vorn2/QOR836.h"
#include "vorn2/Trace.h"
#include "vorn2/apppub.h"

using namespace vorn2;

namespace {

const char* const kSrc = "Opsdesk";

// The banks a totals command reaches: the one named (if active and in the
// business) or every such bank but the centre.
std::string BankCondition(const char* pSapBank, const CString& strCentre)
{
    if (strcmp(pSapBank, "00000000000000") == 0)
        return " bnkstatus='00' and joindsfsys='1' and bnkno!=" + entity::sqlQuote(static_cast<const char*>(strCentre));
    return " bnkno=" + entity::sqlQuote(pSapBank) + " and bnkstatus='00' and joindsfsys='1'";
}

// The date's batch netting is done, else the refusal is traced.
bool Netted(const char* pWorkDate, const char* refusal)
{
    CString strStat;
    GetBatNetStat(pWorkDate, strStat);
    if (strStat == "10")
        return true;
    Trace2(3, kSrc, __LINE__, refusal, pWorkDate);
    return false;
}

std::string Fixed(const char* fmt, long long v)
{
    char buf[32];
    snprintf(buf, sizeof buf, fmt, v);
    return buf;
}

std::string Cents15(double d)
{
    char buf[64];
    snprintf(buf, sizeof buf, "%015.0f", d * 100);
    return buf;
}

// One bank's 836: its batches read first, so the summary counts the lines.
void SendBank836(vorn2::MQAgent* pMqAgent, const char* pWorkDate, const CString& strCentre, const std::string& bank)
{
    CDSF_BTRANS btrans;
    const std::string strCount = "where WORKDATE =" + entity::sqlQuote(pWorkDate) + " and SENDSAPBANK =" +
                                 entity::sqlQuote(bank);
    Trace2(3, kSrc, __LINE__, "countBySendSapBankWorkdate===SQL [%s]", strCount.c_str());
    const int nCnt = btrans.countBySendSapBankWorkdate(strCount);
    if (nCnt != 0)
        ThrowQORSException("1601", "batchTrans.countBySendSapBankWorkdate--异常,返回码[%d]", nCnt);
    const int nRet = btrans.startQuery("  SendSapBank=" + entity::sqlQuote(bank) + " and WorkDate=" +
                                       entity::sqlQuote(pWorkDate));
    if (nRet != 0 && nRet != 1)
        ThrowQORSException("1601", "batchTrans.find--失败，返回码[%d]", nRet);
    std::vector<SDetail836Map> lines;
    for (bool more = nRet == 0; more; more = btrans.fetchNext()) {
        SDetail836Map rec;
        memset(&rec, ' ', sizeof rec);
        opsdesk::PutField(rec.szDetNo, 8, Fixed("%08lld", static_cast<long long>(lines.size() + 1)));
        opsdesk::PutField(rec.szPreQorCode, 3, btrans.m_QORCODE.val());
        opsdesk::PutField(rec.szPID, 32, btrans.m_PID.val());
        opsdesk::PutField(rec.szDetAllSum, 9, Fixed("%09lld", btrans.m_DETAILCNT.val()));
        opsdesk::PutField(rec.szMoneyAllSum, 15, Cents15(btrans.m_TOTALMONEY.val()));
        opsdesk::PutField(rec.szDetSuccSum, 9, Fixed("%09lld", btrans.m_SUCCDETCNT.val()));
        opsdesk::PutField(rec.szMoneySuccSum, 15, Cents15(btrans.m_SUCCMONEY.val()));
        lines.push_back(rec);
    }
    btrans.endQuery();

    CQOR836 m;
    opsdesk::FillHeader(m, "836", strCentre, opsdesk::NewMsgID(), pWorkDate);
    m.m_strDstAddr = bank.c_str();
    m.m_strWorkDate = pWorkDate;
    m.m_strRecvSapBank = bank.c_str();
    GenMsgSeqNo(strCentre, pWorkDate, m.m_strSeqNo);
    m.OpenMsgBodyFile();
    m.WriteMsgBodySummary(static_cast<int>(lines.size()));
    for (SDetail836Map& rec : lines)
        m.WriteMsgBodyDtl(rec);
    try {
        m.WriteMsgBodyTail();
        opsdesk::AttachBody(m);
        CString strQue;
        GetFileQueName(bank.c_str(), strQue);
        SendMsg(pMqAgent, strQue, &m);
        Trace2(3, kSrc, __LINE__, "SendBatTotalInfo--[%s]--ok", bank.c_str());
    } catch (const CQORSException& e) {
        Trace2(1, kSrc, __LINE__, "%s", (const char*)e.GetErrInfo());
    }
}

} // namespace

void SendBatTotalInfo(vorn2::MQAgent* pMqAgent, char* pWorkDate, char* pSapBank)
{
    if (!Netted(pWorkDate, "工作日期[%s]批量轧差未成功，不能下发批量汇总对账"))
        return;
    CString strCentre;
    GetDSFCenterNo(strCentre);
    Trace2(3, kSrc, __LINE__, "SendBatTotalInfo--begin");
    CBNKINFO bank;
    const int nRet = bank.startQuery(BankCondition(pSapBank, strCentre));
    if (nRet == 1) {
        Trace2(1, kSrc, __LINE__, "--所有行已处理完");
        return;
    }
    if (nRet != 0)
        ThrowQORSException("1601", "bnkinfo.find--异常,返回码[%d]", nRet);
    std::vector<std::string> banks;
    for (bool more = true; more; more = bank.fetchNext())
        banks.push_back(bank.m_BNKNO.val());
    bank.endQuery();
    for (const std::string& b : banks)
        SendBank836(pMqAgent, pWorkDate, strCentre, b);
}
