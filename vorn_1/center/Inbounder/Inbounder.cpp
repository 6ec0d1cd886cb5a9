// Inbounder: the receiver. One process waits on one receive queue, takes
// each message off it and commits at once, records it and runs the handler
// of its type in this process (type 614 is handed to a program of its own).
// It runs until it is killed, until more than 10 receive errors were
// counted, or until its self-quit day has come.
//
//   Inbounder RecvQName [ProcNum]
//
// ProcNum (digits, 1 when absent or not a number) tells receivers of one
// queue apart: it names this one's trace log and database sessions
// ("Inbounder_2").
// Exit status: -1 without a queue name, when MQ or the database cannot be
// reached at start or the database configuration cannot be read; 0 after
// the error limit and on the self-quit day; 1 when the self-quit parameter
// cannot be read or a handler put a message on the exception queue.
#include <csignal>
#include <ctime>
#include <string>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

#include "BackoutGuard.h"
#include "DbConn.h"
#include "FileBlock.h"
#include "InboundDispatch.h"
#include "InboundGlobals.h"
#include "LocalTime.h"
#include "MsgName.h"
#include "Outbox.h"
#include "MQAgent.h"
#include "SecretTags.h"
#include "SelfQuit.h"
#include "ServerLogFile.h"
#include "SysRefDataSvr.h"
#include "Trace.h"
#include "zub.h"

namespace {

const int kWaitSeconds = 10;
const int kMaxErrors = 10;
// How often rows a live receiver of the queue held are looked at again:
// its session may be a killed receiver's that the server ends late.
const int kLeftLookSeconds = 5;

// The environment entry naming the trace log; putenv keeps the buffer.
char g_szEnvProcName[64] = "PROC_NAME=Inbounder_1";

// PROC_NAME carries the process number, so that several receivers of one
// queue write traces and name database sessions of their own. Only digits
// are taken: the number becomes part of a file name.
void NameProcess(int argc, char* argv[])
{
    const char* szNum = argc > 2 ? argv[2] : "";
    const size_t nLen = std::strlen(szNum);
    if (nLen == 0 || nLen > 9 || std::strspn(szNum, "0123456789") != nLen)
        return;
    std::snprintf(g_szEnvProcName, sizeof g_szEnvProcName, "PROC_NAME=Inbounder_%s", szNum);
}

// A received text as logs show it: passwords masked.
CString Shown(const CString& strText)
{
    const std::string masked = MaskSecretTags(std::string(strText, strText.GetLength()));
    return CString(masked.data(), static_cast<int>(masked.size()));
}

// Start-up after the queue name: MQ, then the database. false when the
// process must end with -1 (the reason is traced and logged).
bool Connect(CServerLogFile& recvLog)
{
    CString strMgrName;
    srd.GetMQManager(strMgrName);
    if (g_MQAgent.Init(strMgrName) != 0) {
        CString strErr;
        strErr.Format("连接MQ管理器[%s]出错[%s]", static_cast<const char*>(strMgrName),
                      static_cast<const char*>(g_MQAgent.GetErrorText()));
        Trace2(0, __FILE__, __LINE__, "%s\n", static_cast<const char*>(strErr));
        recvLog.WriteLog(0, strErr);
        return false;
    }
    CString strDBName, strUser, strPass;
    if (srd.GetDBname(strDBName) != 0 || srd.GetUserId(strUser) != 0 || srd.GetPassWD(strPass) != 0) {
        Trace2(0, __FILE__, __LINE__, "取数据库配置失败\n");
        recvLog.WriteLog(0, "取数据库配置失败\n");
        return false;
    }
    zub::db::Connection* pConn = nullptr;
    try {
        pConn = zub::GlobalData::dbConn(static_cast<const char*>(strDBName), static_cast<const char*>(strUser),
                                        static_cast<const char*>(strPass));
    } catch (...) {
        pConn = nullptr;
    }
    if (pConn == nullptr) {
        Trace2(0, __FILE__, __LINE__, "数据库连接发生错误\n");
        recvLog.WriteLog(0, "数据库连接发生错误\n");
        return false;
    }
    return true;
}

// Ends the unit of work the previous message's handling left open.
void CommitPending()
{
    try {
        if (entity::hasDbConn())
            entity::dbConn().commit();
    } catch (const std::exception& e) {
        Trace2(0, __FILE__, __LINE__, "%s\n", e.what());
    }
}

// A receive error: logged, and a message backed out past the configured
// maximum leaves for the exception queue.
void OnReceiveError(const char* szQueue, CServerLogFile& recvLog)
{
    const CString strErr = g_MQAgent.GetErrorText();
    recvLog.WriteLog(0, strErr);
    Trace2(0, __FILE__, __LINE__, "%s\n", static_cast<const char*>(strErr));

    const int nMax = srd.GetMaxBackoutCnt();
    int nBackout = 0;
    const int nMoved = MoveOverBackedOutMsg(g_MQAgent, szQueue, nMax, nBackout);
    if (nMoved != 0) {
        CString strNote;
        strNote.Format(nMoved > 0 ? "报文回退次数[%d]超过最大回退次数[%d]，已放入异常队列[QOREXPTQUE]\n"
                                  : "报文回退次数[%d]超过最大回退次数[%d]，放入异常队列[QOREXPTQUE]失败\n",
                       nBackout, nMax);
        recvLog.WriteLog(0, strNote);
        Trace2(0, __FILE__, __LINE__, "%s", static_cast<const char*>(strNote));
    }
}

// The text of a received message ready for its handler: its attached
// file's local path replaces the file block's path. Otherwise the reason it
// is refused as badly formed, written to the receive log with the text's
// name: a text with a NUL byte (every handler, log and queue would see it
// cut there); with a file, a text naming it in more than one file block
// (the codec would read the last, a path of the sender's choosing, and the
// forward would carry that file) or in none; without one, a text that names
// a file (a path the centre would read locally).
CString PrepareText(CString& strMsg, const CString& strFilePath, int bLongMsg, CServerLogFile& recvLog)
{
    CString strWhy;
    if (std::memchr(static_cast<const char*>(strMsg), '\0', static_cast<size_t>(strMsg.GetLength())) != nullptr) {
        strWhy = "报文格式错：报文含空字符，拒绝处理";
    } else if (bLongMsg != 0 && !strFilePath.IsEmpty()) {
        CString strLine;
        strLine.Format("接收到消息[%s]附加文件[%s]\n", static_cast<const char*>(Shown(strMsg)),
                       static_cast<const char*>(strFilePath));
        recvLog.WriteLog(1, strLine);
        if (CountFileBlocks(strMsg) > 1)
            strWhy = "报文格式错：报文含多个文件块，拒绝处理";
        else if (!ReplaceFileBlockPath(strMsg, strFilePath))
            strWhy = "修改消息中附加文件路径失败";
    } else if (CountFileBlocks(strMsg) > 0) {
        strWhy = "报文格式错：报文含文件块但未附带文件，拒绝处理";
    }
    if (!strWhy.IsEmpty())
        recvLog.WriteLog(0, strWhy + NameOfText(strMsg) + "\n");
    return strWhy;
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc < 2) {
        Trace2(0, __FILE__, __LINE__, "使用方法: [Inbounder RecvQName ProcNum] \n");
        return -1;
    }
    NameProcess(argc, argv);
    printf("envProcName = [%s]\n", g_szEnvProcName);
    fflush(stdout);
    putenv(g_szEnvProcName);
    signal(SIGINT, SIG_IGN);
    signal(SIGCHLD, SIG_IGN);
    GetCurrentDate(g_szStartDay);
    Trace2(9, __FILE__, __LINE__, "进程启动日期[%s]\n", g_szStartDay);
    CServerLogFile recvLog("RecvMsg", 10000);
    const char* szRecvQueue = argv[1];
    Trace2(9, __FILE__, __LINE__, "接收队列名[%s]\n", szRecvQueue);
    if (!Connect(recvLog))
        return -1;

