#include "MQAgent.h"

#include "CFile.h"
#include "EnvPath.h"
#include "ExclusiveFilePath.h"
#include "SecretMask.h"
#include "Trace.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <new>

namespace {

// The source name in this file's trace lines and error texts.
const char kSrc[] = "MQAgent";

// A descriptor with the attributes of every text and segment sent.
void PrepareSend(MQMsgInfo& msg, const char* szMsgID, char* pBuffer, int nLen, int nSegmentFlag)
{
    msg.m_strMsgId = szMsgID;
    msg.m_iMsgType = 0;
    msg.m_iFeedback = 0;
    msg.m_nExpire = -1;
    msg.m_nPriority = 1;
    memcpy(msg.m_pFormat, "MQSTR   ", sizeof msg.m_pFormat);
    msg.m_pBuffer = pBuffer;
    msg.m_nDataLen = nLen;
    msg.m_iSegmentFlag = nSegmentFlag;
}

void TraceTextSent(const char* szQueueName, const CString& strText)
{
    Trace2(9, kSrc, __LINE__, "向队列[%s]发送报文[%s]\n", szQueueName, static_cast<const char*>(strText));
}

void TraceFileSent(const char* szFilePath)
{
    Trace2(9, kSrc, __LINE__, "发送文件[%s]\n", szFilePath);
}

void NoMessage()
{
#ifndef QOR_SIMU
    // The simulator tree's agent returns 1 without a word.
    printf("MQServer:没有接收到消息\n");
    fflush(stdout);
#endif
}

CString NewReceivedFile()
{
    CString strFilePath = MakeExclusiveFilePath(GetAllMsgFilePath(), "MQ", nullptr);
    Trace2(9, kSrc, __LINE__, "接收文件保存到[%s]\n", static_cast<const char*>(strFilePath));
    return strFilePath;
}

} // namespace

const MQAgentHooks& MQAgent::FirstTreeHooks()
{
    static const MQAgentHooks kHooks = {
        .TraceTextSent = TraceTextSent,
        .TraceFileSent = TraceFileSent,
        .NoMessage = NoMessage,
        .NewReceivedFile = NewReceivedFile,
    };
    return kHooks;
}

MQAgent::MQAgent() : MQAgent(FirstTreeHooks())
{
}

MQAgent::MQAgent(const MQAgentHooks& hooks)
    : m_pCurQueue(nullptr), m_buffer(MQAGENT_BUFFER_SIZE), m_nStatus(0), m_hooks(hooks)
{
}

int MQAgent::CurrentQueueReason() const
{
    return m_pCurQueue == nullptr ? -3 : static_cast<int>(m_pCurQueue->GetReason());
}

MQAgent::MQAgent(const char* szMgrName) : MQAgent()
{
    if (szMgrName != nullptr)
        Init(szMgrName);
}

MQAgent::~MQAgent()
{
    CloseQueue();
}

void MQAgent::CloseQueue()
{
    delete m_pCurQueue;
    m_pCurQueue = nullptr;
}

int MQAgent::Init(const char* szMgrName)
{
    CloseQueue();
    m_strErrText = "MQ初始化";
    if (m_MQManager.Connect(szMgrName))
        return 0;
    m_strErrText.Format("MQ:连接MQ管理器出错代码[%d]", static_cast<int>(m_MQManager.GetReason()));
    m_nStatus = 1;
    return -1;
}

int MQAgent::OpenQueue(const char* pQueueName, int iOpenFlag)
{
    CloseQueue();
    m_pCurQueue = static_cast<IMQQueue*>(m_MQManager.OpenQueue(pQueueName, iOpenFlag));
    if (m_pCurQueue != nullptr)
        return -1;
    m_strErrText.Format("MQopen Error, iOpenFlag=(%d),Code=(%d), FILE=%s, LINE=%d\n", iOpenFlag,
                        static_cast<int>(m_MQManager.GetReason()), kSrc, __LINE__);
    return 0;
}

