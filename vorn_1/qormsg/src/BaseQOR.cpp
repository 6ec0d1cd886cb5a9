#include "BaseQOR.h"

#include "CFile.h"
#include "EnvPath.h"
#include "FileSystem.h"
#include "GbkText.h"
#include "LocalTime.h"
#include "OutsideFile.h"
#include "QORFactory.h"
#include "QORHeaderFields.h"
#include "QORText.h"
#include "SecretTags.h"
#include "md5.h"
#include "Trace.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// How many bytes from the first one that is not GBK an error text shows.
const int kShownBytes = 8;

// Up to eight bytes of a text from nAt on, as an error text shows them:
// a password's masked, the bytes that are not GBK escaped.
std::string ShownBytes(const char* p, int nLen, int nAt)
{
    return ShownMasked(p, nLen, nAt, kShownBytes);
}

bool IsGbk(const CString& s)
{
    return GbkInvalidAt(s, s.GetLength()) < 0;
}

bool IsGbk(char c)
{
    return GbkInvalidAt(&c, 1) < 0;
}

// Every field read from a header, each valid GBK by itself.
bool FieldsAreGbk(const QORMsgHeader& h)
{
    return IsGbk(h.m_chSubSystemId) && IsGbk(h.m_strQORCode) && IsGbk(h.m_chDstSubSystemID) &&
           IsGbk(h.m_strQORCodeExt) && IsGbk(h.m_strSender) && IsGbk(h.m_strReceiver) && IsGbk(h.m_chOutForm) &&
           IsGbk(h.m_strMsgId) && IsGbk(h.m_strRequestId) && IsGbk(h.m_strValidDate) && IsGbk(h.m_cPriLevel) &&
           IsGbk(h.m_strSendTime) && IsGbk(h.m_strReserve);
}

// Every field read from the header and the tail, each valid GBK by itself.
bool HeaderIsGbk(QORMsg& parse)
{
    return FieldsAreGbk(*parse.GetMsgHeader()) && IsGbk(parse.GetMsgTail()->m_strCheckSum);
}

// The first tag of a block whose value (as decoded) is not GBK on its own: a
// half character at the end of a value can pair with the byte after it in
// the text, so the whole text may pass where the value does not. False when
// every value is GBK; else its name and the value's bytes, escaped.
bool FindNonGbkTag(QORBusinessData* pBlock, CString& strName, std::string& shown)
{
    if (pBlock == nullptr)
        return false;
    CString strValue;
    for (int i = 0; pBlock->GetTag(i, strName, strValue); ++i) {
        const int nBad = GbkInvalidAt(strValue, strValue.GetLength());
        if (nBad >= 0) {
            // A password's bytes are shown as the mask shows them.
            const int nCount = std::min(strValue.GetLength() - nBad, kShownBytes);
            if (IsSecretTag(strName, static_cast<size_t>(strName.GetLength())))
                shown.assign(static_cast<size_t>(nCount), '*');
            else
                shown = GbkEscapeInvalid(static_cast<const char*>(strValue) + nBad, nCount);
            return true;
        }
    }
    return false;
}

void ToHex(const unsigned char digest[16], CString& strHex)
{
    char sz[33];
    for (int i = 0; i < 16; ++i)
        snprintf(sz + 2 * i, 3, "%02x", digest[i]);
    strHex = sz;
}

} // namespace

CBaseQOR::CBaseQOR()
    : m_cSubSysID(' '), m_cDstSubSysID(' '), m_cOutForm(' '), m_cPriLevel('9'),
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
    m_bExistFileBlock = 0;
    InitBody();
}

void CBaseQOR::SetErrMsg(const char* fmt, ...)
{
    // The reason is at most 1,023 bytes, cut before a double-byte character
    // that would not fit whole.
    va_list args;
    va_start(args, fmt);
    CString strReason = GbkFormatCutV(1023, fmt, args);
    va_end(args);

    m_strMsgID.Trim();
    m_strErrMsg.Format("报文标识号为[%s][%s]", (const char*)m_strMsgID, (const char*)strReason);
    Trace2(0, "BaseQOR.cpp", __LINE__, "%s\n", (const char*)m_strErrMsg);
    m_nStatus = 1;
}

