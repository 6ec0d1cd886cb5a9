/*
 * Builds reconciliation totals and sends them to banks and special participants in two shapes:
 * batch lines in a body file (836, 919) and grouped netting sums as detail records (833, 913,
 * 916). Each public function checks the netting status, gets the centre number, reads the
 * recipients into a vector and serves them in turn. BankBatchLines and NodeBatchLines feed
 * SendBatchLines, while SendNoBatTo both queries and sends, steered by a NoBatKind. Failed table
 * queries throw out of the command; a queue lookup or send that throws CQORSException is traced
 * and costs one recipient. Nothing is kept between calls except constants.
 */
#include "Totals.h"

#include <cstring>
#include <string>
#include <vector>

#include "BNETRESDET.h"
#include "BNKINFO.h"
#include "DSF_BTRANS.h"
#include "DSF_PARTBNETRESDET.h"
#include "DSF_PARTBTRANS_CL.h"
#include "DSF_PARTINFO.h"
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
    // Fourteen zeros stand for all banks, and only then is the centre excluded. A named bank is
    // not compared with the centre, so the centre's own number is selected if it meets the two
    // status conditions.
    if (strcmp(pSapBank, "00000000000000") == 0)
        return " bnkstatus='00' and joindsfsys='1' and bnkno!=" + entity::sqlQuote(static_cast<const char*>(strCentre));
    return " bnkno=" + entity::sqlQuote(pSapBank) + " and bnkstatus='00' and joindsfsys='1'";
}

// The date's batch netting is done, else the refusal is traced.
bool Netted(const char* pWorkDate, const char* refusal)
{
    // Any status other than "10" counts as not netted. The callers then return normally instead of
    // throwing, so a refused command leaves a trace and sends nothing.
    CString strStat;
    GetBatNetStat(pWorkDate, strStat);
    if (strStat == "10")
        return true;
    // The refusal text is itself the trace format, so it must hold exactly one %s, for the date.
    Trace2(3, kSrc, __LINE__, refusal, pWorkDate);
    return false;
}

// fmt must take exactly one long long. With "%08lld", 12 gives "00000012". The width is a minimum:
// a nine-digit value comes out nine characters long and is not cut here.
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

// One 91-character batch line.
SDetail836Map BatchLine(size_t nNo, const std::string& code, const std::string& pid, long long nAll,
                        double dAll, long long nSucc, double dSucc)
{
    // Blanks go in first, so a position no field writes is sent as a space and not as a stray
    // byte. The widths below, 8+3+32+9+15+9+15, add up to the 91 characters and have to change
    // together with the map.
    SDetail836Map rec;
    memset(&rec, ' ', sizeof rec);
    opsdesk::PutField(rec.szDetNo, 8, Fixed("%08lld", static_cast<long long>(nNo)));
    opsdesk::PutField(rec.szPreQorCode, 3, code);
    opsdesk::PutField(rec.szPID, 32, pid);
    opsdesk::PutField(rec.szDetAllSum, 9, Fixed("%09lld", nAll));
    opsdesk::PutField(rec.szMoneyAllSum, 15, Cents15(dAll));
    opsdesk::PutField(rec.szDetSuccSum, 9, Fixed("%09lld", nSucc));
    opsdesk::PutField(rec.szMoneySuccSum, 15, Cents15(dSucc));
    return rec;
}

