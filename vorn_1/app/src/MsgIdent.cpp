#include "MsgIdent.h"

#include "SysRefDataSvr.h"

CString NewMsgID()
{
    CString strTime;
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
