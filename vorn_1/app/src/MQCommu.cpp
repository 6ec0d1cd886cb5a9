#include "MQCommu.h"

#include "BaseQOR.h"
#include <string>

#include "ConcurLogFile.h"
#include "EnvPath.h"
#include "ExcpPlus.h"
#include "LocalTime.h"
#include "MQAgent.h"
#ifndef QOR_SIMU
#include "DbConn.h"
#include "Outbox.h"
#endif
#ifndef QOR_SIMU
#include "MsgRecord.h"
#endif
#include "SecretTags.h"
#include "SysRefDataSvr.h"
#include "Trace.h"

namespace {

// The send log of a destination for today: <destination>YYYYMMDD.log.
CString SendLogName(const CString& strDstAddr)
{
    char szToday[9];
    GetCurrentDate(szToday);
    return strDstAddr + szToday + ".log";
}

// The message's text; a message that cannot be written is refused.
CString TextOf(CBaseMsg* pMsg, CConcurLogFile& log)
{
    CString strText;
    if (pMsg->ToString(strText, 0) != 0) {
        log.WriteLog(0, "报文保存到字符串出错");
        throw CMsgException("9301", "报文保存到字符串出错");
    }
    return strText;
}

// The text as logs show it: passwords masked.
CString Shown(const CString& strText)
{
    const std::string masked = MaskSecretTags(std::string(strText, strText.GetLength()));
    return CString(masked.data(), static_cast<int>(masked.size()));
}

// Only a file of the message or body folder leaves with a message (a
// forward's is the local copy of the file that came with the text it
// forwards): a body file elsewhere is this send's failure, and is not read.
// Opened here once and judged on what was opened; the put reads it from
// this descriptor.
void OpenBodyFile(const CString& strFilePath, OutsideFile& file, CConcurLogFile& log)
{
    const OutsideFile::Fault fault = file.Open(strFilePath, IsMessageFolderFile);
    if (fault == OutsideFile::kNone)
        return;
    const CString strErr = BodyFileRefusal(strFilePath, fault) + ",不发送";
    log.WriteLog(0, strErr);
    throw CCommuException("9301", strErr);
}

} // namespace

CString BodyFileRefusal(const CString& strFilePath, OutsideFile::Fault fault)
{
    CString strWhy;
    strWhy.Format(fault == OutsideFile::kNoRealPath ? "报文体文件[%s]的实际路径读取失败"
                                                    : "报文体文件[%s]不是报文目录中的文件",
                  static_cast<const char*>(strFilePath));
    return strWhy;
}

CBaseCommu::~CBaseCommu() = default;

CMQCommu::~CMQCommu() = default;

void CMQCommu::SetPara(const char* szQueueName)
{
    if (szQueueName == nullptr)
        throw CQORSException("9301", "CMQCommu::InitPara参数为NULL");
    m_strQueueName = szQueueName;
}

int CMQCommu::SendMsg(CBaseMsg* pMsg)
{
    CConcurLogFile log(SendLogName(m_strDstAddr));
    const CString strText = TextOf(pMsg, log);
    CString strFilePath;
    const bool bHasFile = pMsg->GetBodyFilePath(strFilePath) == 0;
    OutsideFile bodyFile;
    if (bHasFile)
        OpenBodyFile(strFilePath, bodyFile, log);

    const CString strMgrName = GetQMGRName();
    MQAgent agent;
    if (agent.Init(strMgrName) != 0) {
        CString strErr;
        strErr.Format("连接到MQ管理[%s]出错", static_cast<const char*>(strMgrName));
        log.WriteLog(0, strErr);
        throw CCommuException("9301", strErr);
    }
#ifndef QOR_SIMU
    // What the message reports is committed before it leaves.
    if (outbox::CommitBeforeLeaving() != 0)
        ThrowNotDurable(log, "前提交处理失败,报文未发送");
#endif
    if ((bHasFile ? agent.PutMsg(m_strQueueName, strText, pMsg->GetRefMsgID(), strText.GetLength(), bodyFile)
                  : agent.PutMsg(m_strQueueName, strText, pMsg->GetRefMsgID(), strText.GetLength(), nullptr)) != 0) {
        CString strErr;
        strErr.Format("发送报文到[%s][%s]出错[%s]", static_cast<const char*>(strMgrName),
                      static_cast<const char*>(m_strQueueName),
                      static_cast<const char*>(agent.GetErrorText()));
        log.WriteLog(0, strErr);
        throw CCommuException("9301", strErr);
    }
#ifndef QOR_SIMU
    // Out on its own MQ commit after what it reports was committed: it
    // stands whatever a loss then undoes.
    outbox::MessageLeft();
#endif
    AfterPut(strText, bHasFile ? &strFilePath : nullptr, log);
#ifndef QOR_SIMU
    Trace2(9, __FILE__, __LINE__, "%s", static_cast<const char*>(Shown(strText)));
#endif
    return 0;
}