// A bank's batches of the date (DSF_BTRANS), counted and read.
std::vector<SDetail836Map> BankBatchLines(const std::string& bank, const char* pWorkDate)
{
    CDSF_BTRANS btrans;
    const std::string strCount = "where WORKDATE =" + entity::sqlQuote(pWorkDate) + " and SENDSAPBANK =" +
                                 entity::sqlQuote(bank);
    Trace2(3, kSrc, __LINE__, "countBySendSapBankWorkdate===SQL [%s]", strCount.c_str());
    // The return value is a status, not the number of batches: nonzero throws. The count sent to
    // the bank comes from the rows read below.
    const int nCnt = btrans.countBySendSapBankWorkdate(strCount);
    if (nCnt != 0)
        ThrowQORSException("1601", "batchTrans.countBySendSapBankWorkdate--异常,返回码[%d]", nCnt);
    const int nRet = btrans.startQuery("  SendSapBank=" + entity::sqlQuote(bank) + " and WorkDate=" +
                                       entity::sqlQuote(pWorkDate));
    // 0 means the first row is already loaded, 1 means no row, and anything else ends the command.
    // A bank without batches therefore yields an empty vector and is still sent a message, with a
    // count of 0.
    if (nRet != 0 && nRet != 1)
        ThrowQORSException("1601", "batchTrans.find--失败，返回码[%d]", nRet);
    std::vector<SDetail836Map> lines;
    // The number is taken before the row is added, so three rows become 00000001 to 00000003.
    // fetchNext runs only after the current row has been copied, since it replaces the members
    // read here.
    for (bool more = nRet == 0; more; more = btrans.fetchNext())
        lines.push_back(BatchLine(lines.size() + 1, btrans.m_QORCODE.val(), btrans.m_PID.val(),
                                  btrans.m_DETAILCNT.val(), btrans.m_TOTALMONEY.val(), btrans.m_SUCCDETCNT.val(),
                                  btrans.m_SUCCMONEY.val()));
    btrans.endQuery();
    return lines;
}

// The batch lists of the date sent by a node (DSF_PARTBTRANS_CL); a bank's
// count condition is traced, a participant's not.
std::vector<SDetail836Map> NodeBatchLines(const std::string& node, const char* pWorkDate, bool bTraceCount)
{
    // Works as BankBatchLines does, with the same meaning of 0 and 1, but reads another table
    // whose batch number fills the 32-character field. SendTCBatTotalInfo calls it with bank
    // numbers and with participant numbers.
    CDSF_PARTBTRANS_CL cl;
    const std::string strCount = "where WRKDATE =" + entity::sqlQuote(pWorkDate) + " and SNODENO =" +
                                 entity::sqlQuote(node);
    if (bTraceCount)
        Trace2(3, kSrc, __LINE__, "countBySendSapBankWorkdate===SQL [%s]", strCount.c_str());
    const int nCnt = cl.countBySendSapBankWorkdate(strCount);
    if (nCnt != 0)
        ThrowQORSException("1601", "batchTrans.countBySendSapBankWorkdate--异常,返回码[%d]", nCnt);
    const int nRet = cl.startQuery("  snodeno=" + entity::sqlQuote(node) + " and wrkdate=" +
                                   entity::sqlQuote(pWorkDate));
    if (nRet != 0 && nRet != 1)
        ThrowQORSException("1601", "batchTrans.find--失败，返回码[%d]", nRet);
    std::vector<SDetail836Map> lines;
    for (bool more = nRet == 0; more; more = cl.fetchNext())
        lines.push_back(BatchLine(lines.size() + 1, cl.m_QORCODE.val(), cl.m_BATCHNO.val(), cl.m_TOTALNUM.val(),
                                  cl.m_TOTALAMT.val(), cl.m_SUCCNUM.val(), cl.m_SUCCAMT.val()));
    cl.endQuery();
    return lines;
}

// One recipient's batch totals (836 or 919): the lines read first, so the
// summary counts them; the queue resolved by the caller (empty: refused by
// the send, traced).
template <class M>
void SendBatchLines(vorn2::MQAgent* pMqAgent, const char* type, const char* pWorkDate, const CString& strCentre,
                    const std::string& dst, const CString& strQue, std::vector<SDetail836Map>& lines,
                    const char* closing, const std::string& strCmdKey)
{
    // This stands outside the try below, so a failed reservation leaves the function and the
    // remaining recipients are not served. The same holds for the header and for writing the
    // summary and the lines.
    const entity::ReservedIds ids = opsdesk::CommandIds(strCmdKey, type, dst, strCentre, pWorkDate);
    M m;
    opsdesk::FillHeader(m, type, strCentre, ids.msgId.c_str(), pWorkDate);
    m.m_strDstAddr = dst.c_str();
    m.m_strWorkDate = pWorkDate;
    m.m_strRecvSapBank = dst.c_str();
    m.m_strSeqNo = ids.seqNo.c_str();
    // The body is written in a fixed order: open, summary with the line count, lines, tail.
    // AttachBody comes after the tail and before SendMsg, so the message goes out with a finished
    // file.
    m.OpenMsgBodyFile();
    m.WriteMsgBodySummary(static_cast<int>(lines.size()));
    for (SDetail836Map& rec : lines)
        m.WriteMsgBodyDtl(rec);
    // From here a CQORSException is traced and swallowed, which lets the caller go on to the next
    // recipient. The closing trace is written only when SendMsg has returned without throwing.
    try {
        m.WriteMsgBodyTail();
        opsdesk::AttachBody(m);
        SendMsg(pMqAgent, strQue, &m);
        Trace2(3, kSrc, __LINE__, closing, dst.c_str());
    } catch (const CQORSException& e) {
        Trace2(1, kSrc, __LINE__, "%s", (const char*)e.GetErrInfo());
    }
}

