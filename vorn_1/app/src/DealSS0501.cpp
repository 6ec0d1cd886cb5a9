// The login handler (501): the bank's password checked against BNKINFO,
// its login state set to "00" (and a new password kept), committed, and the
// bank answered with a 502 whatever the outcome, except for the two
// database-connection failures. The commit of a change opens the receiver's
// handling (Outbox.h): a kill before the answer is out leaves the bank as
// the login left it, and the next receiver answers it (Resume).
//
// PASSWD holds the salted digest of the password (PasswordDigest.h): the
// login compares by digest and stores a new password as a digest. A value
// without the digest's tag (kept by hand outside the system) is compared as
// text once and rewritten as a digest by that successful login.
#include "BNKINFO.h"
#include "DbConn.h"
#include "DealRegistry.h"
#include "MsgIdent.h"
#include "Outbox.h"
#include "PasswordDigest.h"
#include "QOR501.h"
#include "QOR502.h"
#include "ServiceDeal.h"
#include "ServiceHandlers.h"
#include "apppub.h"

#include <string>

namespace {

std::string Str(const CString& s) { return static_cast<const char*>(s); }

std::string Digest(const CString& strPassword)
{
    std::string strDigest;
    if (!MakePasswordDigest(Str(strPassword), strDigest))
        throw CDBExcpPlus(-1, ERR_DB_BNKINFO_UPD, ERR_B_UNKNOWN);
    return strDigest;
}

} // namespace

void ModifyGloginStat(CQOR501* pMsg, CTransLibPlus& lib)
{
    CBNKINFO bank;
    bank.m_BNKNO = Str(pMsg->m_strSenderCode);
    const int nRead = bank.findByPK({"BNKSTATUS", "PASSWD", "LOGINSTATUS"});
    if (nRead == zub::eSQLRtnNotFound)
        throw CTranExcpPlus(ERR_INIT_BNK_NOT_EXIST, ERR_B_I__VFY);
    if (nRead != zub::eSQLRtnOK)
        throw CDBExcpPlus(nRead, ERR_DB_BNKINFO_INIT, ERR_B_UNKNOWN);
    if (bank.m_BNKSTATUS.asString() != "00")
        throw CTranExcpPlus(ERR_INIT_BNK_INVL, ERR_B_I__VFY);
    const PasswordCheck check = CheckPassword(bank.m_PASSWD.asString(), Str(pMsg->m_strPWD));
    if (check == PWD_MISMATCH)
        throw CTranExcpPlus(ERR_MATCH_PWD, ERR_B_I__VFY);
    if (bank.m_LOGINSTATUS.asString() == "02")
        throw CTranExcpPlus(ERR_LOGOFF_FORCED, ERR_B_I__VFY);
    bool bPassword = false;
    if (!pMsg->m_strNewPWD.IsEmpty()) {
        bank.m_PASSWD = Digest(pMsg->m_strNewPWD);
        bPassword = true;
    } else if (check == PWD_MATCH_CLEAR) {
        bank.m_PASSWD = Digest(pMsg->m_strPWD);
        bPassword = true;
    }
    if (!bPassword && bank.m_LOGINSTATUS.asString() == "00")
        return;
    bank.m_LOGINSTATUS = "00";
    const int nWrite = bank.updateByPK({"PASSWD", "LOGINSTATUS"});
    if (nWrite != zub::eSQLRtnOK)
        throw CDBExcpPlus(nWrite, ERR_DB_BNKINFO_UPD, ERR_B_UNKNOWN);
    outbox::CommitOpening();
}

bool LoginFailureAnswered(const CCommonExcp& e)
{
    return e.getidx() != ERR_DB_CONNECT && e.getidx() != ERR_DB_GETCONF;
}

void SendQOR502(QORSMSGIDX result, const CQOR501* pMsg, CTransLibPlus& lib, MQAgent* pMQAgent)
{
    CString strNetNo, strLastWorkDate;
    try {
        lib.GetNetNo(strNetNo);
        lib.GetLastWorkDate(strLastWorkDate);
    } catch (const CCommonExcp& e) {
        lib.WriteLog(e.getidx(), LOGTYP_ERR);
        return;
    }
    CString strCentre, strTime;
    if (!CentreAndTime(lib, strCentre, strTime))
        return;
    CQOR502 answer;
    FillCentreHeader(answer, "502", strCentre, pMsg->m_strScrAddr, pMsg->m_strMsgID, pMsg->m_strSubDate,
                     pMsg->m_strSubDate + strTime);
    answer.m_strWorkDateB = pMsg->m_strSubDate;
    answer.m_strRecvBnkCode = pMsg->m_strSenderCode;
    answer.m_strRstCode.Format("%04d", ErrTbl::getid(result));
    answer.m_strLastWorkDate = strLastWorkDate;
    answer.m_strNetNo = strNetNo;
    lib.SendMsg(&answer, 1, pMQAgent);
}

namespace {

class CDeal0501 : public CServiceDeal {
public:
    CDeal0501(const DealHandler& handler, const char* szMsg, MQAgent* pMQAgent)
        : CServiceDeal(handler, szMsg, pMQAgent, {})
    {
    }

private:
    void Process() override
    {
        m_pMsg = Parse<CQOR501>();
        CQOR501& m = *m_pMsg;
        m_lib.SetSrcSeqNo(m.m_strSeqNo);
        m_lib.ChkWorkDate(m.m_strSubDate);
        qor1_ChkSysStat();
        m_lib.ChkSrcBnkNo(m.m_strSenderCode, m.m_strScrAddr);
        ModifyGloginStat(&m, m_lib);
        SendQOR502(ERR_TRANS_SUCC, &m, m_lib, m_pMQAgent);
    }

    // The login is committed: only its answer is left.
    void Resume() override
    {
        m_pMsg = Parse<CQOR501>();
        m_lib.SetSrcSeqNo(m_pMsg->m_strSeqNo);
        ResumeSend(m_pMsg->m_strSenderCode,
                   [this] { SendQOR502(ERR_TRANS_SUCC, m_pMsg, m_lib, m_pMQAgent); });
    }

    // Every failure is answered with its code, but a lost database
    // connection or configuration.
    void Answer(const CCommonExcp& e) override
    {
        if (m_pMsg == nullptr || !LoginFailureAnswered(e))
            return;
        Safely([&] { SendQOR502(e.getidx(), m_pMsg, m_lib, m_pMQAgent); });
    }

    CQOR501* m_pMsg = nullptr;
};

} // namespace

DEAL_HANDLER(0501, CDeal0501, kReactAlwaysAnswerRollback);
DEAL_RESUMER(0501, CDeal0501);
