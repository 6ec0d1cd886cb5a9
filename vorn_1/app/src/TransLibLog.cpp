// CTransLibPlus: logging, the flush of pending entries into SYSLOG, message
// files and the exception queue.
#include "TransLibPlus.h"
#ifndef QOR_SIMU
#include "Outbox.h"
#endif

#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <string>

#include "CFile.h"
#include "DbConn.h"
#include "EnvPath.h"
#include "FileSystem.h"
#include "GbkText.h"
#include "MQAgent.h"
#include "SYSLOG.h"
#include "SysRefDataSvr.h"
#include "Trace.h"
#include "zub.h"

namespace {

// "Send<type>:[<code>]<text>" into the caller's buffer of kErrBufLen bytes,
// cut so that no half character is left at its end.
void FormatIntoBuffer(char* buf, const CString& strType, const char* code, const char* text)
{
    std::string s = "Send";
    s += static_cast<const char*>(strType);
    s += ":[";
    s += code ? code : "";
    s += "]";
    s += text ? text : "";
    const int n = GbkCutLength(s.data(), static_cast<int>(s.size()), CTransLibPlus::kErrBufLen - 1);
    std::memcpy(buf, s.data(), n);
    buf[n] = '\0';
}

// The system-log note "[bank][serial]text", kept within 1,024 bytes.
std::string LogNote(const CString& strBank, const CString& strSeq, const CString& strText)
{
    std::string s = "[";
    s += static_cast<const char*>(strBank);
    s += "][";
    s += static_cast<const char*>(strSeq);
    s += "]";
    s += static_cast<const char*>(strText);
    s.resize(GbkCutLength(s.data(), static_cast<int>(s.size()), 1023));
    return s;
}

} // namespace

void CTransLibPlus::WriteLog(const CString& strErrCode, LOGTYPE ErrType, const CString& strErrDesc)
{
#ifdef QOR_SIMU
    // The simulator tree keeps the entry for FinalWriteLog, which turns it
    // into a SYSLOG row (and a 209 notice for "1501"); nothing is traced now.
    if (logflag != 0) {
        Log_s* pEntry = new (std::nothrow) Log_s{ErrType, strErrDesc, strErrCode};
        if (pEntry == nullptr) {
            Trace2(9, TRANSLIB_TRACE_SRC, __LINE__, "%s", ErrTbl::getmsg(ERR_DB_SYSLOG_INS));
            return;
        }
        // Behind the entries already there (linkin inserts behind the cursor).
        if (LogList.root != nullptr) {
            LogList.current = LogList.root;
            LogList.lpos = LogList.count;
        }
        LogList.linkin(pEntry);
        return;
    }
#endif
#ifndef QOR_SIMU
    // A receiver's handling that a loss cut off logs no failure: the loss
    // is none of the business's (a step that met it failed), and is traced.
    if (outbox::Cut()) {
        Trace2(0, TRANSLIB_TRACE_SRC, __LINE__, "数据库连接中断,不作失败处理[%s]\n",
               static_cast<const char*>(strErrCode));
        return;
    }
#endif
    if (logflag == 1) {
        // The trace level is the kind's value: general lines pass every level.
        Trace2(static_cast<int>(ErrType), TRANSLIB_TRACE_SRC, __LINE__, "%s %s\n",
               static_cast<const char*>(strErrCode), static_cast<const char*>(strErrDesc));
    } else if (WaitsInfoErr != nullptr) {
        FormatIntoBuffer(WaitsInfoErr, strSrcQORCode, strErrCode, strErrDesc);
    }
}

void CTransLibPlus::WriteLog(QORSMSGIDX ErrIndex, LOGTYPE ErrType, int sqlcode)
{
    CString strCode, strText;
    ErrTbl::getall(ErrIndex, strCode, strText);
    CString strFull;
    strFull.Format("%s[sqlcode=%d]", static_cast<const char*>(strText), sqlcode);
    WriteLog(strCode, ErrType, strFull);
}