void SendBank836(vorn2::MQAgent* pMqAgent, const char* pWorkDate, const CString& strCentre, const std::string& bank,
                 const std::string& strCmdKey)
{
    // The batches are read before the queue is looked up, so a failed query ends the command even
    // for a bank whose queue cannot be resolved. A failed lookup merely skips this bank.
    std::vector<SDetail836Map> lines = BankBatchLines(bank, pWorkDate);
    CString strQue;
    try {
        GetFileQueName(bank.c_str(), strQue);
    } catch (const CQORSException& e) {
        Trace2(1, kSrc, __LINE__, "%s", (const char*)e.GetErrInfo());
        return;
    }
    SendBatchLines<CQOR836>(pMqAgent, "836", pWorkDate, strCentre, bank, strQue, lines, "SendBatTotalInfo--[%s]--ok",
                            strCmdKey);
}

} // namespace

namespace {

// The banks a totals command reaches, read before any is served; a 916 for
// no bank is a failure, the others only trace.
std::vector<std::string> Banks(const char* pSapBank, const CString& strCentre, bool bNoneFails)
{
    CBNKINFO bank;
    const int nRet = bank.startQuery({"BNKNO"}, BankCondition(pSapBank, strCentre));
    // bNoneFails decides what result 1 means. The 833, 836 and 913 pass false and get an empty
    // list, so their loops do nothing; the 916 and 919 pass true, and result 1 falls through to
    // the throw.
    if (nRet == 1 && !bNoneFails) {
        Trace2(1, kSrc, __LINE__, "--所有行已处理完");
        return {};
    }
    if (nRet != 0)
        ThrowQORSException("1601", "bnkinfo.find--异常,返回码[%d]", nRet);
    std::vector<std::string> banks;
    // Result 0 has already loaded the first row, hence the start with true. The list is complete
    // and the query ended before the first recipient is served, so no bank cursor stays open
    // during the sends.
    for (bool more = true; more; more = bank.fetchNext())
        banks.push_back(bank.m_BNKNO.val());
    bank.endQuery();
    return banks;
}

// How a type traces its sums query: not, before it (833) or after it (916).
enum class SumsTrace { None, Before, After };
// How it traces each sums row: not, by code (913 to a bank) or by code and
// counts (916).
enum class RowTrace { None, Code, Counts };

// What differs between the 833, 913 and 916.
struct NoBatKind {
    // Also compared as text in SendNoBatTo, SendBankNoBat and SendNoBat to pick the message class,
    // the header currency and the no-bank rule. A new kind has to be checked against each of those
    // comparisons.
    const char* type;
    // A trace format with one %s, for the recipient.
    const char* closing;
    // The currency of a code's record, or nullptr when the code gives none.
    const char* (*currency)(const std::string& code, const CString& strParm070);
    // Read only by SendBankNoBat; the senders of the 913 resolve the queue themselves.
    bool bTCQueue;  // GetZtoJTCFileQueName, else GetFileQueName
    // Appended directly to the quoted recipient number, so it must start with a space.
    const char* groupBy;  // the sums condition's tail
    SumsTrace sumsTrace;
    RowTrace rowTrace;
    bool bQueueTrace;  // "发送队列[%s]" before the send
};

// The first test is a prefix: "801" and "809" pass, while "815" must match whole. A code such as
// "811" gives nullptr, and SendNoBatTo then leaves that row out of the records and the totals
// alike.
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

// Whole codes only. "863", which the 916 reports, gives nullptr here, so the same netting rows
// split between the two messages without overlap.
const char* Currency913(const std::string& code, const CString&)
{
    for (const char* c : {"861", "862", "865", "871", "874", "875"})
        if (code == c)
            return "CNY";
    return nullptr;
}

// The condition before it fixes the date and the recipient, so the grouping leaves one row per
// transaction code.
const char* const kGroupBy = " GROUP BY NETWRKDATE, BNKCODE, TRANSCODE";
const NoBatKind k913 = {.type = "913", .closing = "SendTCNoBatTotal--[%s]--ok", .currency = Currency913,
                        .bTCQueue = false, .groupBy = kGroupBy, .sumsTrace = SumsTrace::None,
                        .rowTrace = RowTrace::Code, .bQueueTrace = false};
// Shares type and currency rule with k913, so participants get the same selection of codes as
// banks; only the closing text and the missing row trace differ.
const NoBatKind k913Part = {.type = "913", .closing = "SendTCBANKNoBatTotal--[%s]--ok", .currency = Currency913,
                            .bTCQueue = false, .groupBy = kGroupBy, .sumsTrace = SumsTrace::None,
                            .rowTrace = RowTrace::None, .bQueueTrace = false};
const NoBatKind k833 = {.type = "833", .closing = "SendNoBatTotal--[%s]--ok", .currency = Currency833,
                        .bTCQueue = false, .groupBy = "  GROUP BY NETWRKDATE, BNKCODE, TRANSCODE",
                        .sumsTrace = SumsTrace::Before, .rowTrace = RowTrace::None, .bQueueTrace = true};
const NoBatKind k916 = {.type = "916", .closing = "SendBankNoBatTotal--[%s]--ok", .currency = Currency916,
                        .bTCQueue = true, .groupBy = kGroupBy, .sumsTrace = SumsTrace::After,
                        .rowTrace = RowTrace::Counts, .bQueueTrace = false};

// One recipient's non-batch totals (833, 913, 916) from the netting sums of
// the date in `Sums` (BNETRESDET, or DSF_PARTBNETRESDET for a participant);
// the queue resolved by the caller.
template <class M, class Sums>
void SendNoBatTo(vorn2::MQAgent* pMqAgent, const NoBatKind& k, const char* pWorkDate, const CString& strCentre,
                 const CString& strWorkDate, const std::string& dst, const CString& strQue, const char* sumsFailText,
                 const std::string& strCmdKey)
{
    // Both Sums classes must offer the same query calls and the same code, count and amount
    // members, because the template uses them by name. Three results are possible: rows, no rows
    // (1), or a failure that throws past this function and ends the command.
    Sums sums;
    const std::string strWhere = " NETWRKDATE=" + entity::sqlQuote(pWorkDate) + " and BNKCODE=" +
                                 entity::sqlQuote(dst) + k.groupBy;
    if (k.sumsTrace == SumsTrace::Before)
        Trace2(1, kSrc, __LINE__, ">>>>>>>>>>>SQL [%s]", strWhere.c_str());
    const int nRet = sums.fetchDsfDCValue(strWhere);
    if (k.sumsTrace == SumsTrace::After)
        Trace2(3, kSrc, __LINE__, "SQL>>>>>>>>>>>>[%s]", strWhere.c_str());
    if (nRet != 0 && nRet != 1)
        ThrowQORSException("1601", sumsFailText, nRet);
    M m;
    // Two dates travel in the message: the current work date, and the date whose netting is being
    // reconciled. They differ when totals are sent for an earlier day.
    m.m_strWorkDate = strWorkDate;
    m.m_strVerifyDate = pWorkDate;
    m.m_strCurType = strcmp(k.type, "833") == 0 ? CString(::getSysParm("070").c_str()) : CString("CNY");
    // Totals of the rows that become records, not of all rows returned, so that the header agrees
    // with the details.
    unsigned uCNum = 0, uDNum = 0;
    double dCMoney = 0, dDMoney = 0;
    int nRecords = 0;
    if (nRet == 0) {
        // The query has loaded the first row already, so the body runs before the first
        // fetchDsfNext.
        do {
            if (k.rowTrace == RowTrace::Code)
                Trace2(1, kSrc, __LINE__, "netresdet.strTasCode [%s]", sums.strTasCode.c_str());
            else if (k.rowTrace == RowTrace::Counts)
                Trace2(3, kSrc, __LINE__, "strTransCode[%s] nCCount[%d] nDCount[%d]", sums.strTasCode.c_str(),
                       sums.iCCount, sums.iDCount);
            // The 833 reads its currency anew for each record.
            const char* cur = k.currency(sums.strTasCode, strcmp(k.type, "833") == 0
                                                              ? CString(::getSysParm("070").c_str())
                                                              : CString());
            // In a do-while, continue goes to the condition, so the next row is still fetched. The
            // skipped row uses up no record number and adds nothing to the totals.
            if (cur == nullptr)
                continue;
            auto* rec = new vorn2::SDS833Detail;
            rec->strDetNo.Format("%02d", ++nRecords);
            // Left-aligned in exactly three characters: a shorter code is padded with blanks, a
            // longer one is cut to three.
            rec->strQorCode.Format("%-3.3s", sums.strTasCode.c_str());
            rec->strCurType = cur;
            rec->strCreSubNum.Format("%08d", sums.iCCount);
            rec->strCreSubMoney.Format("%015.0f", sums.dCAmount * 100);
            rec->strDebSubNum.Format("%08d", sums.iDCount);
            rec->strDebSubMoney.Format("%015.0f", sums.dDAmount * 100);
            m.AppendDetail(rec);
            // Amounts are summed unrounded and turned into cents only when formatted below.
            uCNum += static_cast<unsigned>(sums.iCCount);
            uDNum += static_cast<unsigned>(sums.iDCount);
            dCMoney += sums.dCAmount;
            dDMoney += sums.dDAmount;
        } while (sums.fetchDsfNext());
    } else {
        // No rows is not a failure: the message is still sent, with zero counts and amounts, no
        // detail records, flag "C" and a net of fifteen zeros.
        Trace2(1, kSrc, __LINE__, "--所有轧差结果明细已处理完");
    }
    sums.endQuery();
    try {
        // Reserved inside the try, unlike in SendBatchLines, so a CQORSException from the
        // reservation is traced and the next recipient is served. The date passed is the current
        // work date, not the one being reconciled.
        const entity::ReservedIds ids = opsdesk::CommandIds(strCmdKey, k.type, dst, strCentre, strWorkDate);
        opsdesk::FillHeader(m, k.type, strCentre, ids.msgId.c_str(), strWorkDate);
        m.m_strDstAddr = dst.c_str();
        m.m_strRecvSapBank = dst.c_str();
        m.m_strCreditNum.Format("%u", uCNum);
        m.m_strCreditMoney.Format("%.0f", dCMoney * 100);
        m.m_strDebitNum.Format("%u", uDNum);
        m.m_strDebitMoney.Format("%.0f", dDMoney * 100);
        // Flag and net belong together: the net is the larger side minus the smaller, so it is
        // never negative. Credits of 1000.00 against debits of 1500.50 give "D" and
        // "000000000050050"; equal sides give "C" and zeros.
        m.m_strCDFlag = dDMoney > dCMoney ? "D" : "C";
        const double dNet = dDMoney > dCMoney ? dDMoney - dCMoney : dCMoney - dDMoney;
        m.m_strMoney.Format("%015.0f", dNet * 100);
        m.m_strDealTypeNum.Format("%d", nRecords);
        m.m_strPubSeqNo = ids.seqNo.c_str();
        if (k.bQueueTrace)
            Trace2(3, kSrc, __LINE__, "发送队列[%s]", (const char*)strQue);
        SendMsg(pMqAgent, strQue, &m);
        Trace2(3, kSrc, __LINE__, k.closing, dst.c_str());
    } catch (const CQORSException& e) {
        Trace2(1, kSrc, __LINE__, "%s", (const char*)e.GetErrInfo());
    }
}

// One bank's 833 or 916.
void SendBankNoBat(vorn2::MQAgent* pMqAgent, const NoBatKind& k, const char* pWorkDate, const CString& strCentre,
                   const CString& strWorkDate, const std::string& bank, const std::string& strCmdKey)
{
    // The queue is resolved before any sums are read, so a bank whose lookup fails costs no query
    // and is left out alone.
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
    // The message class is a template argument and cannot be taken from k at run time, so the type
    // text picks the instantiation. Any type but "833" goes out as a CQOR916.
    if (strcmp(k.type, "833") == 0)
        SendNoBatTo<vorn2::CQOR833, CBNETRESDET>(pMqAgent, k, pWorkDate, strCentre, strWorkDate, bank, strQue,
                                                 "netret.findDsfDCValue--异常,返回码[%d]", strCmdKey);
    else
        SendNoBatTo<vorn2::CQOR916, CBNETRESDET>(pMqAgent, k, pWorkDate, strCentre, strWorkDate, bank, strQue,
                                                 "netret.findDsfDCValue--异常,返回码[%d]", strCmdKey);
}

void SendNoBat(vorn2::MQAgent* pMqAgent, const NoBatKind& k, const char* pWorkDate, const char* pSapBank,
               const char* refusal, const char* start, const std::string& strCmdKey)
{
    // The netting check comes first, so a refused date causes no further lookup. The centre number
    // must be known before Banks, whose condition for all banks excludes it.
    if (!Netted(pWorkDate, refusal))
        return;
    CString strCentre;
    GetDSFCenterNo(strCentre);
    Trace2(1, kSrc, __LINE__, "%s", start);
    // Read once before the loop, so the banks of one command carry the same work date.
    const CString strWorkDate = ::getWorkDate().c_str();
    for (const std::string& b : Banks(pSapBank, strCentre, strcmp(k.type, "916") == 0))
        SendBankNoBat(pMqAgent, k, pWorkDate, strCentre, strWorkDate, b, strCmdKey);
}

} // namespace

