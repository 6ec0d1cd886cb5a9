#include "QORDetailFile.h"

#include "EnvPath.h"
#include "ExclusiveFilePath.h"
#include "FileSystem.h"
#include "GbkText.h"
#include "QORBusinessData.h"
#include "Trace.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#include <memory>
#include <vector>

namespace {

// The failure texts; "%s" is the type ("205"). Column 0 is the uploads'
// form, column 1 the download replies'.
enum DetailText {
    T_NOT_BUILD, T_CREATE_WORK, T_NOT_OPEN, T_WRITE, T_BODY0, T_BODY1, T_NO_WORK, T_OPEN_WORK,
    T_COPY, T_READ_WORK, T_TO_PARSE, T_SHORT, T_OPEN_BODY_OUT, T_OUT_CREATE, T_OUT_HEAD,
    T_OUT_BODY, T_GET_PATH, T_SET_PATH, T_SET_MISSING, T_NAMED_MISSING, T_INLINE, T_NO_PATH,
    T_PATH_MISSING, T_OPEN_BODY, T_NO_DETAIL, T_SEEK, T_NO_DET, T_HEAD_BLOCK, T_COUNT,
    T_READ_FAIL, T_READ_LEN, T_FROM_BUS, T_TO_BUS, T_WRITE_INLINE, T_COUNT_TEXTS
};

const char* const kTexts[T_COUNT_TEXTS][2] = {
    {"%s本类未用组包方式初始化", "%s:本类未用组包方式初始化"},
    {"%s创建报体文件失败", "%s:创建报体文件失败"},
    {"%s报文体文件没有打开", "%s:报文体文件没有打开"},
    {"%s写入报文体文件失败", "%s:写入报文体文件失败"},
    {"%s报文:生成报文体文件失败0", "%s报文:生成报文体文件失败0"},
    {"(%s)报文生成报文体文件失败1", "(%s)报文生成报文体文件失败1"},
    {"%s报文:明细文件不存在", "%s报文:明细文件不存在"},
    {"%s报文:打开明细文件失败", "%s报文:打开明细文件失败"},
    {"%s报文:写报文体失败2", "%s报文:写报文体失败2"},
    {"%s报文:读报文明细内容出错", "%s报文:读报文明细内容出错"},
    {"%s报文BodyToParse:报文体文件不存在", "%s报文BodyToParse:报文体文件不存在"},
    {"%s报文:保存到文件出现致命错(strMsg.GetLength < nBaseLen)",
     "%s报文:保存到文件出现致命错(strMsg.GetLength < nBaseLen)"},
    {"%s报文:打开报文体文件失败", "%s报文:打开报文体文件失败"},
    {"%s报文:生成输出文件失败", "%s报文:生成输出文件失败"},
    {"%s报文:报文报文头到文件失败", "%s报文:报文报文头到文件失败"},
    {"%s报文:写报文体道报文文件失败", "%s报文:写报文体道报文文件失败"},
    {"%s报文，添加明细时没有报文体文件", "%s报文，添加明细时没有报文体文件"},
    {"%s报文：添加明细时不能设置报文体路径", "%s报文：添加明细时不能设置报文体路径"},
    {"%s报文：报文体文件[%s]不存在", "%s报文：报文体文件[%s]不存在"},
    {"%s批量报文报文体文件不存在", "%s批量报文报文体文件不存在"},
    {"%s短报文转换成报体文件失败", "%s批量报文只支持报文体在文件中的方式"},
    {"%s没有指定报文体文件路径", "%s:没有指定报文体文件路径"},
    {"%s报文体文件路径不存在", "%s:报文体文件路径不存在"},
    {"%s打开报文体文件失败", "%s:打开报文体文件失败"},
    {"%s该报文体中没有明细信息", "%s:该报文体中没有明细信息"},
    {"%s定位报文体中的明细位置失败", "%s:定位报文体中的明细位置失败"},
    {"%s批量报文体没有明细项或者格式错误(not found :DET:)",
     "%s批量报文体没有明细项或者格式错误(not found :DET:)"},
    {"%s取得报文体前的tag项出错", "%s取得报文体前的tag项出错"},
    {"%s报文明细条数与明细不符合", "%s报文明细条数与明细不符合"},
    {"%s从报文体文件读明细错", "%s:从报文体文件读明细错"},
    {"%s从报文体文件读明细错!", "%s:从报文体文件读明细错"},
    {"%s报文:没有实现该函数 BodyFromMsgBusData", "%s报文:没有实现该函数 BodyFromMsgBusData"},
    {"%s报文:没有实现该函数 BodyToMsgBusData", "%s报文:没有实现该函数 BodyToMsgBusData"},
    {"%s写入报文体文件失败", "%s:写入报文体文件失败"},
};

const int kChunk = 8192;

// Copies src (from its current offset) into dst in chunks of 8,192 bytes
// until a read gives no byte or fails: 0 done, 1 a read failed, 2 a write
// failed.
int CopyChunks(CFile& src, CFile& dst)
{
    std::vector<char> buf(kChunk);
    for (;;) {
        int n = kChunk;
        if (!src.ReadN(buf.data(), n) || n < 0)
            return 1;
        if (n == 0)
            return 0;
        if (!dst.Write(buf.data(), n))
            return 2;
    }
}

} // namespace