void CTransLibPlus::WriteLog(QORSMSGIDX ErrIndex, LOGTYPE ErrType)
{
    CString strCode, strText;
    ErrTbl::getall(ErrIndex, strCode, strText);
    WriteLog(strCode, ErrType, strText);
}

void CTransLibPlus::FinalWriteLog()
{
    try {
        if (db_connected == 0 && dbflag == 1)
            DBConnect();
        InitWorkDate();
        if (LogList.start()) {
            do {
                Log_s* pEntry = LogList.get();
                Trace2(9, TRANSLIB_TRACE_SRC, __LINE__, "finallog:[%s]%s\n",
                       static_cast<const char*>(pEntry->strErrCode),
                       static_cast<const char*>(pEntry->strErrMsg));
                if (pEntry->strErrCode == "1501" && !strScrAddr.IsEmpty()) {
                    const int nResult = Send209(pEntry->strErrMsg, m_pMQAgent);
                    if (nResult != 0)
                        fprintf(stderr, "send209:[%d]", nResult);
                }
                CSYSLOG row;
                row.m_WRKDATE = static_cast<const char*>(strWorkDate);
                row.m_PRONAME = static_cast<const char*>(strProcName);
                row.m_LOGCODE = static_cast<const char*>(pEntry->strErrCode);
                row.m_LOGTYPE = std::string(1, LogTypeChar(pEntry->type));
                row.m_LOGNOTE = LogNote(strScrAddr, strSrcSeqNo, pEntry->strErrMsg);
                row.m_READFLAG = "0";
#ifndef QOR_SIMU
                // (The simulator tree's rows carry no record time.)
                row.m_RECDTIME = zub::Datetime::now();
#endif
                const bool bConn = entity::hasDbConn();
                const int nResult = row.insert();
                if (nResult != zub::eSQLRtnOK) {
                    if (bConn)
                        entity::dbConn().rollback();
                    Trace2(9, TRANSLIB_TRACE_SRC, __LINE__, "insert into syslog failed[%d]\n", nResult);
                }
                if (bConn)
                    entity::dbConn().commit();
            } while (LogList.fwd());
        }
    } catch (const CDBExcpPlus& e) {
        Trace2(9, TRANSLIB_TRACE_SRC, __LINE__, "%s\n", ErrTbl::getmsg(e.getidx()));
        Trace2(9, TRANSLIB_TRACE_SRC, __LINE__, "%s\n", ErrTbl::getmsg(ERR_DB_SYSLOG_INS));
    } catch (...) {
        // The flush runs in the destructor: nothing may leave it.
        Trace2(9, TRANSLIB_TRACE_SRC, __LINE__, "%s\n", ErrTbl::getmsg(ERR_DB_SYSLOG_INS));
    }
}

void CTransLibPlus::WriteRecvedMsg(const char* szMsgID, const char* szMsg, int MsgLen) const
{
    CString strErr;
    if (WriteMsg(strProcName, szMsgID, szMsg, MsgLen, strErr, "./MsgRecved/") != 0) {
        Trace2(9, TRANSLIB_TRACE_SRC, __LINE__, "%s", ErrTbl::getmsg(ERR_LOG_RECV_MSG));
        Trace2(9, TRANSLIB_TRACE_SRC, __LINE__, "%s", static_cast<const char*>(strErr));
    }
}

void CTransLibPlus::WriteAbandonedMsg(const char* szMsgID, const char* szMsg, int MsgLen) const
{
    CString strErr;
    if (WriteMsg(strProcName, szMsgID, szMsg, MsgLen, strErr, "./MsgAbandoned/") != 0) {
        Trace2(9, TRANSLIB_TRACE_SRC, __LINE__, "%s", ErrTbl::getmsg(ERR_LOG_ABAN_MSG));
        Trace2(9, TRANSLIB_TRACE_SRC, __LINE__, "%s", static_cast<const char*>(strErr));
    }
}

