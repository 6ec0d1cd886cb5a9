// The in-process handlers of the service messages -- login 501 and logout
// 503, account inquiry 101, inquiry 201 and reply 202, status query 207,
// free-format message 209 and general receipt 999 -- and the recording and
// answering steps they name.
//
// Each handler handles one received text completely on the service frame
// (ServiceDeal.h): parse, check, record, answer or forward, and on a failure
// react by its kind. A handler returns nothing and lets no exception escape;
// the only other way out is the end of the process through the exception
// queue. Each registers itself with the receiver's dispatch from its own
// source. Every recording step commits its own write at once.
#pragma once

#include "ErrTbl.h"
#include "cstring.h"

class MQAgent;
class CBaseQOR;
class CTransLibPlus;
class CQOR101;
class CQOR201;
class CQOR202;
class CQOR209;
class CQOR501;
class CQOR503;

void DealSS0101(const char* szMsg, MQAgent* pMQAgent);
void DealSS0201(const char* szMsg, MQAgent* pMQAgent);
void DealSS0202(const char* szMsg, MQAgent* pMQAgent);
void DealSS0207(const char* szMsg, MQAgent* pMQAgent);
void DealSS0209(const char* szMsg, MQAgent* pMQAgent);
void DealSS0501(const char* szMsg, MQAgent* pMQAgent);
void DealSS0503(const char* szMsg, MQAgent* pMQAgent);
void DealSS0999(const char* szMsg, MQAgent* pMQAgent);

// ---- 209 ----

// The FREEINFO row of a free-format message, RECVFLAG "1" when recvflag is
// not 0, else "0"; committed. A duplicate key or another failed insert is
// rolled back and, with recvflag 0, raised (ERR_DUP "1001" "重票" of kind
// ERR_B__DUP; ERR_DB_FREEINFO_INS "1601" "插入自由格式表失败[sqlcode = %d]" of
// kind ERR_B); with recvflag not 0 it is only logged.
void InsertIntoFreeInfo(CQOR209* pMsg, CTransLibPlus& lib, int recvflag);