int MQAgent::GetMsg(const char* szQueueName, CString& strMsg, CString& strFilePath, int& bLongMsg,
                    int nWait, const char* szMsgID)
{
    m_bDroppedTooLong = false;
    if (!OpenQueue(szQueueName, 0)) {
        m_strErrText.Format("打开Queue(%s)失败(出错代码:%d)", szQueueName == nullptr ? "" : szQueueName,
                            static_cast<int>(m_MQManager.GetReason()));
        return -1;
    }
    MQMsgInfo msg(0);
    msg.m_strMsgId = szMsgID;
    msg.m_pBuffer = m_buffer;
    msg.m_nBufferLen = m_buffer.GetLength();

    if (!m_pCurQueue->Get(msg, nWait, szMsgID)) {
        int nReason = static_cast<int>(m_pCurQueue->GetReason());
        if (nReason == MQRC_NO_MSG_AVAILABLE) {
            m_hooks.NoMessage();
            return 1;
        }
        if (nReason == MQRC_TRUNCATED_MSG_FAILED) {
            m_strErrText = "MQ Get失败，数据超长，丢弃报文";
            GetOverLengthMsg(nWait, szMsgID);
            return -1;
        }
        m_strErrText.Format("MQ Get失败(出错代码:%d)", nReason);
        return -1;
    }

    // Exactly the bytes received, NUL bytes included.
    strMsg.Empty();
    if (msg.m_nDataLen > 0)
        memcpy(strMsg.GetBufferSetLength(msg.m_nDataLen), msg.m_pBuffer,
               static_cast<size_t>(msg.m_nDataLen));

    if (msg.m_iSegmentFlag == 0) {
        bLongMsg = 0;
        return 0;
    }

    // The segments behind the text are the attached file.
    strFilePath = m_hooks.NewReceivedFile();
    CFile file;
    // The received file could not be made or written: which one, and why.
    const auto FileFailed = [&](const char* szWhy) {
        RollBack();
        m_strErrText.Format("MQ错误：生成接收分段报文的报文文件错![%s]: %s", static_cast<const char*>(strFilePath),
                            szWhy);
        return -1;
    };
    if (!file.OpenPrivate(strFilePath, O_RDWR | O_CREAT | O_TRUNC | O_APPEND))
        return FileFailed(file.GetOpenRefusal());
    bLongMsg = -1;
    for (;;) {
        if (!m_pCurQueue->Get(msg, nWait, nullptr)) {
            int nReason = static_cast<int>(m_pCurQueue->GetReason());
            if (nReason == MQRC_NO_MSG_AVAILABLE) {
                // What was got so far is dropped with the commit.
                m_strErrText = "MQ致命错误：在接收分段报文时超时，丢弃报文";
                Commit();
            } else if (nReason == MQRC_TRUNCATED_MSG_FAILED) {
                m_strErrText = "MQ Get失败，数据超长，丢弃报文";
                GetOverLengthMsg(nWait, szMsgID);
            } else {
                m_strErrText.Format("MQ Get失败(出错代码:%d)", nReason);
                RollBack();
            }
            return -1;
        }
        if (msg.m_iSegmentFlag == 0) {
            m_strErrText = "MQ超级奇怪错误，丢弃报文：在接收分段报文的时候收到了非分段报文!";
            Commit();
            return -1;
        }
        if (msg.m_nDataLen > 0 && !file.Write(msg.m_pBuffer, msg.m_nDataLen))
            return FileFailed(strerror(errno));
        if (msg.m_iSegmentFlag == 2)
            return 0;
    }
}

void MQAgent::GetOverLengthMsg(int nWait, const char* szMsgID)
{
    m_bDroppedTooLong = true;
    std::unique_ptr<char[]> big(new (std::nothrow) char[MQAGENT_BIG_BUFFER_SIZE]);
    if (!big) {
        m_strErrText = "alloc buffer failed when MQ big get";
        RollBack();
        return;
    }
    if (m_pCurQueue == nullptr)
        return;
    MQMsgInfo msg(0);
    msg.m_pBuffer = big.get();
    msg.m_nBufferLen = MQAGENT_BIG_BUFFER_SIZE;

    if (!m_pCurQueue->Get(msg, nWait, szMsgID)) {
        int nReason = static_cast<int>(m_pCurQueue->GetReason());
        if (nReason == MQRC_NO_MSG_AVAILABLE)
            return;
        m_strErrText.Format("MQ big get失败，丢弃报文(出错代码:%d)", nReason);
        // Too long even for the large buffer: taken off the queue with only
        // what fits, and dropped.
        if (nReason == MQRC_TRUNCATED_MSG_FAILED)
            m_pCurQueue->GetTruncated(msg, nWait, szMsgID);
        Commit();
        return;
    }
    // A segment other than the last: the rest of its logical message follows
    // and is dropped with it. The last segment completes the message, so
    // nothing behind it is touched.
    int nFollowing = 0;
    while (msg.m_iSegmentFlag == 1) {
        if (!m_pCurQueue->Get(msg, nWait, nullptr)) {
            int nReason = static_cast<int>(m_pCurQueue->GetReason());
            if (nReason == MQRC_NO_MSG_AVAILABLE)
                m_strErrText = nFollowing == 0 ? "MQ big get 致命错误：在接收分段报文时超时，丢弃报文"
                                               : "MQ big get 致命错误，丢弃报文：在接收分段报文时超时";
            else
                m_strErrText.Format("MQ big get失败，丢弃报文(出错代码:%d)", nReason);
            break;
        }
        ++nFollowing;
    }
    Commit();
}

