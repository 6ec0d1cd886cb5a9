/*
 * Builds a 209 notice from the centre to one address and sends it with the caller's MQAgent. Each
 * step that fails returns its own negative number, so the result names the step, and exceptions
 * are turned into results as well.
 */
#include "Notice209.h"

#include "CommuNode.h"
#include "Database.h"
#include "MsgIdent.h"
#include "QOR209.h"
#include "SYSPARM.h"
#include "SysRefDataSvr.h"
#include "TransLibPlus.h"
#include "zub.h"

int SendNotice209(const CString& strDestAddr, const CString& strText, char cBankType, MQAgent* pMQAgent,
                  bool bDeliver)
{
    try {
#ifdef QOR_SIMU
        // The simulator tree draws no sequence value for the notice: its
        // number is the rotating index, so -1 never occurs.
        const int nSeq = GetOnlyIndex();
#else
        int nSeq = 0;
        Database db("");
        if (db.getNextSeqno(nSeq) != 0)
            return -1;
#endif
        CSYSPARM parm;
        parm.m_CODE = "010";
        if (parm.findByPK(CSYSPARM::kValue) != zub::eSQLRtnOK)
            return -2;
        // Copied out now, because the second lookup reuses parm and overwrites its value.
        const CString strWorkDate = parm.m_PARMVALUE.asString().c_str();
        CString strTime;
        if (CTransLibPlus::GetCurrentTime(strTime) != 0)
            return -3;
        parm.m_CODE = "000";
        if (parm.findByPK(CSYSPARM::kValue) != zub::eSQLRtnOK)
            return -4;
        const CString strCentre = parm.m_PARMVALUE.asString().c_str();

        CQOR209 msg;
        msg.m_strQORCode = "209";
        msg.m_cSubSysID = 'S';
        msg.m_strScrAddr = strCentre;
        msg.m_strDstAddr = strDestAddr;
        msg.m_strMsgID = NewMsgID();
        msg.m_strWorkDateH = strWorkDate;
        msg.m_strSendTime = strWorkDate + strTime;
        msg.m_cPriLevel = '9';
        msg.m_strSeqNO = SeqNo32(nSeq);
        msg.m_strWorkDate = strWorkDate;
        msg.m_strSendBankCode = strCentre;
        msg.m_strRecvBnkCode = strDestAddr;
        msg.m_strInforType = "0";
        msg.m_strMsg = strText;
        msg.m_strSendNode = strCentre;
        // Without delivery the notice is still built in full, so the lookups can fail as usual and
        // a number is used up.
        if (!bDeliver)
            return 0;

        CCommuNode node;
        // A bank type of '@' has its node set up by InitFt instead of Init.
        if (cBankType == '@')
            node.InitFt(strDestAddr);
        else
            node.Init(strDestAddr);
        node.SendMsgOver(&msg, pMQAgent);
    } catch (const CQORSException&) {
        // -5 stands for the program's own exceptions, -6 for anything else.
        return -5;
    } catch (...) {
        return -6;
    }
    return 0;
}