CBaseQOR* CBaseQOR::FromQORMsg(QORMsg& Parse, int nFlag)
{
    QORMsgHeader* h = Parse.GetMsgHeader();
    // A body reader may let the codec's exception pass (542 does): the
    // object must not be lost with it.
    std::unique_ptr<CBaseQOR> pHeld(CreateQORMsgObject(h->m_strQORCode));
    CBaseQOR* pObj = pHeld.get();
    if (pObj == nullptr)
        return nullptr;
    HeaderToObject(*h, *pObj);
    pObj->m_cOutForm = h->m_chOutForm;
    pObj->m_strMAC = Parse.GetMsgTail()->m_strCheckSum;
    pObj->m_nStatus = pObj->BodyFromParse(Parse, nFlag);
    pObj->m_bExistFileBlock = Parse.GetBodyFileName(pObj->m_strFilePath) ? 1 : 0;
    return pHeld.release();
}

CBaseQOR* CBaseQOR::FromString(const char* msg, int nFlag)
{
    CBaseQOR* pObj = nullptr;
    try {
        QORMsg parse(msg);
        // The header names the sender and the message: a header field that
        // is not GBK on its own names no one to answer, so the text is
        // refused as unreadable.
        if (!HeaderIsGbk(parse))
            throw CommException(2002, "报文头含非GBK字符");
        pObj = FromQORMsg(parse, nFlag);
        if (pObj == nullptr)
            throw CommException(2001, "报文解析指针为空");
        const int nLen = static_cast<int>(strlen(msg));
        if (pObj->m_cSubSysID == 'B' || pObj->m_cSubSysID == 'W') {
            pObj->m_nMacStatus = 0;
        } else {
            pObj->m_nMacStatus = 1;
            pObj->SetErrMsg("报文头发起方子系统识别标志[%c]非法", pObj->m_cSubSysID);
        }
        // A byte that is not GBK anywhere in the text is a format error of
        // the text, whichever tag holds it: no value of it may reach a
        // handler, a table or an answer.
        const int nBad = GbkInvalidAt(msg, nLen);
        CString strName;
        std::string shown;
        if (pObj->m_nStatus == 0 && nBad >= 0) {
            pObj->SetErrMsg("报文第%d字节起不是GBK字符[%s]", nBad + 1, ShownBytes(msg, nLen, nBad).c_str());
        } else if (pObj->m_nStatus == 0) {
            for (int i = 0; i < parse.GetBusinessDataCnt(); ++i) {
                if (FindNonGbkTag(parse.GetBusinessData(i), strName, shown)) {
                    pObj->SetErrMsg("TAG[%s]的值不是GBK字符[%s]", (const char*)strName, shown.c_str());
                    break;
                }
            }
        }
        return pObj;
    } catch (CommException& e) {
        printf("报文解析异常：错误码%d,错误信息%s\n", e.m_iErrCode, (const char*)e.m_strErrText);
        delete pObj;
        return nullptr;
    }
}

bool CBaseQOR::ReadHeader(const char* msg, QORMsgHeader& h)
{
    if (msg == nullptr)
        return false;
    try {
        h.Init(msg);
        if (FieldsAreGbk(h) && !h.m_strSender.IsEmpty())
            return true;
    } catch (CommException&) {
    }
    h.Init();
    return false;
}

int CBaseQOR::BodyFromParse(QORMsg& Parse, int nFlag)
{
    CString strPath;
    if (!Parse.GetBodyFileName(strPath))
        return BodyFromMsgBusData(Parse.GetBusinessData(0), nFlag);

    // Only a file of the message or body folder is read: for a received
    // text, the local copy of the file that came with it. The folder is
    // judged on the file opened, and read from there.
    CString strContent;
    if (ReadOutsideFile(strPath, IsMessageFolderFile, strContent)) {
        const int nBad = GbkInvalidAt(strContent, strContent.GetLength());
        if (nBad >= 0) {
            SetErrMsg("%s报文:报文体文件第%d字节起不是GBK字符[%s]", (const char*)m_strQORCode, nBad + 1,
                      ShownBytes(strContent, strContent.GetLength(), nBad).c_str());
            return 1;
        }
        try {
            QORBusinessData block(strContent);
            CString strName;
            std::string shown;
            if (FindNonGbkTag(&block, strName, shown)) {
                SetErrMsg("TAG[%s]的值不是GBK字符[%s]", (const char*)strName, shown.c_str());
                return 1;
            }
            return BodyFromMsgBusData(&block, nFlag);
        } catch (CommException&) {
            // reported below like an unreadable file
        }
    }
    SetErrMsg("%s报文:读取报文体失败", (const char*)m_strQORCode);
    return 1;
}

