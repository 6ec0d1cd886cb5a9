/*
 * Converts messages between their text, the parsed QORMsg and an object of the class that
 * CreateQORMsgObject picks by message code. Reading runs from FromString through FromQORMsg and
 * BodyFromParse to BodyFromMsgBusData; writing runs from ToString through ToQORParse to
 * BodyToParse. The body sits either in the message's own block or in an outside file, and
 * m_bExistFileBlock with m_strFilePath records which. SetErrMsg keeps the text of a failure and
 * marks the object through m_nStatus.
 */
#include "vorn2/BaseQOR.h"

#include "Exception.h"
#include "vorn2/EnvPath.h"
#include "FileSystem.h"
#include "GbkText.h"
#include "OutsideFile.h"
#include "vorn2/QORFactory.h"
#include "vorn2/StrUtil.h"
#include "vorn2/Trace.h"

// Angle brackets: the first tree's base message, whose MD5 check values and
// file conversion the second tree shares.
#include <BaseQOR.h>
#include <QORHeaderFields.h>

#include <cstdarg>
#include <cstdio>
#include <vector>

namespace vorn2 {

// The send time starts with the 14 characters that CheckIntegrality accepts, and MAC status -1
// stands for not checked yet. InitBody is left to the constructors of the message classes, as in
// CQOR821.
CBaseQOR::CBaseQOR()
    : m_cSubSysID(' '), m_cDstSubSysID(' '), m_cPriLevel('9'),
      m_strSendTime(GetTime("YYYYMMDDHHMMSS")), m_nStatus(0), m_bExistFileBlock(0),
      m_bFileFalg(0), m_nMacStatus(-1)
{
}

CBaseQOR::~CBaseQOR() = default;

void CBaseQOR::Init()
{
    m_strQORCode.Empty();
    m_strScrAddr.Empty();
    m_strDstAddr.Empty();
    m_strMsgID.Empty();
    m_strMsgRefID.Empty();
    m_strWorkDateH.Empty();
    m_cSubSysID = ' ';
    m_cPriLevel = '9';
    m_bFileFalg = 0;
    // Clearing the flag is enough to detach a body file: GetBodyFilePath, ToQORParse and
    // CheckIntegrality test it before they use the path.
    m_bExistFileBlock = 0;
    InitBody();
}

void CBaseQOR::SetErrMsg(const char* szfmt, ...)
{
    va_list args;
    va_start(args, szfmt);
    m_strErrMsg = GbkFormatCutV(1023, szfmt, args);
    va_end(args);
    // The finished text is passed as an argument, so a percent sign in it is not taken for a
    // format.
    Trace(0, "%s\n", (const char*)m_strErrMsg);
    m_nStatus = 1;
}

// The caller owns the object returned. Null means that no object could be made for the code; a
// body that fails to read still gives an object, with the non-zero result in m_nStatus, so a
// caller has to look at both.
CBaseQOR* CBaseQOR::FromQORMsg(QORMsg& msg, int nFlag)
{
    QORMsgHeader* h = msg.GetMsgHeader();
    CBaseQOR* pObj = CreateQORMsgObject(h->m_strQORCode);
    if (pObj == nullptr)
        return nullptr;
    HeaderToObject(*h, *pObj);
    pObj->m_strMAC = msg.GetMsgTail()->m_strCheckSum;
    pObj->m_nStatus = pObj->BodyFromParse(msg, nFlag);
    CString strPath;
    pObj->m_bExistFileBlock = msg.GetBodyFileName(strPath) ? -1 : 0;
    pObj->m_strFilePath = strPath;
    return pObj;
}

// A null from FromQORMsg is turned into an exception, so that it takes the same traced exit as a
// parse error; the caller sees null for both.
CBaseQOR* CBaseQOR::FromString(const char* msg, int nFlag)
{
    CBaseQOR* pObj = nullptr;
    try {
        QORMsg parse(msg);
        pObj = FromQORMsg(parse, nFlag);
        if (pObj == nullptr)
            throw CQORSException("1501", "报文解析指针为空");
        pObj->m_nMacStatus = 0;
        return pObj;
    } catch (CQORSException& e) {
        Trace2(1, "BaseQOR.cpp", __LINE__, "报文解析异常:错误码[%s],错误信息[%s]",
               (const char*)e.GetErrCode(), (const char*)e.GetErrInfo());
        delete pObj;
        return nullptr;
    }
}

// Only the file branch turns a CQORSException into result 1. One raised while reading the embedded
// block passes on to the caller, and FromString catches it there.
int CBaseQOR::BodyFromParse(QORMsg& msg, int nFlag)
{
    CString strPath;
    if (!msg.GetBodyFileName(strPath))
        return BodyFromMsgBusData(msg.GetBusinessData(0), nFlag);
    CString strContent;
    // The folder is judged on the file opened, and read from there.
    if (!ReadOutsideFile(strPath, vorn2::IsMessageFolderFile, strContent)) {
        SetErrMsg("%s报文:读取报文体失败", (const char*)m_strQORCode);
        return 1;
    }
    try {
        // This block is gone when the call returns, so BodyFromMsgBusData must not keep pointers
        // into it.
        QORBusinessData block(strContent);
        return BodyFromMsgBusData(&block, nFlag);
    } catch (CQORSException& e) {
        SetErrMsg("报文编号[%s]:读取报文体失败[%s]", (const char*)m_strQORCode,
                  (const char*)e.GetErrInfo());
        return 1;
    }
}

// A failing body returns before the file name and the MAC are set. ToString hands that code on and
// leaves strMsg untouched.
int CBaseQOR::ToQORParse(QORMsg& msg, int nFlag)
{
    ObjectToHeader(*this, *msg.GetMsgHeader());
    int nRet = BodyToParse(msg, nFlag);
    if (nRet != 0)
        return nRet;
    if (m_bExistFileBlock)
        msg.SetBodyFileName(m_strFilePath);
    msg.GetMsgTail()->m_strCheckSum = m_strMAC;
    return 0;
}

int CBaseQOR::ToString(CString& strMsg, int nFlag)
{
    try {
        QORMsg msg;
        int nRet = ToQORParse(msg, nFlag);
        if (nRet != 0)
            return nRet;
        strMsg = msg.ToString(nFlag);
        CString strPath;
        // Asked after msg.ToString, so the object takes over the file name the message holds once
        // its text is made.
        if (msg.GetBodyFileName(strPath)) {
            m_bExistFileBlock = 1;
            m_strFilePath = strPath;
        }
        return 0;
    } catch (CQORSException& e) {
        SetErrMsg("报文编号[%s]:ToString-error[%s]", (const char*)m_strQORCode,
                  (const char*)e.GetErrInfo());
        return 1;
    }
}

int CBaseQOR::GetBodyFilePath(CString& strPath)
{
    if (!m_bExistFileBlock)
        return -1;
    strPath = m_strFilePath;
    return 0;
}

// Trims the member itself, not a copy. The pointer is good only until m_strMsgRefID changes, and a
// blank reference gives null rather than an empty string.
const char* CBaseQOR::GetRefMsgID()
{
    m_strMsgRefID.TrimRight();
    return m_strMsgRefID.IsEmpty() ? nullptr : (const char*)m_strMsgRefID;
}

// An empty send time passes. Otherwise it must have 14 characters: 20240131235959 is split into
// the date 20240131 and the time 235959, each checked separately.
int CBaseQOR::CheckIntegrality()
{
    int nLen = m_strSendTime.GetLength();
    if (nLen >= 1 && nLen != 14) {
        SetErrMsg("发送时间字符串长度不对");
        return 1;
    }
    if (nLen == 14) {
        if (!IsDateString(m_strSendTime.Left(8), 0)) {
            SetErrMsg("发送时间中日期非法");
            return 1;
        }
        if (!IsTimeString1(m_strSendTime.Right(6))) {
            SetErrMsg("发送时间非法");
            return 1;
        }
    }
    if (m_bExistFileBlock && m_strFilePath.IsEmpty()) {
        SetErrMsg("报文文件块所指文件路径为空");
        return 1;
    }
    return 0;
}

int CBaseQOR::SetBodyFilePath(const CString& strPath)
{
    if (!IsFileExist(strPath))
        return -1;
    // Here and in FromQORMsg the flag is -1, in ToString it is 1; test it for non-zero, not for
    // one value.
    m_bExistFileBlock = -1;
    m_strFilePath = strPath;
    return 0;
}

// The outcome is kept, so the MAC is computed only while the status is -1. MakeMsgMac overwrites
// m_strMAC, which is why the received value is saved first and put back when the computation fails
// or differs.
int CBaseQOR::CheckMsgMac()
{
    if (m_nMacStatus != -1)
        return m_nMacStatus;
    CString strSaved = m_strMAC;
    if (MakeMsgMac(0) != 0) {
        m_strMAC = strSaved;
        m_nMacStatus = -2;
    } else if (strSaved != m_strMAC) {
        CString strMade = m_strMAC;
        m_strMAC = strSaved;
        Trace(9, "inMac=[%s] cpMac=[%s]\n", (const char*)strSaved, (const char*)strMade);
        m_nMacStatus = -2;
    } else {
        m_nMacStatus = 0;
    }
    return m_nMacStatus;
}

int CBaseQOR::MakeFileMac(const char* szFilePath, const char* szKey, CString& strMac)
{
    // The leading :: selects the first tree's class; without it this method would call itself.
    return ::CBaseQOR::MakeFileMac(szFilePath, szKey, strMac);
}

int CBaseQOR::MakeStrMac(const char* szInput, int nLen, CString& strMac)
{
    ::CBaseQOR::MakeStrMac(szInput, nLen, strMac);
    return 0;
}

int MakeQORMsgFromFile(CString& strMsg, CString& strFilePath, CString& strErrMsg, int bDelete)
{
    return ::MakeQORMsgFromFile(strMsg, strFilePath, strErrMsg, bDelete, SecondTreeDialect());
}

} // namespace vorn2