int MQAgent::PutMsg(const char* szQueueName, const char* szMsg, const char* szMsgID, int nMsgLen,
                    const char* szFilePath)
{
    return Put(szQueueName, szMsg, szMsgID, nMsgLen, szFilePath, nullptr, true, true);
}

int MQAgent::PutMsg(const char* szQueueName, const char* szMsg, const char* szMsgID, int nMsgLen,
                    OutsideFile& file)
{
    return Put(szQueueName, szMsg, szMsgID, nMsgLen, file.Path(), &file, true, true);
}

int MQAgent::PutWholeMsg(const char* szQueueName, const char* szMsg, const char* szMsgID, int nMsgLen,
                         const char* szFilePath)
{
    return Put(szQueueName, szMsg, szMsgID, nMsgLen, szFilePath, nullptr, false, true);
}

int MQAgent::PutWholeMsg(const char* szQueueName, const char* szMsg, const char* szMsgID, int nMsgLen,
                         OutsideFile& file)
{
    return Put(szQueueName, szMsg, szMsgID, nMsgLen, file.Path(), &file, false, true);
}

int MQAgent::PutMsgInUnit(const char* szQueueName, const char* szMsg, const char* szMsgID, int nMsgLen)
{
    return Put(szQueueName, szMsg, szMsgID, nMsgLen, nullptr, nullptr, true, false);
}