CQORDetailFile::CQORDetailFile(const DetailFileKind& kind, int bBuildMsg)
    : m_bBodyInFile(0), m_bBuildMsg(0), m_fpDetai(nullptr), m_nPosDetailStart(-1), m_kind(kind)
{
    m_bBuildMsg = bBuildMsg;
}

CQORDetailFile::~CQORDetailFile() { CloseFile(); }

void CQORDetailFile::Fail(int nText, const char* szArg)
{
    SetErrMsg(kTexts[nText][m_kind.bUpload ? 0 : 1], m_kind.szType, szArg);
}

void CQORDetailFile::CloseFile()
{
    delete m_fpDetai;
    m_fpDetai = nullptr;
}

void CQORDetailFile::InitBody()
{
    CloseFile();
    m_bBuildMsg = 0;
    m_nPosDetailStart = -1;
    DetailHeadBound rows[kMaxHead];
    size_t n = BindHead(rows);
    for (size_t i = 0; i < n; ++i) {
        if (rows[i].pStr != nullptr)
            rows[i].pStr->Empty();
        else
            *rows[i].pChr = ' ';
    }
}

int CQORDetailFile::CheckOpen()
{
    if (m_fpDetai != nullptr)
        return 0;
    Fail(T_NOT_OPEN);
    return 1;
}

int CQORDetailFile::ReadForBuildMsg()
{
    if (m_bBuildMsg != 1) {
        Fail(T_NOT_BUILD);
        return 1;
    }
    CloseFile();
    if (m_strBodyFilePath.IsEmpty())
        m_strBodyFilePath = MakeExclusiveFilePath(GetDetailFilePath(), "dtl", nullptr);
    m_fpDetai = new CFile;
    if (!m_fpDetai->OpenPrivate(m_strBodyFilePath, O_RDWR | O_CREAT | O_TRUNC)) {
        CloseFile();
        Fail(T_CREATE_WORK);
        return 1;
    }
    return 0;
}

int CQORDetailFile::AppendLine(const char* line)
{
    if (CheckOpen() != 0)
        return 1;
    if (!m_fpDetai->Write(line, m_kind.nWidth)) {
        Fail(T_WRITE);
        return 1;
    }
    return 0;
}

int CQORDetailFile::EndBuildMsg()
{
    CloseFile();
    return 0;
}

// The head as the codec's tag block, without its closing "}".
int CQORDetailFile::HeadToBlock(CString& strHead)
{
    DetailHeadBound rows[kMaxHead];
    size_t n = BindHead(rows);
    QORBusinessData block;
    for (size_t i = 0; i < n; ++i) {
        const DetailHeadTag& t = *rows[i].tag;
        if (rows[i].pChr != nullptr) {
            block.AddTag(t.szTag, *rows[i].pChr);
            continue;
        }
        const CString& v = *rows[i].pStr;
        if (t.bSkipEmpty) {
            if (v.IsEmpty())
                continue;
            block.AddTag(t.szTag, CString(v, GbkCutLength(v, v.GetLength(), t.nMax)));
        } else {
            block.AddTag(t.szTag, v);
        }
    }
    strHead = block.ToString();
    strHead = strHead.Left(strHead.GetLength() - 1);
    return 0;
}