void SendNoBatTotal(vorn2::MQAgent* pMqAgent, char* pWorkDate, char* pSapBank, const std::string& strCmdKey)
{
    SendNoBat(pMqAgent, k833, pWorkDate, pSapBank, "工作日期[%s]批量轧差未成功，不能下发非批量汇总对账",
              "SendNoBatTotalInfo--begin", strCmdKey);
}

void SendBankNoBatTotal(vorn2::MQAgent* pMqAgent, char* pWorkDate, char* pSapBank, const std::string& strCmdKey)
{
    SendNoBat(pMqAgent, k916, pWorkDate, pSapBank, "工作日期[%s]批量轧差未成功，不能下发资金托管行业务汇总对账",
              "开始发送资金结算行汇总对账给银行", strCmdKey);
}

void SendBatTotalInfo(vorn2::MQAgent* pMqAgent, char* pWorkDate, char* pSapBank, const std::string& strCmdKey)
{
    if (!Netted(pWorkDate, "工作日期[%s]批量轧差未成功，不能下发批量汇总对账"))
        return;
    CString strCentre;
    GetDSFCenterNo(strCentre);
    Trace2(3, kSrc, __LINE__, "SendBatTotalInfo--begin");
    for (const std::string& b : Banks(pSapBank, strCentre, false))
        SendBank836(pMqAgent, pWorkDate, strCentre, b, strCmdKey);
}

