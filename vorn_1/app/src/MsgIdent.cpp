/*
 * Makes message ids and 32-digit numbers and fills the header of the centre's messages, drawing a
 * new id on each call.
 */
#include "MsgIdent.h"

#include "BaseQOR.h"
#include "SysRefDataSvr.h"

CString NewMsgID()
{
    CString strTime;
    // One call gives both index and time, so the two belong together; index 42 is written as
    // 00042.
    const int nIndex = GetOnlyIndexAt(strTime);
    CString strId;
    strId.Format("Msg%s%05d", static_cast<const char*>(strTime), nIndex);
    return strId;
}

CString SeqNo32(int nSeq)
{
    CString s;
    s.Format("%032d", nSeq);
    return s;
}

void FillCentreHeader(CBaseQOR& msg, const char* szType, const CString& strCentre, const CString& strDst,
                      const CString& strRefId, const CString& strWorkDate, const CString& strSendTime)
{
    msg.m_strQORCode = szType;
    msg.m_cSubSysID = 'S';
    msg.m_strScrAddr = strCentre;
    msg.m_strDstAddr = strDst;
    msg.m_strMsgID = NewMsgID();
    msg.m_strMsgRefID = strRefId;
    msg.m_strWorkDateH = strWorkDate;
    msg.m_strSendTime = strSendTime;
    msg.m_cPriLevel = '5';
}
