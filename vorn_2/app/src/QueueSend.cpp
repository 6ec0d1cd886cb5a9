// Queue names of banks and special participants, and the one way a message
// leaves: SendMsg.
#include <cstring>
#include <string>

#include "AppText.h"
#include "BNKINFO.h"
#include "DSF_BNKMQINFO.h"
#include "DSF_PARTINFO.h"
#include "MsgRecord.h"
#include "SecretMask.h"
#include "vorn2/BaseQOR.h"
#include "vorn2/MQAgent.h"
#include "vorn2/Trace.h"
#include "vorn2/apppub.h"

namespace vorn2 {

namespace {

// Where a lookup reads its first table.
enum class First { BnkMqInfo, BnkInfo };

// One queue lookup: its first table and column, whether it falls back to
// DSF_PARTINFO, whether it trims, and its texts (see each function below).
struct QueueLookup {
    First first;
    bool fileQueue;
    bool fallBack;
    bool trimmed;
    const char* noRow;      // "1218" when there is no fall-back
    const char* failed;     // "1601", number and result
    const char* traced;     // level 1, number and queue
    const char* empty;      // "1218"
};

// The 512-byte buffer of the lookups' texts.
constexpr int kTextMax = 511;

[[noreturn]] void Refuse(const char* code, const char* fmt, const char* no, int nRet = 0)
{
    ThrowQORSException(code, "%s", (const char*)GbkLeft(FormatStr(fmt, no, nRet), kTextMax));
}

void Lookup(const QueueLookup& l, const char* pBankNO, CString& strQueName)
{
    const char* no = pBankNO ? pBankNO : "";
    CString strQue;
    int nRet;
    if (l.first == First::BnkMqInfo) {
        CDSF_BNKMQINFO mq;
        mq.setPrimaryKey(no);
        nRet = mq.findByPK();
        if (nRet == 0)
            strQue = (l.fileQueue ? mq.m_FILEQUENAME : mq.m_QUENAME).val().c_str();
    } else {
        CBNKINFO bank;
        bank.setPrimaryKey(no);
        nRet = bank.findByPK({l.fileQueue ? "FILEQUENQME" : "QUENAME"});
        if (nRet == 0)
            strQue = (l.fileQueue ? bank.m_FILEQUENQME : bank.m_QUENAME).val().c_str();
    }
    if (nRet == 1) {
        if (!l.fallBack)
            Refuse("1218", l.noRow, no);
        CDSF_PARTINFO part;
        part.setPrimaryKey(no);
        const int nPart = part.findByPK();
        if (nPart == 1)
            Refuse("1218", "不存在此[%s]机构或银行", no);
        if (nPart != 0)
            Refuse("1601", l.fileQueue ? "机构[%s]获取文件队列名失败,错误码[%d]" : "机构[%s]获取普通队列名失败,错误码[%d]",
                   no, nPart);
        strQue = (l.fileQueue ? part.m_FILEQUENAME : part.m_QUENAME).val().c_str();
    } else if (nRet != 0) {
        Refuse("1601", l.failed, no, nRet);
    }
    if (l.trimmed)
        strQue.Trim();
    strQueName = strQue;
    Trace2(1, "apppub", __LINE__, l.traced, no, (const char*)strQueName);
    if (strQueName.IsEmpty())
        Refuse("1218", l.empty, no);
}

const char* const kOrdFail = "清算行[%s]获取普通队列名失败,错误码[%d]";
const char* const kFileFail = "清算行号[%s]获取文件队列名失败,错误码[%d]";
const char* const kFileFail2 = "清算行[%s]获取文件队列名失败,错误码[%d]";
const char* const kOrdTrace = "获取清算行[%s]普通队列名[%s]";
const char* const kFileTrace = "获取清算行[%s]文件队列名[%s]";
const char* const kOrgTrace = "获取机构[%s]普通队列名[%s]";
const char* const kOrdEmpty = "清算行[%s]二期普通MQ队列未配置";
const char* const kFileEmpty = "清算行[%s]二期文件MQ队列未配置";

} // namespace

void GetQueName(const char* pBankNO, CString& strQueName)
{
    Lookup({First::BnkMqInfo, false, false, true, kOrdEmpty, kOrdFail, kOrdTrace, kOrdEmpty}, pBankNO, strQueName);
}

void GetFileQueName(const char* pBankNO, CString& strQueName)
{
    Lookup({First::BnkMqInfo, true, false, true, kFileEmpty, kFileFail, kFileTrace, kFileEmpty}, pBankNO, strQueName);
}

void GetTCQueName(const char* pBankNO, CString& strQueName)
{
    Lookup({First::BnkMqInfo, false, true, false, nullptr, kOrdFail, kOrgTrace, "机构[%s]二期普通MQ队列未配置"},
           pBankNO, strQueName);
}

void GetTCFileQueName(const char* pBankNO, CString& strQueName)
{
    Lookup({First::BnkMqInfo, true, true, false, nullptr, kFileFail, kFileTrace, kFileEmpty}, pBankNO, strQueName);
}

void GetZtoJTCQueName(const char* pBankNO, CString& strQueName)
{
    Lookup({First::BnkInfo, false, true, false, nullptr, kOrdFail, kOrgTrace, "机构[%s]普通MQ队列未配置"}, pBankNO,
           strQueName);
}

void GetZtoJTCFileQueName(const char* pBankNO, CString& strQueName)
{
    Lookup({First::BnkInfo, true, true, false, nullptr, kFileFail, kFileTrace, kFileEmpty}, pBankNO, strQueName);
}

void GetZtoJZJCQueName(const char* pBankNO, CString& strQueName)
{
    Lookup({First::BnkInfo, false, false, true, "清算行[%s]资金池业务普通MQ队列未配置", kOrdFail, kOrdTrace, kOrdEmpty},
           pBankNO, strQueName);
}

void GetZtoJZJCFLQueName(const char* pBankNO, CString& strQueName)
{
    Lookup({First::BnkInfo, true, false, true, "清算行[%s]资金池业务文件MQ队列未配置", kFileFail2, kFileTrace,
            kFileEmpty},
           pBankNO, strQueName);
}

void GetZtoJDWGRFLQueName(const char* pBankNO, CString& strQueName)
{
    Lookup({First::BnkInfo, true, false, false, "清算行[%s]单位个人业务文件MQ队列未配置", kFileFail2, kFileTrace,
            kFileEmpty},
           pBankNO, strQueName);
}

void GetZtoJDWGRQueName(const char* pBankNO, CString& strQueName)
{
    const char* no = pBankNO ? pBankNO : "";
    if (GetAgencyType(no)) {
        Lookup({First::BnkInfo, false, false, true, "清算行[%s]单位个人业务普通MQ队列未配置", kOrdFail, kOrdTrace,
                kOrdEmpty},
               no, strQueName);
        return;
    }
    CDSF_PARTINFO part;
    part.setPrimaryKey(no);
    const int nRet = part.findByPK();
    if (nRet == 1)
        Refuse("1218", "特参机构[%s]普通MQ队列未配置", no);
    if (nRet != 0)
        Refuse("1601", "特参机构[%s]获取普通队列名失败,错误码[%d]", no, nRet);
    CString strQue = part.m_QUENAME.val().c_str();
    strQue.Trim();
    strQueName = strQue;
    Trace2(1, "apppub", __LINE__, "获取特参机构[%s]普通队列名[%s]", no, (const char*)strQueName);
    if (strQueName.IsEmpty())
        Refuse("1218", "特参机构[%s]二期普通MQ队列未配置", no);
}

void SendMsg(MQAgent* pMqAgent, CString strQueName, CBaseMsg* pMsg)
{
    if (pMqAgent == nullptr)
        ThrowQORSException("2999", "传入的指针[pMqAgent]为空");
    if (strQueName.IsEmpty())
        ThrowQORSException("2999", "传入的队列名为空");
    if (pMsg == nullptr)
        ThrowQORSException("2999", "传入的指针[pMsg]为空");

    CString strMsg;
    if (pMsg->ToString(strMsg, 0) != 0) {
        Trace2(1, "apppub", __LINE__, "报文保存到字符串出错");
        ThrowQORSException("2999", "报文保存到字符串出错");
    }
    Trace2(1, "apppub", __LINE__, "SendMsg-[%s]", (const char*)MaskSecrets(strMsg));
    CString strFilePath;
    const bool bFile = pMsg->GetBodyFilePath(strFilePath) == 0;
    if (bFile)
        Trace2(3, "apppub", __LINE__, "SendMsg-文件路径[%s]", (const char*)strFilePath);
    if (pMqAgent->PutMsg(strQueName, strMsg, pMsg->GetRefMsgID(), strMsg.GetLength(),
                         bFile ? static_cast<const char*>(strFilePath) : nullptr) != 0) {
        const CString strErr = FormatStr("发送报文到队列[%s],出错信息[%s]", (const char*)strQueName,
                                         (const char*)pMqAgent->GetErrorText());
        Trace2(1, "apppub", __LINE__, "%s", (const char*)strErr);
        if (pMqAgent->GetQueueReason() == 2053)
            ThrowQORSException("1751", "接收方队列已满");
        ThrowQORSException("2999", "%s", (const char*)strErr);
    }

    // The message has left and cannot be withdrawn: a failure of its record
    // is reported, never thrown, so the caller does not take a sent message
    // for an unsent one.
    try {
        const CString strType = strMsg.GetLength() >= 14 ? strMsg.Mid(11, 3) : CString();
        const CString strCentre = GetSysParam("000");
        CString strCentreQue;
        GetZtoJZJCQueName(strCentre, strCentreQue);
        if (strcmp(strQueName, strCentreQue) != 0)
            ::InsertMsgRecord(strMsg, strType, "0");
    } catch (const CQORSException& e) {
        Trace2(1, "apppub", __LINE__, "报文已发送,登记报文记录失败[%s][%s]", (const char*)e.GetErrCode(),
               (const char*)e.GetErrInfo());
    } catch (const std::exception& e) {
        Trace2(1, "apppub", __LINE__, "报文已发送,登记报文记录失败[%s]", e.what());
    }
}

} // namespace vorn2
