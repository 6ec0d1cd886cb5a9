// The simulator tree's handler of the credit transfer 001 and the functions
// of its source. No receiver of the simulator tree dispatches to it.
//
// DealSS0001 reads the netting session ("004") and the work date ("010"),
// parses the text, checks work date and system state, then always runs the
// field checks: amount, currency "RMB", accounts, business kind (a counter
// business "01" must match its ACTINQINFO inquiry), both banks and their
// privileges; records the CREDITINFO row ("01", not committed yet), sends
// the 009 receipt, and then either answers in the place of the bank of
// system parameter "090" (automatic-reply flag "Y": PROCSTATE "12" with the
// table's code and text, and a second 009) or forwards the message to a
// receiving bank whose BNKTYPE is "0"; it commits at the end. Errors react
// by their ERR_TYPE; the kinds ERR_B_I__DB, ERR_B_U__DB, ERR_B_UNKNOWN and
// any foreign exception put the raw text on the exception queue and end the
// process (PutMsgIntoExptQue).
//
// Row results follow libentity: a missing row is 100, a duplicate key -803.
// The CREDITINFO and SYSLOG rows carry no time columns. The two state
// updates set PROCSTATE ("12" answered, "11" send failed) with bound values;
// a failed one undoes only itself (the recorded business stays) and leaves
// a log row "更新贷记表失败".
#pragma once

#include "ExcpPlus.h"
#include "cstring.h"

class CBaseQOR;
class CCommuNode;
class CQOR001;
class CSYSPARM;
class MQAgent;

void DealSS0001(const char* szMsg, MQAgent* pMQAgent);

// Records the business by the kind: ERR_I__SUC "01" (outcome "0001"
// "已收妥/已转发"), ERR_B_I__VFY "10" ("1008", "被拒绝-text"), ERR_B_I__DB
// "11" ("1099", "数据库失败-text"); any other kind writes no row. A
// duplicate (-803) or failed insert rolls the connection back and, for
// ERR_I__SUC, throws ("1001" "重票" ERR_B__DUP / CDBExcpPlus ERR_B), else
// writes a log row. Nothing is committed here.
void InsertIntoCredictInfo(ERR_TYPE type, CQOR001* pQOR001, CString& strErrCode, CString& strErrDesc,
                           CString& strNetNo, CString& strWorkDate, const char* szDestMac);

// The business receipt 009 to strRecvBnkCode, always with the centre
// (system parameter "000") as its sender; the reply number is the rotating
// index (no sequence value is drawn). Failures become SYSLOG rows; nothing is thrown.
void SendQOR009(CString& strWorkDate, const CString& strErrCode, const CString& strErrDesc,
                const CString& strRecvBnkCode, CString& strSrcSeqNO, CCommuNode& CommuNode, CBaseQOR* MsgIn,
                CSYSPARM& myparm, MQAgent* pMQAgent);