int MQAgent::Put(const char* szQueueName, const char* szMsg, const char* szMsgID, int nMsgLen,
                 const char* szFilePath, OutsideFile* pFile, bool bLimitText, bool bCommit)
{
    if (szMsg == nullptr)
        szMsg = "";
    if (nMsgLen <= 0)
        nMsgLen = static_cast<int>(strlen(szMsg));
    if (szQueueName == nullptr) {
        m_strErrText = "MQ错误：输入参数错误szQueueName == NULL";
        return -1;
    }
    if (bLimitText && nMsgLen > MQAGENT_MAX_TEXT) {
        m_strErrText = "MQ错误:写入消息超长";
        return -1;
    }
    // A text longer than the transfer buffer travels from a copy of its own.
    std::unique_ptr<char[]> longText;
    char* pText = m_buffer.GetBuffer();
    if (nMsgLen > m_buffer.GetLength()) {
        longText.reset(new (std::nothrow) char[static_cast<size_t>(nMsgLen)]);
        if (!longText) {
            m_strErrText = "MQ错误:写入消息超长";
            return -1;
        }
        pText = longText.get();
    }
    memcpy(pText, szMsg, static_cast<size_t>(nMsgLen));
    MQMsgInfo msg(0);
    PrepareSend(msg, szMsgID, pText, nMsgLen, 0);

#ifdef QOR_SIMU
    // The simulator tree sends a file only when a name is given: an empty
    // name sends the text alone.
    if (szFilePath != nullptr && szFilePath[0] == '\0')
        szFilePath = nullptr;
#endif
    // A file named by its path is opened here, once, as any path from
    // outside: never through a link, never a FIFO that would hold the put.
    OutsideFile named;
    if (pFile == nullptr && szFilePath != nullptr && named.Open(szFilePath, nullptr) == OutsideFile::kNone)
        pFile = &named;
    if (szFilePath != nullptr) {
        // Sent from its start, whatever was read of it before.
        if (pFile == nullptr || !pFile->Rewind()) {
            CString strWhy;
            if (pFile == nullptr)
                strWhy = named.Refusal();
            else if (!pFile->IsOpen())
                strWhy = "is not open";
            else
                strWhy = strerror(errno);
            m_strErrText.Format("MQ错误:打开要发送的文件:%s失败: %s", szFilePath, static_cast<const char*>(strWhy));
            return -1;
        }
        msg.m_iSegmentFlag = 1;
    }

    if (!OpenQueue(szQueueName, 1)) {
        m_strErrText.Format("打开Queue(%s)失败(出错代码:%d)", szQueueName,
                            static_cast<int>(m_MQManager.GetReason()));
        return -1;
    }
    if (!m_pCurQueue->Put(msg)) {
        m_strErrText.Format("MQ错误,队列:%s 写入消息失败(出错代码:%d)",
                            static_cast<const char*>(m_pCurQueue->GetQueueName()),
                            static_cast<int>(m_pCurQueue->GetReason()));
        return -1;
    }
    m_hooks.TraceTextSent(szQueueName, MaskSecrets(CString(szMsg, nMsgLen)));

    if (szFilePath != nullptr) {
        m_hooks.TraceFileSent(szFilePath);
        // The file leaves exactly as it stood when it was opened: its Size()
        // bytes, no fewer (cut since) and no more (grown since), and none
        // written over since (its times and its watch for writes,
        // OutsideFile::AfterRead: one fstat and one ioctl after the last
        // read, none a segment); a file changed in between is this put's
        // failure, and nothing of it stays. One whose bytes are
        // not its size though nothing changed it (a /proc file) is no file
        // of a fixed size, refused for that.
        const std::uint64_t nSize = pFile->Size();
        std::uint64_t nSent = 0;
        const auto ReadFailed = [&] {
            m_strErrText.Format("MQ错误:从要发送的文件:%s读内容失败: %s", szFilePath, strerror(errno));
            RollBack();
            return -1;
        };
        // After the last read: bSizeRead, its size came and then its end.
        const auto Standing = [&](bool bSizeRead) {
            const OutsideFile::Standing standing = pFile->AfterRead(bSizeRead);
            if (standing == OutsideFile::kAsOpened)
                return true;
            m_strErrText.Format(standing == OutsideFile::kChanged ? "MQ错误:要发送的文件:%s在打开后已改变"
                                                                  : "MQ错误:要发送的文件:%s不是大小固定的普通文件",
                                szFilePath);
            RollBack();
            return false;
        };
        for (;;) {
            // Fill a whole piece unless the file ends first.
            int nGot = 0;
            while (nGot < MQAGENT_PIECE_SIZE && nSent < nSize) {
                const size_t nWant = static_cast<size_t>(
                    std::min<std::uint64_t>(static_cast<std::uint64_t>(MQAGENT_PIECE_SIZE - nGot), nSize - nSent));
                const ssize_t nCount = pFile->Read(m_buffer.GetBuffer() + nGot, nWant);
                if (nCount < 0)
                    return ReadFailed();
                if (nCount == 0) {
                    // Ended before its size: never as it was opened.
                    Standing(false);
                    return -1;
                }
                nGot += static_cast<int>(nCount);
                nSent += static_cast<std::uint64_t>(nCount);
            }
            const bool bLast = nGot < MQAGENT_PIECE_SIZE;
            // Before the last segment: the file must end where it ended, and
            // stand as it stood.
            char chMore;
            if (bLast) {
                const ssize_t nMore = pFile->Read(&chMore, 1);
                if (nMore < 0)
                    return ReadFailed();
                if (!Standing(nMore == 0))
                    return -1;
            }
            PrepareSend(msg, szMsgID, m_buffer, nGot, bLast ? 2 : 1);
            if (!m_pCurQueue->Put(msg)) {
                m_strErrText.Format(bLast ? "MQ错误,队列:%s 写入消息失败(出错代码:%d)"
                                          : "RZMQ错误,队列:%s 写入消息失败(出错代码:%d)",
                                    static_cast<const char*>(m_pCurQueue->GetQueueName()),
                                    static_cast<int>(m_pCurQueue->GetReason()));
                RollBack();
                return -1;
            }
            if (bLast)
                break;
        }
    }

    // A put in the caller's unit of work waits for the caller's commit.
    if (!bCommit)
        return 0;
    if (!m_MQManager.Commit()) {
        m_strErrText.Format("MQManager Commit(Put)(%s)失败", szQueueName);
        return -1;
    }
    return 0;
}

void MQAgent::Commit()
{
    m_MQManager.Commit();
}

void MQAgent::RollBack()
{
    m_MQManager.Rollback();
}

int MQAgent::Disconnect()
{
    CloseQueue();
    m_MQManager.Disconnect();
    return 0;
}