int CBaseQOR::ToQORParse(QORMsg& Parse, int nFlag)
{
    ObjectToHeader(*this, *Parse.GetMsgHeader());
    int nRet = BodyToParse(Parse, nFlag);
    if (nRet != 0)
        return nRet;
    if (m_bExistFileBlock)
        Parse.SetBodyFileName(m_strFilePath);
    Parse.GetMsgTail()->m_strCheckSum = m_strMAC;
    return 0;
}

int CBaseQOR::ToString(CString& strMsg, int nFlag)
{
    try {
        QORMsg parse;
        int nRet = ToQORParse(parse, nFlag);
        if (nRet != 0)
            return nRet;
        strMsg = parse.ToString(nFlag);
        CString strPath;
        if (parse.GetBodyFileName(strPath)) {
            m_bExistFileBlock = 1;
            m_strFilePath = strPath;
        }
        return 0;
    } catch (CommException& e) {
        SetErrMsg("%s", (const char*)e.m_strErrText);
        return 1;
    }
}

int CBaseQOR::GetBodyFilePath(CString& strFilePath)
{
    if (!m_bExistFileBlock)
        return -1;
    strFilePath = m_strFilePath;
    return 0;
}

const char* CBaseQOR::GetRefMsgID()
{
    m_strMsgRefID.TrimRight();
    return m_strMsgRefID.IsEmpty() ? nullptr : (const char*)m_strMsgRefID;
}

