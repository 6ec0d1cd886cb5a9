#include "CorpChg.h"

#include <cstring>
#include <string>
#include <vector>

#include "BNKINFO.h"
#include "DSF_GAINCORPCHG.h"
#include "DSF_PAYCORPCHG.h"
#include "OpsText.h"
#include "SqlQuote.h"
#include "vorn2/MQAgent.h"
#include "vorn2/QOR821.h"
#include "vorn2/Trace.h"
#include "vorn2/apppub.h"

using namespace vorn2;

namespace {

const char* const kSrc = "Opsdesk";

// One 821 record; the fee type is the fee item's own.
SDetail821Map Record(size_t nNo, const std::string& chgType, const std::string& corpCode,
                     const std::string& corpName, const std::string& feeCode, const std::string& feeName,
                     const std::string& tips, const std::string& pactBank)
{
    SDetail821Map rec;
    memset(&rec, ' ', sizeof rec);
    char no[16];
    snprintf(no, sizeof no, "%08d", static_cast<int>(nNo));
    opsdesk::PutField(rec.szDetNo, 8, no);
    opsdesk::PutField(rec.szChgType, 1, chgType);
    opsdesk::PutField(rec.szCorpCode, 9, corpCode);
    opsdesk::PutField(rec.szCorpName, 60, corpName);
    opsdesk::PutField(rec.szFeeCode, 5, feeCode);
    opsdesk::PutField(rec.szFeeName, 60, feeName);
    opsdesk::PutField(rec.szFeeType, 1, static_cast<const char*>(GetFeeItemType(feeCode.c_str())));
    opsdesk::PutField(rec.szCusUIDTip, 60, tips);
    opsdesk::PutField(rec.szPactBank, 14, pactBank);
    return rec;
}

// Writes a new body file of the message: the summary with the records'
// count, the records, the tail.
void WriteBody(CQOR821& m, std::vector<SDetail821Map>& records)
{
    m.OpenMsgBodyFile();
    m.WriteMsgBodySummary(static_cast<unsigned>(records.size()));
    for (SDetail821Map& rec : records)
        m.WriteMsgBodyDtl(rec);
    m.WriteMsgBodyTail();
}

void StartNotice(CQOR821& m, const char* pWorkDate, CString& strCentre)
{
    m.m_strWorkDate = pWorkDate;
    GetDSFCenterNo(strCentre);
    opsdesk::FillHeader(m, "821", strCentre, opsdesk::NewMsgID(), pWorkDate);
}

} // namespace

void SendCorpChgInfo(vorn2::MQAgent* pMqAgent, char* pWorkDate, char* pSapBank)
{
    SendQor821Gain(pMqAgent, pWorkDate, pSapBank);
    SendQor821Pay(pMqAgent, pWorkDate, pSapBank);
    Trace2(3, kSrc, __LINE__, "SendCorpChgInfo--ok");
}

void SendQor821Gain(vorn2::MQAgent* pMqAgent, char* pWorkDate, char* pSapBank)
{
    CQOR821 m;
    CString strCentre;
    StartNotice(m, pWorkDate, strCentre);
    GenMsgSeqNo(strCentre, pWorkDate, m.m_strCenterSEQ);

    const std::string date = entity::sqlQuote(pWorkDate);
    CDSF_GAINCORPCHG chg;
    const int nCnt = chg.getCntByWorkDate("where WORKDATE =" + date);
    if (nCnt != 0)
        ThrowQORSException("1601", "gainCorpChg.getCntByWorkDate--异常,返回码[%d]", nCnt);
    std::vector<SDetail821Map> records;
    const int nRet = chg.startQuery(" WorkDate=" + date);
    if (nRet != 0 && nRet != 1)
        ThrowQORSException("1601", "gainCorpChg.find--异常,返回码[%d]", nRet);
    for (bool more = nRet == 0; more; more = chg.fetchNext())
        records.push_back(Record(records.size() + 1, chg.m_CHGTYPE.val(), chg.m_CORPCODE.val(), chg.m_CORPNAME.val(),
                                 chg.m_FEECODE.val(), chg.m_FEENAME.val(), chg.m_CUIDTIPS.val(),
                                 chg.m_PACTRECVBANK.val()));
    chg.endQuery();
    WriteBody(m, records);
    opsdesk::AttachBody(m);
    opsdesk::SendToRecipients(pMqAgent, m, pSapBank, strCentre,
                              opsdesk::Recipients{.bParts = false, .bCheckBankType = true,
                                                  .okTrace = "SendQor821Gain--ok"});
}

