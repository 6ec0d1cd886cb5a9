/*
 * Writes fixed-width fields, makes message identifiers and headers, and sends one finished message
 * to one recipient or many. The caller fills header and body first; SendToRecipients then reuses
 * that same message object and sets a new destination before each send, so identifier, serial
 * number and body file are shared. Banks are walked before participants, and each send has its own
 * handler.
 */
#include "OpsText.h"

#include <cstring>
#include <string>

#include "BNKINFO.h"
#include "DSF_PARTINFO.h"
#include "GbkText.h"
#include "vorn2/MQAgent.h"
#include "vorn2/Trace.h"
#include "vorn2/EnvPath.h"
#include "vorn2/StrUtil.h"
#include "vorn2/apppub.h"

namespace opsdesk {

void PutField(char* dst, int width, const std::string& v)
{
    // With width 5, three double-byte characters (6 bytes) are cut to 4 bytes, and the fifth stays
    // as the caller left it. No terminator is written.
    const int n = GbkCutLength(v.data(), static_cast<int>(v.size()), width);
    memcpy(dst, v.data(), static_cast<size_t>(n));
}

CString NewMsgID()
{
    CString id;
    id.Format("Msg%s%05d", (const char*)vorn2::GetTime("YYMMDDHHMMSS"), vorn2::GetOnlyIndex());
    return id;
}

std::string CommandKey(const CDSF_HANDWORK& row)
{
    // The polling program's CommandEnded compares a stored key with one built here, so changing
    // the form would make reservations of pending commands look ended.
    return kCommandKeyPrefix + std::to_string(row.m_SEQNO.val()) + "|" +
           entity::workFingerprint({row.m_CMDCODE.val(), row.m_CMDPARAM.val()});
}

entity::ReservedIds CommandIds(const std::string& strCmdKey, const char* type, const std::string& dst,
                               const CString& strCentre, const CString& strSeqDate)
{
    return vorn2::ReserveMsgIds(strCmdKey, std::string(type) + "|" + dst, strCentre, strSeqDate, "Opsdesk");
}

void FillHeader(vorn2::CBaseQOR& m, const char* type, const CString& strCentre, const CString& strMsgID,
                const CString& strWorkDate)
{
    m.m_strQORCode = type;
    m.m_cSubSysID = 'S';
    m.m_strScrAddr = strCentre;
    m.m_strMsgID = strMsgID;
    m.m_strWorkDateH = strWorkDate;
    m.m_cPriLevel = '9';
    vorn2::GetCurrentTime(m.m_strSendTime);
}

using namespace vorn2;

bool AllRecipients(const char* pSapBank)
{
    // A run of 12 zeros differs at its terminator, so it is taken as one bank's number, not as
    // all.
    return pSapBank == nullptr || strncmp(pSapBank, "00000000000000", 14) == 0;
}

namespace {

const char* const kSrc = "Opsdesk";

void SendOne(vorn2::MQAgent* pMqAgent, vorn2::CBaseQOR& m, const CString& strDst, bool bTC)
{
    m.m_strDstAddr = strDst;
    CString strQue;
    if (bTC)
        GetTCFileQueName(strDst, strQue);
    else
        GetFileQueName(strDst, strQue);
    SendMsg(pMqAgent, strQue, &m);
}

} // namespace

void SendToRecipients(vorn2::MQAgent* pMqAgent, vorn2::CBaseQOR& m, const char* pSapBank, const CString& strCentre,
                      const Recipients& r)
{
    if (!AllRecipients(pSapBank)) {
        try {
            CString strDst = pSapBank;
            // The type lookup sits inside the try: when it refuses, nothing is sent and the
            // refusal is traced. The walk over all banks checks no type, whatever this flag says.
            if (r.bCheckBankType) {
                int nType = 0;
                GetBankType(strDst, nType);
                if (nType == 1)
                    strDst = strCentre;
            }
            SendOne(pMqAgent, m, strDst, false);
            Trace2(3, kSrc, __LINE__, "%s", r.okTrace);
        } catch (const CQORSException& e) {
            Trace2(1, kSrc, __LINE__, "%s", (const char*)e.GetErrInfo());
        }
        return;
    }
    CBNKINFO bank;
    const int nBank = bank.startQuery({"BNKNO"}, " JOINDSFSYS='1' and BNKSTATUS='00' and zipcode='0'");
    if (nBank != 0 && nBank != 1)
        ThrowQORSException("1601", "bnkinfo.find--异常,返回码[%d]", nBank);
    for (bool more = nBank == 0; more; more = bank.fetchNext()) {
        try {
            SendOne(pMqAgent, m, bank.m_BNKNO.val().c_str(), false);
        } catch (const CQORSException& e) {
            Trace2(1, kSrc, __LINE__, "%s", (const char*)e.GetErrInfo());
        }
    }
    bank.endQuery();
    if (r.bParts) {
        Trace2(3, kSrc, __LINE__, "SendAllFeeItems to partinfo--ok");
        CDSF_PARTINFO part;
        const int nPart = part.startQuery("status='00'");
        // The banks have been walked by now, so a refusal here fails the command after their
        // messages were sent.
        if (nPart != 0 && nPart != 1)
            ThrowQORSException("1601", "tb_partinfo.find--异常,返回码[%d]", nPart);
        for (bool more = nPart == 0; more; more = part.fetchNext()) {
            try {
                SendOne(pMqAgent, m, part.m_PARTNO.val().c_str(), true);
            } catch (const CQORSException& e) {
                Trace2(1, kSrc, __LINE__, "%s", (const char*)e.GetErrInfo());
            }
        }
        part.endQuery();
    }
    // Reached even when some recipients were refused: it marks the end of the walk, not delivery
    // to each.
    Trace2(3, kSrc, __LINE__, "%s", r.okTrace);
}

} // namespace opsdesk
