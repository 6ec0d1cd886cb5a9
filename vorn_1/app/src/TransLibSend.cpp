// CTransLibPlus: parsing a received text, sending to one destination,
// forwarding to the accepting bank, sending back to the initiating bank, and
// the small shared operations (bank list, zero filling, amounts).
#include "TransLibPlus.h"

#include <cstdio>
#include <string>

#include "BNKINFO.h"
#include "BaseQOR.h"
#include "CommuNode.h"
#include "DSF_PARTINFO.h"
#include "FTBNKMQINFO.h"
#include "QORBlocks.h"
#include "SecretTags.h"
#include "SqlQuote.h"
#include "Trace.h"

namespace {

// The file queue of a bank (BNKINFO.FILEQUENQME) or participant
// (DSF_PARTINFO.RTRANSFILEQUENAME); a missing row or a failed lookup is
// raised as the huge senders report it.
template <class Row>
CString FileQueueOf(Row& row, const CString& strDst, CString (*queueOf)(const Row&), const char* szColumn)
{
    // The caller must have set the row's key before. queueOf picks the member that holds the queue
    // name, which lets one function serve row classes with differently named columns.
    const int nResult = row.findByPK({szColumn});
    if (nResult == entity::kRowNotFound)
        throw CTranExcpPlus(ERR_INIT_BNK_NOT_EXIST, ERR_FATAL);
    if (nResult != zub::eSQLRtnOK)
        throw CDBExcpPlus(nResult, ERR_DB_BNKINFO_INIT, ERR_FATAL);
    return queueOf(row);
}

CString BankFileQueue(const CBNKINFO& row)
{
    return CString(row.m_FILEQUENQME.asString().c_str());
}

#ifndef QOR_SIMU
CString PartFileQueue(const CDSF_PARTINFO& row)
{
    return CString(row.m_RTRANSFILEQUENAME.asString().c_str());
}
#endif

#ifdef QOR_SIMU
// The simulator tree's free-trade-zone file queue: FTBNKMQINFO.FILEQUENAME.
CString FtBankFileQueue(const CFTBNKMQINFO& row)
{
    return CString(row.m_FILEQUENAME.asString().c_str());
}
#endif

// The first step of every send: the text is written here only to show it
// on standard error; the node writes it again when it puts it.
void ShowText(CBaseQOR* pMsg)
{
    CString strText;
    // Secret tags are masked before printing, and the length is passed so that a zero byte does
    // not cut the text. A failed conversion changes only the printed line; the send goes on.
    if (pMsg->ToString(strText, 0) == 0)
        fprintf(stderr, "strMsg = %s\n", MaskSecretTags(std::string(strText, strText.GetLength())).c_str());
    else
        fprintf(stderr, "报文保存到字符串出错\n");
}

// The types whose forward goes the free-trade-zone way.
bool IsFreeTradeForward(const CString& strType)
{
    // Compared exactly. ForwdMsg passes the object's own code, not the type of the message it
    // forwards.
    static const char* const kTypes[] = {"013", "016", "026", "033", "215"};
    for (const char* t : kTypes)
        if (strType == t)
            return true;
    return false;
}

} // namespace

// A refusal takes two forms: no object at all, with pMsgIn null, or an object whose m_nStatus is
// non-zero. Both are put into LogList by KeepRefusal before the exception leaves, so that
// FinalWriteLog can later write a SYSLOG row for them.
void CTransLibPlus::ParseMsg(CBaseQOR*& pMsgIn, int msgtype, const char* qormsg)
{
    pMsgIn = CBaseQOR::FromString(qormsg, msgtype);
    if (pMsgIn == nullptr) {
        // A whole header still names the sender: the refusal's notice 209
        // goes to it, and its row names it.
        QORMsgHeader header;
        // If the header cannot be read either, both members keep their former values; with an
        // empty strScrAddr FinalWriteLog sends no notice 209.
        if (CBaseQOR::ReadHeader(qormsg, header)) {
            strScrAddr = header.m_strSender;
            strMsgId = header.m_strMsgId;
        }
        const CMsgExcpPlus e(ERR_MSG_PARSE_FATAL);
        KeepRefusal(e);
        throw e;
    }
    // Set before the status test, so that the refusal of a message with a bad status can name its
    // sender too.
    strScrAddr = pMsgIn->m_strScrAddr;
    strMsgId = pMsgIn->m_strMsgID;
    // From here on the object is the caller's, also when this raises.
    if (pMsgIn->m_nStatus != 0) {
        const CMsgExcpPlus e(ERR_MSG_PARSE_REASON, CString(ErrTbl::getmsg(ERR_MSG_PARSE_REASON)) + pMsgIn->m_strErrMsg);
        KeepRefusal(e);
        throw e;
    }
}