int CQORDetailFile::MakeBodyFile()
{
    const char* szType = m_kind.szType;
    if (m_bBuildMsg == 0) {
        Trace2(0, "QORDetailFile.cpp", __LINE__, "%s报文MakeBodyFile:m_bBuildMsg = FALSE\n", szType);
        return 0;
    }
    CString strBody = MakeExclusiveFilePath(GetMsgBodyFilePath(), "mbd", nullptr);
    CFile body;
    if (!body.OpenPrivate(strBody, O_RDWR | O_CREAT | O_TRUNC)) {
        Fail(T_BODY0);
        return 1;
    }
    auto fail = [&](int nText) {
        body.Close();
        unlink(strBody);
        Fail(nText);
        return 1;
    };
    CString strHead;
    HeadToBlock(strHead);
    strHead += ":DET:";
    if (!body.Write((const char*)strHead, strHead.GetLength()))
        return fail(T_BODY1);
    if (m_strBodyFilePath.IsEmpty())
        return fail(T_NO_WORK);
    CFile work;
    if (!work.Open(m_strBodyFilePath, O_RDONLY, 0))
        return fail(T_OPEN_WORK);
    int nCopy = CopyChunks(work, body);
    if (nCopy == 2) {
        work.Close();
        return fail(T_COPY);
    }
    bool bWritten = body.Write("}", 1) != 0;
    work.Close();
    body.Close();
    if (nCopy == 1 || !bWritten) {
        unlink(strBody);
        Fail(nCopy == 1 ? T_READ_WORK : T_COPY);
        return 1;
    }
    unlink(m_strBodyFilePath);
    m_strBodyFilePath = strBody;
    Trace2(5, "QORDetailFile.cpp", __LINE__, "%s报文MakeBodyFile:报文体文件:%s\n", szType,
           (const char*)strBody);
    m_bBuildMsg = 0;
    return 0;
}

int CQORDetailFile::ToString(CString& strMsg, int nFlag)
{
    if (nFlag != 0)
        return 1;
    if (MakeBodyFile() != 0)
        return 1;
    return CBaseQOR::ToString(strMsg, 0);
}

int CQORDetailFile::BodyToParse(QORMsg& Parse, int)
{
    if (MakeBodyFile() != 0)
        return 1;
    if (m_strBodyFilePath.IsEmpty()) {
        Fail(T_TO_PARSE);
        return 1;
    }
    Parse.SetBodyFileName(m_strBodyFilePath);
    return 0;
}

int CQORDetailFile::GetBodyFilePath(CString& strFilePath)
{
    if (m_bBuildMsg) {
        Fail(T_GET_PATH);
        return 1;
    }
    strFilePath = m_strBodyFilePath;
    return 0;
}

int CQORDetailFile::SetBodyFilePath(const CString& strFilePath)
{
    if (m_bBuildMsg) {
        Fail(T_SET_PATH);
        return 1;
    }
    m_strBodyFilePath = strFilePath;
    if (!IsFileExist(strFilePath)) {
        Fail(T_SET_MISSING, strFilePath);
        return 1;
    }
    return 0;
}

