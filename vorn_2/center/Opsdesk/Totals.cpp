#include "Totals.h"

#include <cstring>
#include <string>
#include <vector>

#include "BNETRESDET.h"
#include "BNKINFO.h"
#include "DSF_BTRANS.h"
#include "OpsText.h"
#include "SqlQuote.h"
#include "vorn2/MQAgent.h"
#include "SystemParameters.h"
#include "vorn2/QOR833.h"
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

namespace {

// The banks a totals command reaches, read before any is served; a 916 for
// no bank is a failure, the others only trace.
std::vector<std::string> Banks(const char* pSapBank, const CString& strCentre, bool bNoneFails)
{
    CBNKINFO bank;
    const int nRet = bank.startQuery(BankCondition(pSapBank, strCentre));
    if (nRet == 1 && !bNoneFails) {
        Trace2(1, kSrc, __LINE__, "--所有行已处理完");
        return {};
    }
    if (nRet != 0)
        ThrowQORSException("1601", "bnkinfo.find--异常,返回码[%d]", nRet);
    std::vector<std::string> banks;
    for (bool more = true; more; more = bank.fetchNext())
        banks.push_back(bank.m_BNKNO.val());
    bank.endQuery();
    return banks;
}

// What differs between the 833 and the 916.
struct NoBatKind {
    const char* type;
    const char* closing;
    // The currency of a code's record, or nullptr when the code gives none.
    const char* (*currency)(const std::string& code, const CString& strParm070);
    bool bTCQueue;  // GetZtoJTCFileQueName, else GetFileQueName
};

const char* Currency833(const std::string& code, const CString& strParm070)
{
    if (code.compare(0, 2, "80") == 0 || code == "815")
        return strParm070;
    if (code == "841" || code == "842" || code == "843" || code == "844" || code == "854")
        return "CNY";
    return nullptr;
}

const char* Currency916(const std::string& code, const CString&)
{
    return code == "863" ? "CNY" : nullptr;
}

const NoBatKind k833 = {.type = "833", .closing = "SendNoBatTotal--[%s]--ok", .currency = Currency833,
                        .bTCQueue = false};
const NoBatKind k916 = {.type = "916", .closing = "SendBankNoBatTotal--[%s]--ok", .currency = Currency916,
                        .bTCQueue = true};

// One bank's non-batch totals from the netting sums of the date.
void SendBankNoBat(vorn2::MQAgent* pMqAgent, const NoBatKind& k, const char* pWorkDate, const CString& strCentre,
                   const CString& strWorkDate, const std::string& bank)
{
    CString strQue;
    try {
        if (k.bTCQueue)
            GetZtoJTCFileQueName(bank.c_str(), strQue);
        else
            GetFileQueName(bank.c_str(), strQue);
    } catch (const CQORSException& e) {
        Trace2(1, kSrc, __LINE__, "%s", (const char*)e.GetErrInfo());
        return;
    }
    CBNETRESDET sums;
    const std::string strWhere = " NETWRKDATE=" + entity::sqlQuote(pWorkDate) + " and BNKCODE=" +
                                 entity::sqlQuote(bank) + " GROUP BY NETWRKDATE, BNKCODE, TRANSCODE";
    Trace2(1, kSrc, __LINE__, ">>>>>>>>>>>SQL [%s]", strWhere.c_str());
    const int nRet = sums.fetchDsfDCValue(strWhere);
    if (nRet != 0 && nRet != 1)
        ThrowQORSException("1601", "netret.findDsfDCValue--异常,返回码[%d]", nRet);
    const CString strParm070 = strcmp(k.type, "833") == 0 ? CString(::getSysParm("070").c_str()) : CString("CNY");
    unsigned uCNum = 0, uDNum = 0;
    double dCMoney = 0, dDMoney = 0;
    int nRecords = 0;
    auto addRecord = [&](auto& m) {
        const char* cur = k.currency(sums.strTasCode, CString(::getSysParm("070").c_str()));
        if (cur == nullptr)
            return;
        auto* rec = new vorn2::SDS833Detail;
        rec->strDetNo.Format("%02d", ++nRecords);
        rec->strQorCode.Format("%-3.3s", sums.strTasCode.c_str());
        rec->strCurType = cur;
        rec->strCreSubNum.Format("%08d", sums.iCCount);
        rec->strCreSubMoney.Format("%015.0f", sums.dCAmount * 100);
        rec->strDebSubNum.Format("%08d", sums.iDCount);
        rec->strDebSubMoney.Format("%015.0f", sums.dDAmount * 100);
        m.AppendDetail(rec);
        uCNum += static_cast<unsigned>(sums.iCCount);
        uDNum += static_cast<unsigned>(sums.iDCount);
        dCMoney += sums.dCAmount;
        dDMoney += sums.dDAmount;
    };
    auto fill = [&](auto& m) {
        m.m_strWorkDate = strWorkDate;
        m.m_strVerifyDate = pWorkDate;
        m.m_strCurType = strParm070;
        if (nRet == 0) {
            do {
                addRecord(m);
            } while (sums.fetchDsfNext());
        } else {
            Trace2(1, kSrc, __LINE__, "--所有轧差结果明细已处理完");
        }
        sums.endQuery();
        try {
            opsdesk::FillHeader(m, k.type, strCentre, opsdesk::NewMsgID(), strWorkDate);
            m.m_strDstAddr = bank.c_str();
            m.m_strRecvSapBank = bank.c_str();
            m.m_strCreditNum.Format("%u", uCNum);
            m.m_strCreditMoney.Format("%.0f", dCMoney * 100);
            m.m_strDebitNum.Format("%u", uDNum);
            m.m_strDebitMoney.Format("%.0f", dDMoney * 100);
            m.m_strCDFlag = dDMoney > dCMoney ? "D" : "C";
            const double dNet = dDMoney > dCMoney ? dDMoney - dCMoney : dCMoney - dDMoney;
            m.m_strMoney.Format("%015.0f", dNet * 100);
            m.m_strDealTypeNum.Format("%d", nRecords);
            GenMsgSeqNo(strCentre, strWorkDate, m.m_strPubSeqNo);
            SendMsg(pMqAgent, strQue, &m);
            Trace2(3, kSrc, __LINE__, k.closing, bank.c_str());
        } catch (const CQORSException& e) {
            Trace2(1, kSrc, __LINE__, "%s", (const char*)e.GetErrInfo());
        }
    };
    if (strcmp(k.type, "833") == 0) {
        vorn2::CQOR833 m;
        fill(m);
    } else {
        vorn2::CQOR916 m;
        fill(m);
    }
}

void SendNoBat(vorn2::MQAgent* pMqAgent, const NoBatKind& k, const char* pWorkDate, const char* pSapBank,
               const char* refusal, const char* start)
{
    if (!Netted(pWorkDate, refusal))
        return;
    CString strCentre;
    GetDSFCenterNo(strCentre);
    Trace2(1, kSrc, __LINE__, "%s", start);
    const CString strWorkDate = ::getWorkDate().c_str();
    for (const std::string& b : Banks(pSapBank, strCentre, strcmp(k.type, "916") == 0))
        SendBankNoBat(pMqAgent, k, pWorkDate, strCentre, strWorkDate, b);
}

} // namespace

void SendNoBatTotal(vorn2::MQAgent* pMqAgent, char* pWorkDate, char* pSapBank)
{
    SendNoBat(pMqAgent, k833, pWorkDate, pSapBank, "工作日期[%s]批量轧差未成功，不能下发非批量汇总对账",
              "SendNoBatTotalInfo--begin");
}

void SendBankNoBatTotal(vorn2::MQAgent* pMqAgent, char* pWorkDate, char* pSapBank)
{
    SendNoBat(pMqAgent, k916, pWorkDate, pSapBank, "工作日期[%s]批量轧差未成功，不能下发资金托管行业务汇总对账",
              "开始发送资金结算行汇总对账给银行");
}

void SendBatTotalInfo(vorn2::MQAgent* pMqAgent, char* pWorkDate, char* pSapBank)
{
    if (!Netted(pWorkDate, "工作日期[%s]批量轧差未成功，不能下发批量汇总对账"))
        return;
    CString strCentre;
    GetDSFCenterNo(strCentre);
    Trace2(3, kSrc, __LINE__, "SendBatTotalInfo--begin");
    for (const std::string& b : Banks(pSapBank, strCentre, false))
        SendBank836(pMqAgent, pWorkDate, strCentre, b);
}