// Adds to the list directly, because WriteLog outside the simulator tree only traces or fills a
// buffer and would leave no SYSLOG row.
void CTransLibPlus::KeepRefusal(const CMsgExcpPlus& e)
{
    Log_s* pEntry = new Log_s;
    pEntry->type = LOGTYP_ERR;
    pEntry->strErrCode = e.GetErrCode();
    pEntry->strErrMsg = e.GetErrInfo();
    LogList.linkin(pEntry);
}

// Common body of the senders: way chooses how the node finds its queue, and SendMsgOver then takes
// the message. flag 0 turns a failure into an exception; any other value logs it and returns
// normally, so such a caller is not told of a failed send.
void CTransLibPlus::SendOne(CBaseQOR* pMsg, int flag, MQAgent* pMQAgent, SendWay way)
{
    try {
        if (pMsg != nullptr)
            ShowText(pMsg);
        if (pMsg == nullptr) {
            // The node refuses a missing message with its own exception.
            CCommuNode node;
            // An exception from here lands in the handlers below, so flag applies to a missing
            // message as well.
            node.SendMsgOver(pMsg, pMQAgent);
            return;
        }
        // Copied before WAY_BANK trims the field; the other ways use the address just as the
        // message holds it.
        CString strDst = pMsg->m_strDstAddr;
        switch (way) {
        case WAY_BANK: {
#ifdef QOR_SIMU
            // The simulator tree leaves the caller's address as it is.
            CCommuNode node;
            node.Init(pMsg->m_strDstAddr);
#else
            // Trims the message's own field, so both the node's set-up and the text that is put
            // get the trimmed address.
            pMsg->m_strDstAddr.Trim();
            CCommuNode node;
            node.Init(pMsg->m_strDstAddr);
#endif
            node.SendMsgOver(pMsg, pMQAgent);
            break;
        }
        case WAY_FT: {
            CCommuNode node;
            node.InitFt(strDst);
            node.SendMsgOver(pMsg, pMQAgent);
            break;
        }
#ifndef QOR_SIMU
        case WAY_TC: {
            CCommuNode node;
            node.InitTC(strDst);
            node.SendMsgOver(pMsg, pMQAgent);
            break;
        }
#endif
#ifdef QOR_SIMU
        case WAY_FTHUGE: {
            // The simulator tree takes the file queue from FTBNKMQINFO.
            CFTBNKMQINFO ftBank;
            ftBank.m_BANKNO = static_cast<const char*>(strDst);
            const CString strQueue = FileQueueOf<CFTBNKMQINFO>(ftBank, strDst, &FtBankFileQueue, "FILEQUENAME");
            CCommuNode node;
            node.Init(strDst, strQueue);
            node.SendMsgOver(pMsg, pMQAgent);
            break;
        }
#else
        // Outside the simulator tree this label shares the body below: the queue comes from
        // BNKINFO, and only the trace line tells the two ways apart.
        case WAY_FTHUGE:
#endif
        case WAY_HUGE: {
            CBNKINFO bank;
            bank.m_BNKNO = static_cast<const char*>(strDst);
            const CString strQueue = FileQueueOf<CBNKINFO>(bank, strDst, &BankFileQueue, "FILEQUENQME");
            if (way == WAY_HUGE)
                Trace2(9, TRANSLIB_TRACE_SRC, __LINE__, "bnkInfo.filequenqme=[%s]", static_cast<const char*>(strQueue));
            CCommuNode node;
            node.Init(strDst, strQueue);
            node.SendMsgOver(pMsg, pMQAgent);
            break;
        }
#ifndef QOR_SIMU
        case WAY_TCHUGE: {
            CDSF_PARTINFO part;
            part.m_PARTNO = static_cast<const char*>(strDst);
            const CString strQueue = FileQueueOf<CDSF_PARTINFO>(part, strDst, &PartFileQueue, "RTRANSFILEQUENAME");
            CCommuNode node;
            node.Init(strDst, strQueue);
            node.SendMsgOver(pMsg, pMQAgent);
            break;
        }
#endif
        case WAY_SINGLE: {
            CBNKINFO bank;
            bank.m_BNKNO = static_cast<const char*>(strDst);
            // Looked up here and not through FileQueueOf, because a missing row must not raise:
            // strQueue stays empty and the send is still tried.
            const int nResult = bank.findByPK({"FILEQUENQME"});
            CString strQueue;
            if (nResult == entity::kRowNotFound) {
                // An empty queue name: the put fails in the transport.
#ifdef QOR_SIMU
                Trace2(9, TRANSLIB_TRACE_SRC, __LINE__, "bnkInfo.findByPK() = %d\n", nResult);
#else
                Trace2(9, TRANSLIB_TRACE_SRC, __LINE__, "bnkInfo.findByPK() = eSQLRtnNotFound");
#endif
            } else if (nResult != zub::eSQLRtnOK) {
                Trace2(9, TRANSLIB_TRACE_SRC, __LINE__, " retval_bnkInfo = [%d]", nResult);
                throw CDBExcpPlus(nResult, ERR_DB_BNKINFO_INIT, ERR_FATAL);
            } else {
                strQueue = bank.m_FILEQUENQME.asString().c_str();
            }
            Trace2(9, TRANSLIB_TRACE_SRC, __LINE__, "bnkInfo.bankno=[%s]", bank.m_BNKNO.asString().c_str());
            Trace2(9, TRANSLIB_TRACE_SRC, __LINE__, "bnkInfo.filequename=[%s]", bank.m_FILEQUENQME.asString().c_str());
            Trace2(9, TRANSLIB_TRACE_SRC, __LINE__, "bnkno_filequename=[%s]", static_cast<const char*>(strQueue));
            CCommuNode node;
            node.Init(strDst, strQueue);
            node.SendMsgOver(pMsg, pMQAgent);
            break;
        }
        }
    } catch (const CQORSException& e) {
#ifdef QOR_SIMU
        if (way == WAY_FT)
#else
        if (way == WAY_FT || way == WAY_TC)
#endif
            Trace2(0, TRANSLIB_TRACE_SRC, __LINE__, "errmsg = [%s],logflag = [%d]",
                   static_cast<const char*>(e.GetErrInfo()), flag);
        // The new exception keeps the caught code and text but takes the index ERR_SEND_MSG_FORWD
        // and the kind ERR_B_U__SND, so callers can treat failed sends alike.
        if (flag == 0)
            throw CTranExcpPlus(ERR_SEND_MSG_FORWD, e.GetErrCode(), e.GetErrInfo(), ERR_B_U__SND);
        WriteLog(e.GetErrCode(), LOGTYP_ERR, e.GetErrInfo());
    } catch (...) {
        // Nothing is known here of what was thrown, so its details are lost and a general code is
        // used instead.
        if (flag == 0)
            throw CTranExcpPlus(ERR_CAUGHT_UNKNOWN_EXCPT, ERR_FATAL);
        WriteLog(ERR_CAUGHT_UNKNOWN_EXCPT, LOGTYP_ERR);
    }
}