namespace {

// The special-participant totals reach banks, then the participants in
// effect; one number is a bank or a participant ("1099" for neither).
// Each block is served before the next is queried, so the banks get theirs
// whatever the participants' query finds.
struct TCReach {
    bool bBanks;
    bool bParts;
};

TCReach TCReachOf(const char* pSapBank)
{
    // For fourteen zeros the lookup is skipped by the short circuit, as that value is no agency's
    // number.
    const bool bAll = strcmp(pSapBank, "00000000000000") == 0;
    const bool bBank = bAll || GetAgencyType(pSapBank);
    // All zeros reach both groups, a number GetAgencyType accepts reaches banks only, and another
    // number reaches participants only.
    return {.bBanks = bBank, .bParts = bAll || !bBank};
}

// The participants in effect (their number and file queue) the totals
// reach; none: traced, or "1601" with the result when bNoneFails.
std::vector<std::pair<std::string, std::string>> Participants(const char* pSapBank, bool bNoneFails)
{
    CDSF_PARTINFO part;
    const int nRet = part.startQuery(strcmp(pSapBank, "00000000000000") == 0
                                         ? std::string(" status='00'")
                                         : " partno=" + entity::sqlQuote(pSapBank) + " and status='00'");
    // Same rule as in Banks: result 1 gives an empty list when bNoneFails is false (913) and
    // throws when it is true (919).
    if (nRet == 1 && !bNoneFails) {
        Trace2(1, kSrc, __LINE__, "--所有行已处理完");
        return {};
    }
    if (nRet != 0)
        ThrowQORSException("1601", "bnkinfo.find--异常,返回码[%d]", nRet);
    std::vector<std::pair<std::string, std::string>> parts;
    // The queue name comes with the participant's row, so the callers need no lookup and no try
    // around one, as they do for banks.
    for (bool more = true; more; more = part.fetchNext())
        parts.emplace_back(part.m_PARTNO.val(), part.m_FILEQUENAME.val());
    part.endQuery();
    return parts;
}

} // namespace