void SendQor821Pay(vorn2::MQAgent* pMqAgent, char* pWorkDate, char* pSapBank)
{
    CQOR821 m;
    CString strCentre;
    StartNotice(m, pWorkDate, strCentre);

    auto oneBank = [&](const std::string& bank) {
        CDSF_PAYCORPCHG chg;
        const int nCnt = chg.countBySapBank("WHERE WORKDATE =" + entity::sqlQuote(pWorkDate) +
                                            " AND CORPSAPBANK=" + entity::sqlQuote(bank));
        if (nCnt != 0)
            ThrowQORSException("1601", "payCorpChg.countBySapBank--异常,返回码[%d]", nCnt);
        m.m_strDstAddr = bank.c_str();
        GenMsgSeqNo(strCentre, pWorkDate, m.m_strCenterSEQ);
        SendBank821Pay(pMqAgent, m, bank.c_str(), pWorkDate, static_cast<uint32_t>(chg.tranCnt));
    };
    if (!opsdesk::AllRecipients(pSapBank)) {
        oneBank(pSapBank);
    } else {
        CBNKINFO bank;
        const int nRet = bank.startQuery({"BNKNO"}, " JOINDSFSYS='1' and BNKSTATUS='00' and bnkno!=" +
                                         entity::sqlQuote(static_cast<const char*>(strCentre)));
        if (nRet != 0 && nRet != 1)
            ThrowQORSException("1601", "bnkinfo.find--异常,返回码[%d]", nRet);
        std::vector<std::string> banks;
        for (bool more = nRet == 0; more; more = bank.fetchNext())
            banks.push_back(bank.m_BNKNO.val());
        bank.endQuery();
        for (const std::string& b : banks)
            oneBank(b);
    }
    Trace2(3, kSrc, __LINE__, "SendQor821Pay--ok");
}

void SendBank821Pay(vorn2::MQAgent* pMqAgent, CQOR821& m, const char* pBank, char* pWorkDate, uint32_t uNum)
{
    CDSF_PAYCORPCHG chg;
    const int nRet = chg.startQuery(" workdate=" + entity::sqlQuote(pWorkDate) +
                                    " and corpsapbank=" + entity::sqlQuote(pBank));
    if (nRet != 0 && nRet != 1)
        ThrowQORSException("1601", "payCorpChg.find--异常,返回码[%d]", nRet);
    std::vector<SDetail821Map> records;
    for (bool more = nRet == 0; more; more = chg.fetchNext())
        records.push_back(Record(records.size() + 1, chg.m_CHGTYPE.val(), chg.m_CORPCODE.val(), chg.m_CORPNAME.val(),
                                 chg.m_FEECODE.val(), chg.m_FEENAME.val(), "", ""));
    chg.endQuery();
    // The summary counts the records written, whatever the count said.
    (void)uNum;
    WriteBody(m, records);
    try {
        CString strQue;
        GetFileQueName(pBank, strQue);
        m.SetBodyFilePath(m.m_strMsgBodyFilePath);
        m.SetFileFlag(1);
        SendMsg(pMqAgent, strQue, &m);
    } catch (const CQORSException& e) {
        Trace2(1, kSrc, __LINE__, "%s", (const char*)e.GetErrInfo());
        return;
    }
    Trace2(3, kSrc, __LINE__, "SendBank821Pay--ok");
}