void CTransLibPlus::SendMsg(CBaseQOR* pMsg, int flag, MQAgent* pMQAgent)
{
    SendOne(pMsg, flag, pMQAgent, WAY_BANK);
}

void CTransLibPlus::SendFTMsg(CBaseQOR* pMsg, int flag, MQAgent* pMQAgent)
{
    SendOne(pMsg, flag, pMQAgent, WAY_FT);
}

#ifndef QOR_SIMU
void CTransLibPlus::SendTCMsg(CBaseQOR* pMsg, int flag, MQAgent* pMQAgent)
{
    SendOne(pMsg, flag, pMQAgent, WAY_TC);
}
#endif

void CTransLibPlus::SendHugeMsg(CBaseQOR* pMsg, int flag, MQAgent* pMQAgent)
{
    SendOne(pMsg, flag, pMQAgent, WAY_HUGE);
}

void CTransLibPlus::SendFTHugeMsg(CBaseQOR* pMsg, int flag, MQAgent* pMQAgent)
{
    SendOne(pMsg, flag, pMQAgent, WAY_FTHUGE);
}

#ifndef QOR_SIMU
void CTransLibPlus::SendTCHugeMsg(CBaseQOR* pMsg, int flag, MQAgent* pMQAgent)
{
    SendOne(pMsg, flag, pMQAgent, WAY_TCHUGE);
}
#endif

