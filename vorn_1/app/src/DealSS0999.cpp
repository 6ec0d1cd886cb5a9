// The general receipt handler (999): a bank's receipt for a bill image (206,
// BILLIMAGEINFO) or a free-format message (209, FREEINFO) settles that row,
// then the receipt is forwarded to the bank that sent the answered message,
// unless it is addressed to the centre. A refused receipt is only logged:
// nothing changes, nothing is forwarded, nobody is answered.
//
// Only the receiver of the answered message may settle it: a row whose
// receiver (BILLIMAGEINFO.RNODENO, FREEINFO.RBNKNO) is not the receipt's
// header source counts as not found.
//
// The settlement's commit opens the receiver's handling (Outbox.h): a kill
// before the forward is out is finished by the next receiver (Resume).
#include "BILLIMAGEINFO.h"
#include "DbConn.h"
#include "DealRegistry.h"
#include "FREEINFO.h"
#include "Outbox.h"
#include "QOR999.h"
#include "ServiceDeal.h"
#include "ServiceHandlers.h"
#include "SqlUpdate.h"
#include "Trace.h"
#include "zub.h"

namespace {


zub::db::Connection* Conn() { return &entity::dbConn(); }

// The return code of a bank: "0000", or four characters beginning with '8';
// "8399" only with a remark.
void CheckReturnCode(const CQOR999& m)
{
    if (m.m_strRstCode.GetLength() != 4)
        throw CTranExcpPlus("1099", "返回码不是4位", ERR_B_I__VFY);
    if (m.m_strRstCode[0] != '8' && m.m_strRstCode != "0000")
        throw CTranExcpPlus("1099", "返回码非银行类返回码", ERR_B_I__VFY);
    if (m.m_strRstCode == "8399" && m.m_strMsg.IsEmpty())
        throw CTranExcpPlus("1099", "返回码为其它时附言必填", ERR_B_I__VFY);
}

class CDeal0999 : public CServiceDeal {
public:
    CDeal0999(const DealHandler& handler, const char* szMsg, MQAgent* pMQAgent)
        : CServiceDeal(handler, szMsg, pMQAgent, {})
    {
    }

private:
    void Process() override
    {
        CQOR999& m = *Parse<CQOR999>();
        CString strCentre;
        m_lib.GetCentCode(strCentre, ERR_I);
        const bool bToCentre = m.m_strRecvBankCode == strCentre;
        m_lib.ChkWorkDate(m.m_strWorkDate);
        m_lib.ChkAccptBnkNo(m.m_strRecvBankCode, 1);
        m_lib.ChkDstBnkNo(m.m_strRecvBankCode, m.m_strDstAddr);
        m_lib.ChkAccptPriv(m.m_strRecvBankCode, m.m_strQORCode);
        CheckReturnCode(m);
        if (m.m_strSrcQORCode == "206")
            SettleBillImage(m);
        else if (m.m_strSrcQORCode == "209")
            SettleFreeInfo(m);
        if (!bToCentre)
            m_lib.ForwdMsg(&m, 0, m_pMQAgent);
    }

    // The row is settled: only the forward is left.
    void Resume() override
    {
        CQOR999& m = *Parse<CQOR999>();
        CString strCentre;
        m_lib.GetCentCode(strCentre, ERR_I);
        if (m.m_strRecvBankCode != strCentre)
            ResumeSend(m.m_strOldSeqNO, [this, &m] { m_lib.ForwdMsg(&m, 0, m_pMQAgent); });
    }

    void SettleBillImage(CQOR999& m)
    {
        CBILLIMAGEINFO row;
        row.setPrimaryKey(static_cast<const char*>(m.m_strSrcSubDate), static_cast<const char*>(m.m_strRecvBankCode),
                          static_cast<const char*>(m.m_strOldSeqNO));
        const int nFound = row.findByPK();
        if (nFound != zub::eSQLRtnOK && nFound != zub::eSQLRtnNotFound) {
            CString strText;
            strText.Format("%s[sqlcode = %d]", "从票据影像查询失败", nFound);
            throw CDBExcpPlus(ERR_DB_BILLIMAGE_QUE, "1601", strText, ERR_FATAL);
        }
        if (nFound == zub::eSQLRtnNotFound || row.m_RNODENO.asString() != static_cast<const char*>(m.m_strScrAddr)) {
            Trace2(9, __FILE__, __LINE__, "[date=%s][bnk=%s][seq=%s]", static_cast<const char*>(m.m_strSrcSubDate),
                   static_cast<const char*>(m.m_strRecvBankCode), static_cast<const char*>(m.m_strOldSeqNO));
            throw CTranExcpPlus(ERR_BILLIMAGE_NOT_FOUND, ERR_B_I__VFY);
        }
        if (m.m_strRstCode == "0000") {
            row.m_PROCSTATE = "00";
            row.m_ERRCODE = "";
            row.m_ERRDESC = "";
        } else {
            row.m_PROCSTATE = "11";
            row.m_ERRCODE = static_cast<const char*>(m.m_strRstCode);
            row.m_ERRDESC = static_cast<const char*>(m.m_strMsg);
        }
        row.m_REVEQ = static_cast<const char*>(m.m_strOldSeqNO);
        const int nUpdated = row.updateByPK();
        if (nUpdated != zub::eSQLRtnOK) {
            Conn()->rollback();
            CString strText;
            strText.Format("%s[sqlcode = %d]", "更新票据影像失败", nUpdated);
            throw CDBExcpPlus(ERR_DB_BILLIMAGE_UPD, "1601", strText, ERR_FATAL);
        }
        outbox::CommitOpening();
    }

    void SettleFreeInfo(CQOR999& m)
    {
        CFREEINFO row;
        SqlUpdate upd(row, "FREEINFO");
        upd.Set("RECVFLAG", "1")
            .Where("SNDDATE", m.m_strSrcSubDate)
            .Where("SNDBNKNO", m.m_strRecvBankCode)
            .Where("SEQNO", m.m_strOldSeqNO)
            .Where("RBNKNO", m.m_strScrAddr);
        const int nResult = upd.Exec();
        const int nChanged = upd.Changed();
        if (nResult != 0) {
            // The receipt still travels on; only the row stays as it was.
            Conn()->rollback();
            m_lib.WriteLog(ERR_DB_FREEINFO_UPD, LOGTYP_ERR, nResult);
            return;
        }
        if (nChanged == 0) {
            Trace2(9, __FILE__, __LINE__, "[date=%s][bnk=%s][seq=%s]\n", static_cast<const char*>(m.m_strSrcSubDate),
                   static_cast<const char*>(m.m_strRecvBankCode), static_cast<const char*>(m.m_strOldSeqNO));
            throw CTranExcpPlus(ERR_FREEINFO_NOT_FOUND, ERR_B_I__VFY);
        }
        outbox::CommitOpening();
    }
};

} // namespace

DEAL_HANDLER(0999, CDeal0999, kReactLogOnly);
DEAL_RESUMER(0999, CDeal0999);
