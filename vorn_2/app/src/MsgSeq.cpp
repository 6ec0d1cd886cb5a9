// Serial numbers of the messages the centre builds, and the send items of a
// message text or file.
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>

#include "CFile.h"
#include "Database.h"
#include "ReservedIds.h"
#include "vorn2/EnvPath.h"
#include "vorn2/StrUtil.h"
#include "vorn2/Trace.h"
#include "vorn2/apppub.h"

namespace vorn2 {

void GenMsgSeqNo(CString strSendBank, CString workDate, CString& strSeqNo)
{
    Database db("");
    int nSeq = 0;
    const int nRet = db.getNextSeqno(nSeq);
    if (nRet != 0)
        ThrowQORSException("1601", "无法获取流水号,错误码[%d]", nRet);
    const unsigned uSeq = static_cast<unsigned>(nSeq);
    if (strSendBank.GetLength() == 12)
        strSeqNo.Format("%s%s%012u", (const char*)workDate, (const char*)strSendBank, uSeq);
    else
        strSeqNo.Format("%s%s%010u", (const char*)workDate, (const char*)strSendBank, uSeq);
}

entity::ReservedIds ReserveMsgIds(const std::string& strKey, const std::string& strKind, const CString& strCentre,
                                  const CString& strDate, const char* szSrc)
{
    const auto draw = [&] {
        CString strSeq;
        GenMsgSeqNo(strCentre, strDate, strSeq);
        CString strMsgId;
        strMsgId.Format("Msg%s%05d", (const char*)GetTime("YYMMDDHHMMSS"), GetOnlyIndex());
        return entity::ReservedIds{static_cast<const char*>(strSeq), static_cast<const char*>(strMsgId)};
    };
    entity::ReservedIds ids;
    if (entity::reserveIds(strKey, strKind, draw, ids) != 0)
        ThrowQORSException("1601", "预留报文标识[%s][%s]失败", strKey.c_str(), strKind.c_str());
    Trace2(3, szSrc, __LINE__, "报文标识[%s][%s]: 流水号[%s],报文标识号[%s]", strKey.c_str(), strKind.c_str(),
           ids.seqNo.c_str(), ids.msgId.c_str());
    return ids;
}

namespace {

// The texts of one read of a tag value.
struct ItemTexts {
    const char* missing;   // no marker
    const char* noColon;   // no colon after the marker
    const char* badLength; // value too short or too long
};

// The value after the first `marker` (":XXX:") up to the next colon, when its
// length lies in [nMin, nMax]; trimmed. false (traced) otherwise.
bool TagValue(const char* strMsg, const char* marker, int nMin, int nMax, const ItemTexts& texts,
              CString& strValue)
{
    const char* p = strMsg ? strstr(strMsg, marker) : nullptr;
    if (p == nullptr) {
        Trace2(1, "apppub", __LINE__, "%s", texts.missing);
        return false;
    }
    p += strlen(marker);
    const char* pEnd = strchr(p, ':');
    if (pEnd == nullptr) {
        Trace2(1, "apppub", __LINE__, "%s", texts.noColon);
        return false;
    }
    const int nLen = static_cast<int>(pEnd - p);
    if (nLen < nMin || nLen > nMax) {
        Trace2(1, "apppub", __LINE__, "%s", texts.badLength);
        return false;
    }
    strValue = CString(p, nLen);
    strValue.Trim();
    return true;
}

void SendItems(const char* strMsg, const char* idMarker, const ItemTexts& idTexts, CString& strId,
               CString& strSendSapBank)
{
    if (!TagValue(strMsg, idMarker, 1, 32, idTexts, strId)) {
        strId = "";
        return;
    }
    if (!TagValue(strMsg, ":SBN:", 12, 14, {"报文中找不到发起行", "报文中找不到发起行", "发起行长度非法"},
                  strSendSapBank))
        strSendSapBank = "";
}

} // namespace

void GetMsgSendItems(const char* strMsg, CString& strSeqNo, CString& strSendSapBank)
{
    SendItems(strMsg, ":CLZ:", {"报文中找不到交易流水", "流水号长度非法", "流水号长度非法"}, strSeqNo, strSendSapBank);
}

void GetBatMsgSendItems(const char* strMsg, CString& strPID, CString& strSendSapBank)
{
    const char* marker = (strMsg && strstr(strMsg, ":PID:")) ? ":PID:" : ":CLZ:";
    SendItems(strMsg, marker, {"报文中找不到批量标识(流水号)", "批量标识(流水号)长度非法", "批量标识(流水号)长度非法"}, strPID, strSendSapBank);
}

void GetBatItemsFromFile(CString strFilePath, CString& strPID, CString& strSendSapBank)
{
    // A path from outside: opened once, never a link or a FIFO.
    CFile file;
    if (!file.OpenOutside(strFilePath, nullptr))
        ThrowQORSException("1501", "打开文件[%s]失败！", (const char*)strFilePath);
    char buf[257] = {};
    int nCount = 256;
    if (!file.ReadN(buf, nCount)) {
        file.Close();
        ThrowQORSException("1501", "读取文件[%s]失败！", (const char*)strFilePath);
    }
    file.Close();
    GetBatMsgSendItems(buf, strPID, strSendSapBank);
}

void GetMsgBodyInFile(CString strPreMsg, CString strFilePath, CString& strNewMsg)
{
    // A path from outside: opened once, never a link or a FIFO; held whole
    // in memory, so a file above the whole-read limit is refused, not cut.
    CFile file;
    if (!file.OpenOutside(strFilePath, nullptr))
        ThrowQORSException("2999", "打开文件[%s]失败！", (const char*)strFilePath);
    long long nLen = file.GetLength();
    if (nLen > static_cast<long long>(kWholeReadMax)) {
        file.Close();
        ThrowQORSException("2999", "读取文件[%s]失败！", (const char*)strFilePath);
    }
    printf("-----------file--nLen=[%d]\n", static_cast<int>(nLen));
    CString strBody;
    while (nLen > 0) {
        char buf[1025] = {};
        int nCount = nLen < 1024 ? static_cast<int>(nLen) : 1024;
        if (!file.ReadN(buf, nCount)) {
            file.Close();
            ThrowQORSException("2999", "读取文件[%s]失败！", (const char*)strFilePath);
        }
        // A file that shrank while being read ends the loop with what came.
        if (nCount == 0)
            break;
        strBody += buf;
        nLen -= nCount;
    }
    file.Close();
    strNewMsg = strPreMsg.Left(142) + strBody + strPreMsg.Right(36);
}

} // namespace vorn2