int WriteMsg(const char* szProcName, const char* szMsgID, const char* szMsg, int MsgLen,
             CString& strErrMsg, const char* pathname)
{
    const char* path = pathname ? pathname : "";
    const char* proc = szProcName ? szProcName : "";
    const char* id = szMsgID ? szMsgID : "";
    if (std::strlen(path) + std::strlen(proc) + std::strlen(id) + 8 > 4096) {
        // Joined, not formatted: a formatted text would be cut before its end.
        strErrMsg = CString("路径名[") + path + "] + 程序名字[" + proc + "] + 报文ID[" + id + "]长度过长";
        return -1;
    }
    CString strDate, strTime;
    if (CTransLibPlus::GetCurrentDate(strDate) != 0 || CTransLibPlus::GetCurrentTime(strTime) != 0) {
        strErrMsg = ErrTbl::getmsg(ERR_GET_DATETIME);
        return -1;
    }
    // Built as a std::string: the name may be longer than a formatted CString.
    std::string name = std::string(path) + proc + "-" + static_cast<const char*>(strDate) +
                       static_cast<const char*>(strTime) + "-" + id;
    CFile file;
    if (!file.OpenPrivate(name.c_str(), O_WRONLY | O_CREAT | O_APPEND)) {
        strErrMsg = CString("Open [") + name.c_str() + "]失败: " + file.GetOpenRefusal();
        return -1;
    }
    if (!file.Write(szMsg, MsgLen)) {
        strErrMsg = CString("write [") + name.c_str() + "]失败";
        return -1;
    }
    file.Close();
    return 0;
}

namespace {

// Whether a file's real path lies in the message folder, where the receiver
// keeps the files that came with texts.
bool InMessageFolder(const char* pRealPath)
{
    return LiesInFolder(pRealPath, GetAllMsgFilePath());
}

// Opens the file a received text's file block names, when it is a regular
// file of the message folder (the receiver put the local path of the file
// that came with the text there); else file stays closed: no other file
// leaves with the text.
void OpenReceivedFile(const char* pMsg, OutsideFile& file)
{
    const char* pOpen = std::strstr(pMsg, "{F:");
    if (pOpen == nullptr)
        return;
    const char* pClose = std::strchr(pOpen + 3, '}');
    if (pClose == nullptr)
        return;
    const std::string path(pOpen + 3, static_cast<size_t>(pClose - (pOpen + 3)));
    (void)file.Open(path.c_str(), InMessageFolder);
}

} // namespace

void PutMsgIntoExptQue(const char* pMsg, const char* pMsgID, const char* pFilePath, MQAgent* agent)
{
    if (pMsg == nullptr || *pMsg == '\0')
        std::exit(1);
    const CString strMgrName = GetQMGRName();
    if (agent == nullptr) {
        Trace2(0, TRANSLIB_TRACE_SRC, __LINE__, "NULL == agent----what's wrong?--quit!\n");
        std::exit(1);
    }
    // The text goes whole, whatever its length, and a received text whose
    // file block names the file that came with it takes that file along,
    // read from the descriptor its checks were made on.
    OutsideFile received;
    if (pFilePath == nullptr)
        OpenReceivedFile(pMsg, received);
#ifndef QOR_SIMU
    // The put commits the MQ unit of work: what the handling put there
    // whose rows are not committed must not leave with it.
    outbox::TakeBackUnsent();
#endif
    const int nMsgLen = static_cast<int>(std::strlen(pMsg));
    if ((received.IsOpen() ? agent->PutWholeMsg("QOREXPTQUE", pMsg, pMsgID, nMsgLen, received)
                           : agent->PutWholeMsg("QOREXPTQUE", pMsg, pMsgID, nMsgLen, pFilePath)) != 0) {
        Trace2(0, TRANSLIB_TRACE_SRC, __LINE__, "发送报文到[%s][QOREXPTQUE]出错[%s]，进程退出\n",
               static_cast<const char*>(strMgrName), static_cast<const char*>(agent->GetErrorText()));
        std::exit(1);
    }
    Trace2(0, TRANSLIB_TRACE_SRC, __LINE__, "出错报文已放入异常队列[QOREXPTQUE]，进程退出\n");
#ifndef QOR_SIMU
    // The message is the operator's now, whole: the next receiver does not
    // finish its handling as well.
    outbox::DropHandling();
#endif
    std::exit(1);
}