int CQORDetailFile::MsgToFile(CString& strFileName)
{
    if (MakeBodyFile() != 0)
        return 1;
    CString strMsg;
    int nRet = ToString(strMsg, 0);
    if (nRet != 0)
        return nRet;
    const int nHead = QORMsg::HEAD_TAIL_LEN - 36, nTail = 36;
    if (strMsg.GetLength() <= QORMsg::HEAD_TAIL_LEN) {
        Fail(T_SHORT);
        return 1;
    }
    CString strHeader = strMsg.Left(nHead), strTail = strMsg.Right(nTail);
    if (strFileName.IsEmpty())
        strFileName = MakeExclusiveFilePath(GetAllMsgFilePath(), "msg", nullptr);
    Trace2(9, "QORDetailFile.cpp", __LINE__, "strFileName=(%s)\n", (const char*)strFileName);
    // A text's detail file is judged again on the file opened here.
    CFile body;
    if (!body.OpenOutside(m_strBodyFilePath, m_bBodyInFile == -1 ? IsMessageFolderFile : nullptr)) {
        Fail(T_OPEN_BODY_OUT);
        return 1;
    }
    CFile out;
    if (!out.OpenPrivate(strFileName, O_RDWR | O_CREAT | O_TRUNC | O_APPEND)) {
        Fail(T_OUT_CREATE);
        return 1;
    }
    auto fail = [&](int nText) {
        body.Close();
        out.Close();
        unlink(strFileName);
        Fail(nText);
        return 1;
    };
    if (!out.Write((const char*)strHeader, nHead))
        return fail(T_OUT_HEAD);
    if (CopyChunks(body, out) == 2)
        return fail(T_OUT_BODY);
    body.Close();
    if (!out.Write((const char*)strTail, nTail))
        return fail(T_OUT_HEAD);
    out.Close();
    return 0;
}

int CQORDetailFile::BodyFromParse(QORMsg& Parse, int nFlag)
{
    CString strPath;
    if (Parse.GetBodyFileName(strPath)) {
        m_bBodyInFile = -1;
        m_strBodyFilePath = strPath;
        if (nFlag > 2)
            return 0;
        // A file outside the message and body folders is, for the text,
        // none at all.
        if (!IsFileExist(strPath) || !IsMessageFolderFile(strPath)) {
            Fail(T_NAMED_MISSING);
            return 1;
        }
        return DetailStart();
    }
    m_bBodyInFile = 0;
    if (!m_kind.bUpload) {
        Fail(T_INLINE);
        return 1;
    }
    // An inline body is copied into a work file and read from there, so
    // the handler walks both forms alike.
    m_strBodyFilePath = MakeExclusiveFilePath(GetDetailFilePath(), "dtl", nullptr);
    QORBusinessData* pBlock = Parse.GetBusinessData(0);
    CString strText = pBlock != nullptr && pBlock->GetTagCount() > 0 ? pBlock->ToString() : CString();
    if (strText.IsEmpty()) {
        Fail(T_INLINE);
        return 1;
    }
    CloseFile();
    m_fpDetai = new CFile;
    if (!m_fpDetai->OpenPrivate(m_strBodyFilePath, O_RDWR | O_CREAT | O_TRUNC)) {
        CloseFile();
        Fail(T_CREATE_WORK);
        return 1;
    }
    if (!m_fpDetai->Write((const char*)strText, strText.GetLength())) {
        Fail(T_WRITE_INLINE);
        return 1;
    }
    return DetailStart();
}

int CQORDetailFile::DetailStart()
{
    if (m_strBodyFilePath.IsEmpty()) {
        Fail(T_NO_PATH);
        return 1;
    }
    if (m_fpDetai == nullptr) {
        if (!IsFileExist(m_strBodyFilePath)) {
            Fail(T_PATH_MISSING);
            return 1;
        }
        // A text's file block is judged on the file opened, as every path
        // from outside is.
        m_fpDetai = new CFile;
        if (!m_fpDetai->OpenOutside(m_strBodyFilePath, m_bBodyInFile == -1 ? IsMessageFolderFile : nullptr)) {
            CloseFile();
            Fail(T_OPEN_BODY);
            return 1;
        }
        if (LoadAllTag() != 0)
            return 1;
    } else if (m_kind.bUpload) {
        if (LoadAllTag() != 0)
            return 1;
    }
    if (m_nPosDetailStart < 0)
        return 1;
    if (m_nPosDetailStart >= m_fpDetai->GetLength()) {
        Fail(T_NO_DETAIL);
        return 1;
    }
    if (m_fpDetai->Seek(m_nPosDetailStart, SEEK_SET) < 0) {
        Fail(T_SEEK);
        return 1;
    }
    return 0;
}