void SendTCNoBatTotal(vorn2::MQAgent* pMqAgent, char* pWorkDate, char* pSapBank, const std::string& strCmdKey)
{
    if (!Netted(pWorkDate, "工作日期[%s]批量轧差未成功，不能下发非批量汇总对账"))
        return;
    CString strCentre;
    GetDSFCenterNo(strCentre);
    Trace2(1, kSrc, __LINE__, "开始发送特参非批量汇总对账给银行");
    const TCReach r = TCReachOf(pSapBank);
    const CString strWorkDate = ::getWorkDate().c_str();
    if (r.bBanks) {
        for (const std::string& bank : Banks(pSapBank, strCentre, false)) {
            // Declared inside the loop so each bank starts with an empty queue name. The lookup
            // precedes the sums query here; the 919 reads its batch lines first.
            CString strQue;
            try {
                GetFileQueName(bank.c_str(), strQue);
            } catch (const CQORSException& e) {
                Trace2(1, kSrc, __LINE__, "%s", (const char*)e.GetErrInfo());
                continue;
            }
            SendNoBatTo<vorn2::CQOR913, CBNETRESDET>(pMqAgent, k913, pWorkDate, strCentre, strWorkDate, bank, strQue,
                                                     "netret.findDsfDCValue--异常,返回码[%d]", strCmdKey);
        }
    }
    // Traced before the test, so it appears even when the number given was a bank and no
    // participant is served.
    Trace2(1, kSrc, __LINE__, "开始发送特参非批量汇总对账给特参");
    if (r.bParts) {
        for (const auto& [no, que] : Participants(pSapBank, false))
            SendNoBatTo<vorn2::CQOR913, CDSF_PARTBNETRESDET>(pMqAgent, k913Part, pWorkDate, strCentre, strWorkDate,
                                                             no, que.c_str(), "Partnetret.findDsfDCValue--异常,返回码[%d]",
                                                             strCmdKey);
    }
}