void CTransLibPlus::SingleSendMsg(CBaseQOR* pMsg, int flag, MQAgent* pMQAgent)
{
    SendOne(pMsg, flag, pMQAgent, WAY_SINGLE);
}

// Sends the message once per FTBNKMQINFO row of the destination with ZIPCODE '2', so a bank with
// three such rows gets three sends, one for each row's queue. It has its own loop since SendOne
// serves a single queue.
void CTransLibPlus::SingleFTSendMsg(CBaseQOR* pMsg, int flag, MQAgent* pMQAgent)
{
    try {
        if (pMsg == nullptr)
            throw CQORSException("9301", "输入参数 CBaseMsg* pMsg== NULL");
        ShowText(pMsg);
        const CString strDst = pMsg->m_strDstAddr;
        CFTBNKMQINFO ftBank;
        // The destination comes from a message: it enters the condition only
        // as a quoted literal.
        const std::string strWhere =
            "BANKNO=" + entity::sqlQuote(static_cast<const char*>(strDst)) + " AND ZIPCODE='2'";
        Trace2(9, TRANSLIB_TRACE_SRC, __LINE__, "strWhere=[%s]", strWhere.c_str());
        const int nResult = ftBank.startQuery(strWhere);
        // A bank without such a row is no failure: the method returns normally, even with flag 0,
        // and the trace alone shows that nothing was sent.
        if (nResult == zub::eSQLRtnNotFound) {
            Trace2(9, TRANSLIB_TRACE_SRC, __LINE__, "FTBnkmqinfo no record");
            return;
        }
        if (nResult != zub::eSQLRtnOK) {
            ftBank.endQuery();
            Trace2(9, TRANSLIB_TRACE_SRC, __LINE__, "error retval_oFtBnkInfo=[%d]", -1);
            throw CDBExcpPlus(-1, ERR_DB_BNKINFO_INIT, ERR_FATAL);
        }
        // startQuery has already loaded the first row, hence the test at the end. An exception
        // from a send ends the loop: queues served before it have the message, later ones do not.
        do {
            const CString strQueue = ftBank.m_FILEQUENAME.asString().c_str();
            Trace2(9, TRANSLIB_TRACE_SRC, __LINE__, "oFtBnkInfo.bankno=[%s]", ftBank.m_BANKNO.asString().c_str());
            Trace2(9, TRANSLIB_TRACE_SRC, __LINE__, "oFtBnkInfo.filequeqme=[%s]", static_cast<const char*>(strQueue));
            Trace2(9, TRANSLIB_TRACE_SRC, __LINE__, "bnkno_filequename=[%s]", static_cast<const char*>(strQueue));
            CCommuNode node;
            node.Init(strDst, strQueue);
            node.SendMsgOver(pMsg, pMQAgent);
        } while (ftBank.fetchNext());
        ftBank.endQuery();
    } catch (const CQORSException& e) {
        if (flag == 0)
            throw CTranExcpPlus(ERR_SEND_MSG_FORWD, e.GetErrCode(), e.GetErrInfo(), ERR_B_U__SND);
        WriteLog(e.GetErrCode(), LOGTYP_ERR, e.GetErrInfo());
    } catch (...) {
        if (flag == 0)
            throw CTranExcpPlus(ERR_CAUGHT_UNKNOWN_EXCPT, ERR_FATAL);
        WriteLog(ERR_CAUGHT_UNKNOWN_EXCPT, LOGTYP_ERR);
    }
}

