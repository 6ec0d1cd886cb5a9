/*
 * Builds the 824 and 820 fee-item lists and hands each to the shared sender. Both follow the same
 * road: a count query as a first check, the listing read whole into memory as blank-padded
 * records, then header, summary, details and tail written to a body file, which is attached before
 * sending starts. A count or listing that reports an error throws before the message is begun, so
 * nothing goes out. A listing result of 1 means no rows, and the message is still sent with a
 * count of 0.
 */
#include "FeeItems.h"

#include <cstring>
#include <string>
#include <vector>

#include "BNKINFO.h"
#include "DSF_ALLFEEITEMS.h"
#include "DSF_CORPBINFO.h"
#include "DSF_CORPFEE.h"
#include "DSF_PARTINFO.h"
#include "FileSystem.h"
#include "OpsText.h"
#include "vorn2/MQAgent.h"
#include "vorn2/QOR821.h"
#include "vorn2/Trace.h"
#include "vorn2/apppub.h"

using namespace vorn2;

namespace {

const char* const kSrc = "Opsdesk";

// Fills the list's header and body items; the records are already read, so
// the detail count is theirs.
template <class M>
void StartList(M& m, const char* type, const char* pWorkDate, size_t nRecords, CString& strCentre)
{
    m.m_strWorkDate = pWorkDate;
    GetDSFCenterNo(strCentre);
    // The serial number is drawn for the centre's number, so the centre must be fetched first. The
    // caller needs strCentre again for the sending.
    GenMsgSeqNo(strCentre, pWorkDate, m.m_strSeqNo);
    m.m_strDetailNum.Format("%u", static_cast<unsigned>(nRecords));
    opsdesk::FillHeader(m, type, strCentre, opsdesk::NewMsgID(), pWorkDate);
    m.OpenMsgBodyFile();
    m.WriteMsgBodySummary();
}

} // namespace

void SendAllFeeItems(vorn2::MQAgent* pMqAgent, char* pWorkDate, char* pSapBank)
{
    CDSF_ALLFEEITEMS items;
    // nCnt is a return code, not a number of rows: anything but 0 refuses the command.
    const int nCnt = items.getCnt("WHERE 1=1");
    if (nCnt != 0)
        ThrowQORSException("1601", "allfeeitems.getCnt--异常,返回码[%d]", nCnt);
    // The records are read before the summary, so its count is theirs.
    std::vector<SDetail824Map> records;
    const int nRet = items.startQuery(" 1=1");
    if (nRet != 0 && nRet != 1)
        ThrowQORSException("1601", "allfeeitems.find--异常,返回码[%d]", nRet);
    for (bool more = nRet == 0; more; more = items.fetchNext()) {
        SDetail824Map rec;
        // PutField writes no padding, so the blanks laid here are what fills the rest of each
        // field.
        memset(&rec, ' ', sizeof rec);
        char no[16];
        // The record is not yet in the vector, hence the + 1: with none stored the number is
        // 00000001, with 41 stored it is 00000042.
        snprintf(no, sizeof no, "%08d", static_cast<int>(records.size() + 1));
        opsdesk::PutField(rec.szDetNo, 8, no);
        opsdesk::PutField(rec.szFeeCode, 5, items.m_FEECODE.val());
        opsdesk::PutField(rec.szFeeName, 60, items.m_FEENAME.val());
        opsdesk::PutField(rec.szFeeType, 1, items.m_FEETYPE.val());
        opsdesk::PutField(rec.szRemark, 128, items.m_REMARK.val());
        records.push_back(rec);
    }
    items.endQuery();

    CQOR824 m;
    CString strCentre;
    StartList(m, "824", pWorkDate, records.size(), strCentre);
    for (SDetail824Map& rec : records)
        m.WriteMsgBodyDtl(rec);
    if (!records.empty())
        Trace2(1, kSrc, __LINE__, "写文件尾");
    m.WriteMsgBodyTail();
    opsdesk::AttachBody(m);
    opsdesk::SendToRecipients(pMqAgent, m, pSapBank, strCentre,
                     opsdesk::Recipients{.bParts = true, .bCheckBankType = false, .okTrace = "SendAllFeeItems--ok"});
}

void SendAllCorpFeeItems(vorn2::MQAgent* pMqAgent, char* pWorkDate, char* pSapBank)
{
    CDSF_CORPFEE fees;
    // The condition stands here with WHERE and below without it; keep the two alike, so that the
    // check covers the rows listed. In SQL a null feetype or feecode fails the comparison, so such
    // rows are left out too.
    const int nCnt =
        fees.getCnt("WHERE  feetype != '2' and feecode != '98001' and feecode != '99001' and status = '00'");
    if (nCnt != 0)
        ThrowQORSException("1601", "allcorpfeeitems.getCnt--异常,返回码[%d]", nCnt);
    std::vector<SDetail820Map> records;
    const int nRet =
        fees.startQuery(" feetype != '2' and feecode != '98001' and feecode != '99001' and status = '00'");
    if (nRet != 0 && nRet != 1)
        ThrowQORSException("1601", "allcorpfeeitems.find--异常,返回码[%d]", nRet);
    if (nRet == 1)
        Trace2(1, kSrc, __LINE__, "所有代收和集团企业费项明细已添加完");
    for (bool more = nRet == 0; more; more = fees.fetchNext()) {
        CDSF_CORPBINFO corp;
        corp.setPrimaryKey(fees.m_CORPCODE.val());
        const int nCorp = corp.findByPK();
        // Result 1, no such corporation, is no error: the fee item stays in the list with a blank
        // name. Other codes close the open fee query before throwing.
        if (nCorp != 0 && nCorp != 1) {
            fees.endQuery();
            ThrowQORSException("1601", "tb_corpbinfo.findByPK--错误,错误码[%d]", nCorp);
        }
        SDetail820Map rec;
        memset(&rec, ' ', sizeof rec);
        char no[16];
        snprintf(no, sizeof no, "%08d", static_cast<int>(records.size() + 1));
        opsdesk::PutField(rec.szDetNo, 8, no);
        opsdesk::PutField(rec.szCorpCode, 9, fees.m_CORPCODE.val());
        opsdesk::PutField(rec.szCorpName, 60, nCorp == 0 ? corp.m_CORPNAME.val() : std::string());
        opsdesk::PutField(rec.szFeeCode, 5, fees.m_FEECODE.val());
        opsdesk::PutField(rec.szFeeType, 1, fees.m_FEETYPE.val());
        opsdesk::PutField(rec.szCusUIDTip, 60, fees.m_CUIDTIPS.val());
        opsdesk::PutField(rec.szPactBank, 14, fees.m_PACTRECVBANK.val());
        records.push_back(rec);
    }
    fees.endQuery();

    CQOR820 m;
    CString strCentre;
    StartList(m, "820", pWorkDate, records.size(), strCentre);
    for (SDetail820Map& rec : records)
        m.WriteMsgBodyDtl(rec);
    m.WriteMsgBodyTail();
    opsdesk::AttachBody(m);
    opsdesk::SendToRecipients(pMqAgent, m, pSapBank, strCentre,
                     opsdesk::Recipients{.bParts = false, .bCheckBankType = true, .okTrace = "Sendallcorpfeeitems--ok"});
}