void SendTCBatTotalInfo(vorn2::MQAgent* pMqAgent, char* pWorkDate, char* pSapBank, const std::string& strCmdKey)
{
    if (!Netted(pWorkDate, "工作日期[%s]批量轧差未成功，不能下发特参批量汇总对账"))
        return;
    CString strCentre;
    GetDSFCenterNo(strCentre);
    Trace2(3, kSrc, __LINE__, "开始发送特参批量汇总对账给银行");
    const TCReach r = TCReachOf(pSapBank);
    if (r.bBanks) {
        // With true, finding no bank throws "1601", and the participants below are then not
        // reached. SendTCNoBatTotal passes false and goes on to them.
        for (const std::string& bank : Banks(pSapBank, strCentre, true)) {
            // Read ahead of the queue lookup, so a failed batch query ends the command, while a
            // failed lookup below discards these lines and moves on to the next bank.
            std::vector<SDetail836Map> lines = NodeBatchLines(bank, pWorkDate, true);
            CString strQue;
            try {
                GetZtoJTCFileQueName(bank.c_str(), strQue);
            } catch (const CQORSException& e) {
                Trace2(1, kSrc, __LINE__, "%s", (const char*)e.GetErrInfo());
                continue;
            }
            SendBatchLines<CQOR919>(pMqAgent, "919", pWorkDate, strCentre, bank, strQue, lines,
                                    "SendTCBatTotalInfo--[%s]--ok", strCmdKey);
        }
    }
    Trace2(3, kSrc, __LINE__, "开始发送特参批量汇总对账给特参");
    if (r.bParts) {
        // By now the banks have been served. If no participant is in effect, this throws "1601",
        // and the command reports failure although messages to the banks may already be out.
        for (const auto& [no, que] : Participants(pSapBank, true)) {
            std::vector<SDetail836Map> lines = NodeBatchLines(no, pWorkDate, false);
            SendBatchLines<CQOR919>(pMqAgent, "919", pWorkDate, strCentre, no, que.c_str(), lines,
                                    "SendTCBatTotalInfo--[%s]--ok", strCmdKey);
        }
    }
}