int CMQCommu::SendMsg(CBaseMsg* pMsg, MQAgent* pMQAgent)
{
    CConcurLogFile log(SendLogName(m_strDstAddr));
    const CString strText = TextOf(pMsg, log);
    if (pMQAgent == nullptr)
        throw CCommuException("8000", "通讯类没有正常初始化(pMQAgent==NULL)");
    CString strFilePath;
    const bool bHasFile = pMsg->GetBodyFilePath(strFilePath) == 0;
    const CString strRefId = pMsg->GetRefMsgID();
    // A handling that committed its business before it answers stages the
    // message with what it announces; a kill from here on leaves it to the
    // next receiver, which puts it again under the same identifiers.
#ifndef QOR_SIMU
    // A resumed handling that follows its first run's sends again sends
    // none of them twice, and one whose put failed fails as it did.
    const outbox::Replayed replayed = outbox::NextReplayed();
    if (replayed == outbox::Replayed::kOut)
        return 0;
    if (replayed == outbox::Replayed::kFailed) {
        CString strErr;
        strErr.Format("发送报文到[%s][%s]出错[中断前发送失败]\n", static_cast<const char*>(GetQMGRName()),
                      static_cast<const char*>(m_strQueueName));
        log.WriteLog(0, strErr);
        throw CCommuException("9301", strErr);
    }
    // A handling a loss cut off sends nothing more: what it committed is
    // finished by its resume.
    if (outbox::Cut())
        ThrowCut(log);
#endif
    // (Before its row is staged: a resume never puts it either.)
    OutsideFile bodyFile;
    if (bHasFile)
        OpenBodyFile(strFilePath, bodyFile, log);
#ifndef QOR_SIMU
    // The message's row could not be made durable: a loss cuts the
    // handling off, anything else is this send's failure.
    const auto StagingFailed = [&] { ThrowNotDurable(log, "前记录待发报文失败"); };
    int nStaged = 0;
    if (outbox::Active() &&
        outbox::Stage({.strType = strText.Mid(11, 3),
                       .strQueue = m_strQueueName,
                       .strDst = m_strDstAddr,
                       .strMsgId = strRefId,
                       .strFilePath = bHasFile ? strFilePath : CString(),
                       .strText = strText},
                      nStaged) != 0)
        StagingFailed();
    // Not staged, it leaves with its own MQ commit: what it reports (a
    // refused business recorded in the open unit of work) is committed
    // first, so a loss can never take the row back while the bank holds
    // the message. A loss there cuts the handling off before the put.
    if (nStaged == 0 && outbox::CommitBeforeLeaving() != 0)
        ThrowNotDurable(log, "前提交处理失败,报文未发送");
#endif
    // A staged text goes into the receiver's MQ unit of work and leaves
    // once a commit has made its row durable; one with a file leaves with
    // its own MQ commit, after its row's.
    int nPut = 0;
#ifndef QOR_SIMU
    const bool bInUnit = nStaged != 0 && !bHasFile;
    // A message with a file leaves only once its row's commit succeeded.
    if (nStaged != 0 && !bInUnit && outbox::Publish() != 0)
        StagingFailed();
    if (bInUnit)
        nPut = pMQAgent->PutMsgInUnit(m_strQueueName, strText, strRefId, strText.GetLength());
    else
#endif
        nPut = bHasFile ? pMQAgent->PutMsg(m_strQueueName, strText, strRefId, strText.GetLength(), bodyFile)
                        : pMQAgent->PutMsg(m_strQueueName, strText, strRefId, strText.GetLength(), nullptr);
    if (nPut != 0) {
#ifndef QOR_SIMU
        if (nStaged != 0)
            outbox::NotSent(nStaged);
#endif
        CString strErr;
        strErr.Format("发送报文到[%s][%s]出错[%s]\n", static_cast<const char*>(GetQMGRName()),
                      static_cast<const char*>(m_strQueueName),
                      static_cast<const char*>(pMQAgent->GetErrorText()));
        log.WriteLog(0, strErr);
        throw CCommuException("9301", strErr);
    }
#ifndef QOR_SIMU
    if (nStaged != 0)
        outbox::Put(nStaged, pMQAgent, bInUnit);
    // Out on its own MQ commit (not staged, or with its file) after what it
    // reports was committed: it stands whatever a loss then undoes.
    if (!bInUnit)
        outbox::MessageLeft();
#endif
    AfterPut(strText, bHasFile ? &strFilePath : nullptr, log);
    return 0;
}

#ifndef QOR_SIMU
void CMQCommu::ThrowNotDurable(CConcurLogFile& log, const char* szWhat)
{
    if (outbox::Cut())
        ThrowCut(log);
    CString strErr;
    strErr.Format("发送报文到[%s][%s]%s\n", static_cast<const char*>(GetQMGRName()),
                  static_cast<const char*>(m_strQueueName), szWhat);
    log.WriteLog(0, strErr);
    throw CCommuException("9301", strErr);
}

void CMQCommu::ThrowCut(CConcurLogFile& log)
{
    CString strErr;
    strErr.Format("发送报文到[%s][%s]前数据库连接中断,报文未发送\n", static_cast<const char*>(GetQMGRName()),
                  static_cast<const char*>(m_strQueueName));
    log.WriteLog(0, strErr);
    throw CCommuException("9301", strErr);
}
#endif

void CMQCommu::AfterPut(const CString& strText, const CString* pFilePath, CConcurLogFile& log)
{
    // Recording the message commits the process-wide connection when it
    // writes a row, and with it whatever the caller left pending.
#ifndef QOR_SIMU
    // (The simulator tree records no sent message.)
    const CString strType = strText.Mid(11, 3);
    InsertMsgRecord(strText, strType, "0");
#endif
    log.WriteLog(9, Shown(strText));
    if (pFilePath != nullptr)
        log.WriteLog(9, *pFilePath);
}