int CBaseQOR::CheckIntegrality()
{
    int nLen = m_strSendTime.GetLength();
    if (nLen != 0 && nLen != 14) {
        SetErrMsg("发送时间字符串长度不对");
        return 1;
    }
    if (nLen == 14) {
        const char* p = m_strSendTime;
        if (!IsValidDate8(p)) {
            SetErrMsg("发送时间中日期非法");
            return 1;
        }
        if (!IsTimeString1(p + 8)) {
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

int CBaseQOR::SetBodyFilePath(const CString& strFilePath)
{
    if (!IsFileExist(strFilePath))
        return -1;
    m_bExistFileBlock = 1;
    m_strFilePath = strFilePath;
    return 0;
}

int CBaseQOR::CheckMsgMac()
{
    if (m_nMacStatus != -1)
        return m_nMacStatus;
    CString strSaved = m_strMAC;
    if (MakeMsgMac(0) != 0) {
        m_strMAC = strSaved;
        m_nMacStatus = -2;
    } else if (strSaved != m_strMAC) {
        m_strMAC = strSaved;
        Trace2(9, "BaseQOR.cpp", __LINE__, "inMac=[%s] cpMac=[%s]\n", (const char*)strSaved,
               (const char*)m_strMAC);
        m_nMacStatus = -2;
    } else {
        m_nMacStatus = 0;
    }
    return m_nMacStatus;
}

void CBaseQOR::MakeMD5InputPacket(const char* szBody, const char* szKey, CString& strPacket)
{
    int nBody = szBody == nullptr ? 0 : static_cast<int>(strlen(szBody));
    int nKey = szKey == nullptr ? 0 : static_cast<int>(strlen(szKey));
    if (nKey == 0) {
        strPacket = CString(szBody, nBody);
        return;
    }
    if (nBody < nKey) {
        strPacket = CString(szBody, nBody) + szKey;
        return;
    }
    // The key's characters spread through the body: n body characters, one
    // key character, for each key character; then the rest of the body.
    int n = nBody / nKey;
    char* p = strPacket.GetBufferSetLength(nBody + nKey);
    const char* b = szBody;
    for (int i = 0; i < nKey; ++i) {
        memcpy(p, b, static_cast<size_t>(n));
        p += n;
        b += n;
        *p++ = szKey[i];
    }
    int nRest = nBody - n * nKey;
    memcpy(p, b, static_cast<size_t>(nRest));
    strPacket.ReleaseBuffer(nBody + nKey);
}

void CBaseQOR::MakeStrMac(const char* szInput, int nLen, CString& strMac)
{
    MD5_CTX ctx;
    unsigned char digest[16];
    MD5Init(&ctx);
    MD5Update(&ctx, reinterpret_cast<unsigned char*>(const_cast<char*>(szInput)),
              static_cast<unsigned int>(nLen));
    MD5Final(digest, &ctx);
    ToHex(digest, strMac);
}

int CBaseQOR::MakeFileMac(const char* szFilePath, const char* szKey, CString& strMac)
{
    MD5_CTX ctx;
    unsigned char digest[16];
    MD5Init(&ctx);
    if (MD5UpdateFile(&ctx, szKey, szFilePath) != 0) {
        strMac = CString('1', 32);
        return -1;
    }
    MD5Final(digest, &ctx);
    ToHex(digest, strMac);
    return 0;
}

int MakeQORMsgFromFile(CString& strMsg, const CString& strFilePath, CString& strErrMsg, int bDelete)
{
    return MakeQORMsgFromFile(strMsg, strFilePath, strErrMsg, bDelete, FirstTreeDialect());
}

int MakeQORMsgFromFile(CString& strMsg, const CString& strFilePath, CString& strErrMsg, int bDelete,
                       const QORDialect& d)
{
    const char* pSrc = strFilePath;
    if (!IsFileExist(pSrc)) {
        strErrMsg.Format("要转换的文件[%s]不存在", pSrc);
        return 1;
    }
    CFile src;
    if (!src.Open(pSrc, O_RDONLY, 0)) {
        strErrMsg.Format("打开要转换的文件[%s]失败", pSrc);
        return 1;
    }
    const long long nLen = src.GetLength();
    if (nLen <= 184) {
        strErrMsg.Format("要转换的文件[%s]长度不够一条QOR消息", pSrc);
        return 1;
    }
    char szHeader[QORMsgHeader::BLOCK_LEN];
    int nRead = QORMsgHeader::BLOCK_LEN;
    if (!src.ReadN(szHeader, nRead) || nRead != QORMsgHeader::BLOCK_LEN) {
        strErrMsg.Format("读要转换的报文[%s]失败", pSrc);
        return 1;
    }
    if (memchr(szHeader, '\0', sizeof(szHeader)) != nullptr) {
        strErrMsg.Format("文件[%s]生成报文头失败", pSrc);
        return 1;
    }

    CString strBodyPath = d.NewBodyFileName();
    CFile body;
    if (!body.OpenPrivate(strBodyPath, O_RDWR | O_CREAT | O_TRUNC | O_APPEND)) {
        strErrMsg.Format("[%s]转换报文体文件操作出错", pSrc);
        return 1;
    }
    auto fail = [&](const char* fmt) {
        body.Close();
        unlink(strBodyPath);
        strErrMsg.Format(fmt, pSrc);
        return 1;
    };

    // The body runs from behind the header to 36 bytes before the end (the
    // tail), copied in pieces of 8,192 bytes and a last piece of the rest.
    const int kPiece = 8192;
    std::vector<char> piece(kPiece);
    long long nBody = nLen - QORMsgHeader::BLOCK_LEN - QORMsgTail::BLOCK_LEN;
    while (nBody > 0) {
        int nWant = nBody >= kPiece ? kPiece : static_cast<int>(nBody);
        int nGot = nWant;
        if (!src.ReadN(piece.data(), nGot) || nGot != nWant)
            return fail(nWant == kPiece ? "读要转换的原文件[%s]失败!"
                                        : "[%s]读要转换的报文失败!");
        if (!body.Write(piece.data(), nGot))
            return fail("文件[%s]写入转换出的报文件失败");
        nBody -= nGot;
    }
    body.Close();

    char szTail[QORMsgTail::BLOCK_LEN];
    nRead = QORMsgTail::BLOCK_LEN;
    if (!src.ReadN(szTail, nRead) || nRead != QORMsgTail::BLOCK_LEN)
        return fail("文件[%s]读报文尾失败");
    src.Close();

    strMsg = CString(szHeader, QORMsgHeader::BLOCK_LEN) + QORMsg::BuildFileBlock(strBodyPath) +
             CString(szTail, QORMsgTail::BLOCK_LEN);
    if (bDelete)
        unlink(pSrc);
    return 0;
}