int CQORDetailFile::LoadAllTag()
{
    if (m_fpDetai == nullptr)
        return 1;
    const long long nLen = m_fpDetai->GetLength();
    int n = nLen < m_kind.nHeadWindow ? static_cast<int>(nLen) : m_kind.nHeadWindow;
    if (n < 0)
        return 1;
    CString strWindow(' ', n);
    char* p = strWindow.GetBuffer(n);
    m_fpDetai->Seek(0, SEEK_SET);
    int nRead = n;
    if (!m_fpDetai->ReadN(p, nRead))
        return 1;
    strWindow.ReleaseBuffer(n);
    strWindow.TrimRight();
    int nPos = strWindow.Find(":DET:");
    if (nPos < 0) {
        Fail(T_NO_DET);
        return 1;
    }
    m_nPosDetailStart = nPos + 5;

    std::unique_ptr<QORBusinessData> block;
    try {
        block.reset(new QORBusinessData(strWindow.Left(nPos) + "}"));
    } catch (CommException&) {
        Fail(T_HEAD_BLOCK);
        return 1;
    }
    DetailHeadBound rows[kMaxHead];
    size_t nRows = BindHead(rows);
    for (size_t i = 0; i < nRows; ++i) {
        const DetailHeadTag& t = *rows[i].tag;
        try {
            if (rows[i].pChr != nullptr) {
                block->GetTag(t.szTag, *rows[i].pChr, t.bOptional, t.nMin, t.nMax);
            } else {
                block->GetTag(t.szTag, *rows[i].pStr, t.bOptional, t.nKind, t.nMin, t.nMax);
                if (t.bTrim)
                    rows[i].pStr->Trim();
            }
        } catch (CommException&) {
            SetErrMsg("%s报文%s", m_kind.szType, t.szText);
            return 1;
        }
    }
    if (m_kind.bUpload) {
        // The count tag is the first of the head rows named DTN.
        for (size_t i = 0; i < nRows; ++i) {
            if (strcmp(rows[i].tag->szTag, "DTN") != 0)
                continue;
            long long nRecords = atoll(*rows[i].pStr);
            long long nBytes = static_cast<long long>(m_fpDetai->GetLength()) - m_nPosDetailStart - 1;
            if (nRecords * m_kind.nWidth != nBytes) {
                Fail(T_COUNT);
                return 1;
            }
        }
    }
    return 0;
}

int CQORDetailFile::ReadLine(char* line)
{
    if (m_fpDetai == nullptr)
        return 1;
    memset(line, 0, static_cast<size_t>(m_kind.nWidth));
    int n = m_kind.nWidth;
    if (!m_fpDetai->ReadN(line, n)) {
        Fail(T_READ_FAIL);
        return 1;
    }
    if (n == 1 && line[0] == '}')
        return 2;
    if (n != m_kind.nWidth) {
        Fail(T_READ_LEN);
        return 1;
    }
    return 0;
}

void CQORDetailFile::RemoveAttachFile()
{
    CloseFile();
    if (!m_strBodyFilePath.IsEmpty())
        unlink(m_strBodyFilePath);
}

int CQORDetailFile::BodyFromMsgBusData(QORBusinessData*, int)
{
    Fail(T_FROM_BUS);
    return 1;
}

int CQORDetailFile::BodyToMsgBusData(QORBusinessData*, int)
{
    Fail(T_TO_BUS);
    return 1;
}

int CQORDetailFile::BodyToString(CString& strBody, int nFlag)
{
    QORBusinessData block;
    int nRet = BodyToMsgBusData(&block, nFlag);
    if (nRet == 0)
        strBody = block.ToString();
    return nRet;
}

int CQORDetailFile::BodyFromString(const char*, int) { return 1; }

void DetailReplaceMarks(CString& strField)
{
    char* p = strField.GetBuffer(strField.GetLength());
    const int nLen = strField.GetLength();
    for (int i = 0; i < nLen; ++i) {
        if (GbkIsLeadByte(p[i])) {
            ++i;
            continue;
        }
        if (p[i] == ':' || p[i] == '{' || p[i] == '}')
            p[i] = '?';
    }
    strField.ReleaseBuffer(nLen);
}