    outbox::SetReceiver(szRecvQueue);
    int nErrors = 0;
    // What receivers of the queue that are gone left is finished before a
    // message is taken: at start, and again while rows of a receiver whose
    // session was alive remain (a read that failed: at the next turn).
    int nLeft = -1;
    time_t tLookAgain = 0;
    for (;;) {
        CommitPending();
        // A handling of its own that a loss cut off after its commit (or
        // whose committed message never left) is finished first.
        if (nLeft < 0 || outbox::OwnLeft() || (nLeft > 0 && time(nullptr) >= tLookAgain)) {
            nLeft = FinishLeftHandlings();
            tLookAgain = time(nullptr) + kLeftLookSeconds;
        }
        CString strMsg, strFilePath;
        int bLongMsg = 0;
        // The rows of messages that are out go with the next handling's
        // unit of work; when no message waits, before the receiver waits.
        const bool bDeletes = outbox::DeletesPending();
        const int nResult =
            g_MQAgent.GetMsg(szRecvQueue, strMsg, strFilePath, bLongMsg, bDeletes ? 0 : kWaitSeconds, nullptr);
        if (nResult == 1 && bDeletes) {
            outbox::FlushDeletes();
            continue;
        }
        if (nResult == 1) {
            if (IsSelfQuitDay()) {
                Trace2(9, __FILE__, __LINE__, "-------进程池自维护退出(天数)\n");
                break;
            }
            sleep(1);
            continue;
        }
        if (nResult != 0) {
            OnReceiveError(szRecvQueue, recvLog);
            sleep(3);
            // A message too long even for the large buffer resets the count,
            // and so does one too long for the transfer buffer: a malformed
            // text never brings the receiver nearer its end.
            if (g_MQAgent.GetErrorText().Find(":2080)") >= 0 || g_MQAgent.DroppedTooLong()) {
                nErrors = 0;
                continue;
            }
            if (++nErrors > kMaxErrors) {
                recvLog.WriteLog(0, "错误次数超过10次，程序退出!!!!\n");
                Trace2(0, __FILE__, __LINE__, "错误次数超过10次，程序退出!!!!\n");
                break;
            }
            continue;
        }
        // The receive log holds the message, on disk, before the get is
        // committed: a kill before the commit leaves the message on the
        // queue, a kill after it leaves it in the receive log.
        const CString strRefused = PrepareText(strMsg, strFilePath, bLongMsg, recvLog);
        const bool bHandle = strRefused.IsEmpty();
        const CString strShown = Shown(strMsg);
        if (bHandle)
            recvLog.WriteLog(1, strShown);
        if (recvLog.IsOpened() && !recvLog.Sync())
            Trace2(0, __FILE__, __LINE__, "接收日志写盘失败\n");
        // Off the queue before the handler runs: a message is never
        // received twice, whatever its handling does.
        g_MQAgent.Commit();
        if (bHandle)
            Trace2(9, __FILE__, __LINE__, "接收到消息[%s]\n", static_cast<const char*>(strShown));
        outbox::BeginHandling(strMsg);
        // A text refused at receive is answered as a handler answers a
        // badly formed one; no handler reads it, no file it names is opened.
        if (bHandle)
            MsgPro(strMsg);
        else
            RefuseBadlyFormed(strMsg, strRefused);
        EndHandling(strMsg);
        outbox::EndHandling();
    }
    return 0;
}