// While AccptBnkCommType is -2 the accepting bank is checked first; with any other value the
// stored result is used again without another look at the address.
void CTransLibPlus::ForwdMsg(CBaseQOR* pMsg, int flag, MQAgent* pMQAgent)
{
    try {
        if (AccptBnkCommType == -2) {
#ifdef QOR_SIMU
            // The simulator tree checks a free-trade-zone forward's bank as
            // a free-trade-zone bank.
            if (IsFreeTradeForward(strSrcQORCode))
                FTChkAccptBnkNo(pMsg->m_strDstAddr, 1);
            else
#endif
                ChkAccptBnkNo(pMsg->m_strDstAddr, 1);
        }
        // A non-zero result drops the message with a trace line only; no exception is raised for
        // it even with flag 0.
        if (AccptBnkCommType != 0) {
            Trace2(9, TRANSLIB_TRACE_SRC, __LINE__, "AccptBnkCommType = %d", AccptBnkCommType);
            return;
        }
        // Decided by the object's type code, so a 013 goes through SendFTMsg and a 101 through
        // SendMsg.
        if (IsFreeTradeForward(strSrcQORCode))
            SendFTMsg(pMsg, flag, pMQAgent);
        else
            SendMsg(pMsg, flag, pMQAgent);
    } catch (const CCommonExcp& e) {
        // The table's code and text of the caught index; the caught ones
        // are dropped.
        if (flag == 0)
            throw CTranExcpPlus(e.getidx(), ERR_B_U__SND);
        WriteLog(e.getidx(), LOGTYP_ERR);
    }
}

// Counterpart of ForwdMsg towards the initiating bank. Here cSend_BankType selects the way: '@'
// takes the free-trade-zone check and SendFTMsg, other values the ordinary pair.
void CTransLibPlus::BackMsg(CBaseQOR* pMsg, int flag, MQAgent* pMQAgent)
{
    if (InitBnkCommType == -2) {
        try {
            if (cSend_BankType == '@')
                FTChkInitBnkNo(pMsg->m_strDstAddr, 0);
            else
                ChkInitBnkNo(pMsg->m_strDstAddr, 0);
        } catch (const CCommonExcp& e) {
            if (flag == 0)
                throw CTranExcpPlus(e.getidx(), ERR_B_U__SND);
            // After logging, control goes on to the test below, so a check that raised but left
            // -13 still lets the message out. With flag 0 the method has already ended by
            // exception.
            WriteLog(e.getidx(), LOGTYP_ERR);
        }
    }
    // A bank refused for its status or login (-13) still gets the message.
    if (InitBnkCommType == 0 || InitBnkCommType == -13) {
        if (cSend_BankType == '@')
            SendFTMsg(pMsg, flag, pMQAgent);
        else
            SendMsg(pMsg, flag, pMQAgent);
        return;
    }
    Trace2(9, TRANSLIB_TRACE_SRC, __LINE__, "InitBnkCommType = %d", InitBnkCommType);
}

// Adds the matching bank numbers to the caller's list, which must exist. No match logs an entry
// and leaves the list as it was; a failed query logs and then raises.
void CTransLibPlus::GetBnkListForSendInfo(NameList* bnkinfolist)
{
    CBNKINFO bank;
    const int nResult = bank.startQuery({"BNKNO"}, "BNKSTATUS = '00' AND ZIPCODE = '0'");
    if (nResult == zub::eSQLRtnNotFound) {
        bank.endQuery();
        WriteLog(ERR_DB_CLOSE_CURSOR, LOGTYP_ERR);
        return;
    }
    if (nResult != zub::eSQLRtnOK) {
        bank.endQuery();
        WriteLog(ERR_DB_CLOSE_CURSOR, LOGTYP_ERR);
        throw CDBExcpPlus(-1, ERR_DB_BNKINFO_RECV, ERR_FATAL);
    }
    do {
        bnkinfolist->Put(bank.m_BNKNO.asString().c_str());
    } while (bank.fetchNext());
    bank.endQuery();
}

void CTransLibPlus::FillLeftZeros(CString& strOut, const CString& strIn, int TotalLength)
{
    if (TotalLength > 32 || strIn.GetLength() > 32)
        throw CTranExcpPlus(ERR_FILL_LEFT_ZEROS, ERR_FATAL);
    // The result is 32 characters wide: "123" gets 29 zeros in front, and a text of 32 characters
    // gets none and comes back unchanged. Longer input was refused above, so nZeros cannot be
    // negative.
    const int nZeros = 32 - strIn.GetLength();
    strOut = (nZeros > 0 ? CString('0', nZeros) : CString()) + strIn;
}

int CTransLibPlus::EqualDoubleMoney(double money1, double money2)
{
    const double d = money1 - money2;
    return (d > -0.001 && d < 0.001) ? 0 : 1;
}

