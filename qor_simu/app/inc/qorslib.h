// CQorsLib: checks and small services of the simulator tree (no counterpart
// in the other trees; no code of the system calls it).
//
// The checks throw a CTranException with the four-digit code of the
// refusal and a text of their own:
//   check_wrkdate     "1002" "工作日期[message date]非当前工作日[work date]"
//                     unless the first eight bytes agree (traced at level 9);
//   check_bank        "1201" "行号[%s]不存在" for any lookup result but 0 (a
//                     failed lookup included; the fields stay as they were),
//                     else the bank's BNKTYPE, QUENAME and FILEQUENQME are
//                     copied into the sending side's fields (cFlag '1') or
//                     the receiving side's, then "1202" "行号[%s]未生效"
//                     (BNKSTATUS not "00"), "1203" "行号[%s]未登录"
//                     (LOGINSTATUS not "00");
//   check_bprivilege  "1217" (cFlag '1') or "1218"
//                     "行号[%s]不能进行[%s]业务" unless the BNKTRANS row is read
//                     and its AVAILTAG is "0".
// Lookups use the process's database connection; nothing commits.
// Send999 builds a general receipt 999 and puts it on strQueName through a
// node of its own; a CCommuException is traced at level 5 and swallowed,
// anything else reaches the caller.
#pragma once

#include "cstring.h"

class CQorsLib {
public:
    CQorsLib();
    ~CQorsLib();

    void check_wrkdate(CString& strWrkDate, CString& strWrkDateB);
    void check_bank(CString& strBankno, char cFlag);
    void check_bprivilege(CString& strBankno, CString& strTranscode, char cFlag);
    // YYYYMMDD and HHMMSS of the local clock, each read once.
    void GetCurrentDate(CString& strDate);
    void GetCurrentTime(CString& strTime);
    // Pads a shorter string to nTotalLength with leading "0"s / trailing
    // blanks; a string that long or longer stays as it is.
    void leftZero(CString& strSeqNo, int nTotalLength);
    void rightSpace(CString& strSeqNo, int nTotalLength);
    void Send999(const CString& strWorkDate, const CString& strOldSeqNO, const CString& strOldTranQORCode,
                 const CString& strSrcSubDate, const CString& strOldMsgId, const CString& strSendBankCode,
                 const CString& strRecvBankCode, const CString& strQueName, const CString& strRetCode,
                 const CString& strRetMsg);

    CString getSendQuename() { return m_strSendQuename; }
    CString getSendFQuename() { return m_strSendFQuename; }
    CString getRecvQuename() { return m_strRecvQuename; }
    CString getRecvFQuename() { return m_strRecvFQuename; }

private:
    CString m_strSendBanktype;
    CString m_strSendQuename;
    CString m_strSendFQuename;
    CString m_strRecvBanktype;
    CString m_strRecvQuename;
    CString m_strRecvFQuename;
};
