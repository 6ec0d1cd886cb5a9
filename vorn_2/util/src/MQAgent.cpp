#include "vorn2/MQAgent.h"

#include "vorn2/EnvPath.h"
#include "vorn2/Trace.h"

#include <cstdio>

namespace vorn2 {

namespace {

void TraceTextSent(const char* szQueueName, const CString& strText)
{
    Trace(9, "MQAgent::PutMsg  向队列[%s]发送报文[%s]\n", szQueueName, static_cast<const char*>(strText));
}

void TraceFileSent(const char* szFilePath)
{
    Trace(9, "发送文件[%s]\n", szFilePath);
}

void NoMessage()
{
}

CString NewReceivedFile()
{
    CString strFilePath = MakeExclusiveFilePath(GetAllMsgFilePath(), "MQ", nullptr);
    printf("开始接收文件保存到[%s]\n", static_cast<const char*>(strFilePath));
    return strFilePath;
}

const MQAgentHooks kSecondTreeHooks = {
    .TraceTextSent = TraceTextSent,
    .TraceFileSent = TraceFileSent,
    .NoMessage = NoMessage,
    .NewReceivedFile = NewReceivedFile,
};

} // namespace

MQAgent::MQAgent() : ::MQAgent(kSecondTreeHooks)
{
}

MQAgent::MQAgent(const char* szMgrName) : MQAgent()
{
    if (szMgrName != nullptr)
        Init(szMgrName);
}

} // namespace vorn2
