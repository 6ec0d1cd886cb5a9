#include "qormsg.h"

#include "CFile.h"
#include "DListOps.h"
#include "OutsideFile.h"

#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

// How many bytes the blocks of a text may hold together, per byte of the
// text (see Patch).
constexpr size_t kBlockBytesPerTextByte = 4;

} // namespace

QORMsg::QORMsg(const char* pMsg) : QORMsg(FirstTreeDialect(), pMsg)
{
}

QORMsg::QORMsg(const QORDialect& d, const char* pMsg)
    : m_pDialect(&d), m_bBodyInFile(0), m_Header(nullptr, d), m_Tail(nullptr, d),
      m_BatHeader(nullptr, d), m_BusiDatas(1), m_BusiHeaders(1), m_UnknowBlocks(1)
{
    // A throw from Init destroys the members built so far, and with them
    // every block already read.
    Init(pMsg);
}

void QORMsg::Init(const char* pMsg)
{
    m_BusiDatas.cleanup();
    m_BusiHeaders.cleanup();
    m_UnknowBlocks.cleanup();
    m_Header.Init();
    m_Tail.Init();
    m_BatHeader.Init();
    if (pMsg != nullptr)
        Patch(pMsg);
}

void QORMsg::Patch(const char* pMsg)
{
    if (pMsg == nullptr)
        return;
    const char* pHeader = nullptr;   // the header read from this text
    const char* pTailEnd = nullptr;  // behind the tail read from this text
    bool bFileBlock = false;

    // A tag block and an unknown block run from their "{" to the first "}"
    // behind it, and a "{" inside them opens another block that ends at the
    // same "}". In a text like "{{{...{}" the blocks would hold bytes in the
    // square of its length, and seeking each one's end would take that
    // time. So the end found for a block is kept for the blocks opened after
    // it up to that end (no "}" lies between a block's opener and its end),
    // and a text whose blocks together would hold more than
    // kBlockBytesPerTextByte (four) times its length -- only blocks opened
    // inside blocks can -- is refused as badly formed. Time and memory stay
    // linear in the text's length, and the body's length summed from the
    // blocks stays an int for any text a queue holds (100 MB at most).
    // Blocks side by side hold each byte of a text once at most; a few
    // nested once, twice.
    const size_t nTextLen = strlen(pMsg);
    size_t nBlockBytesLeft = nTextLen * kBlockBytesPerTextByte;
    const char* pSoughtFrom = nullptr;  // where the last "}" was sought from
    const char* pFound = nullptr;       // that "}"; null when none follows
    const auto blockEnd = [&](const char* pOpen) {
        if (pSoughtFrom == nullptr || (pFound != nullptr && pFound < pOpen)) {
            pSoughtFrom = pOpen;
            pFound = strchr(pOpen, '}');
        }
        return pFound;
    };
    const auto takeBlockBytes = [&](const char* pOpen, const char* pEnd, const char* lpErrText) {
        const size_t nBytes = static_cast<size_t>(pEnd - pOpen) + 1;
        if (nBytes > nBlockBytesLeft)
            RaiseCodec(*m_pDialect, -1, nullptr, lpErrText);
        nBlockBytesLeft -= nBytes;
    };

    const char* p = pMsg;
    while ((p = strchr(p, '{')) != nullptr) {
        if (strncmp(p, "{1:", 3) == 0) {
            if (m_Header.m_bUsed)
                RaiseCodec(*m_pDialect, -1, nullptr, "报头块重复");
            m_Header.Init(p);
            pHeader = p;
            p += QORMsgHeader::BLOCK_LEN;
        } else if (strncmp(p, "{B:", 3) == 0) {
            if (m_BatHeader.m_bUsed)
                RaiseCodec(*m_pDialect, -1, nullptr, "批量信息块重复");
            m_BatHeader.Init(p);
            p += QORBatHeader::BLOCK_LEN;
        } else if (strncmp(p, "{2:", 3) == 0) {
            // A block without its end is refused by its reader.
            if (const char* pEnd = blockEnd(p))
                takeBlockBytes(p, pEnd, "正文块嵌套过多");
            ListAppend(m_BusiDatas, m_pDialect->NewBusinessData(p));
            // A tag block holds no raw "{": the search goes on inside it.
            p += 3;
        } else if (strncmp(p, "{C:", 3) == 0) {
            if (m_Tail.m_bUsed)
                RaiseCodec(*m_pDialect, -1, nullptr, "报尾块重复");
            m_Tail.Init(p);
            p += QORMsgTail::BLOCK_LEN;
            pTailEnd = p;
        } else if (strncmp(p, "{F:", 3) == 0) {
            // The search goes on behind the block: its end is sought once.
            const char* pEnd = strchr(p + 3, '}');
            if (pEnd == nullptr)
                RaiseCodec(*m_pDialect, -1, nullptr, "文件信息块没有结束符");
            m_bBodyInFile = 1;
            m_strFileName = CString(p + 3, static_cast<int>(pEnd - (p + 3)));
            bFileBlock = true;
            p = pEnd + 1;
        } else {
            const char* pEnd = blockEnd(p);
            if (pEnd == nullptr)
                RaiseCodec(*m_pDialect, -1, nullptr, "一个不能识别的块没有结束符");
            takeBlockBytes(p, pEnd, "不能识别的块嵌套过多");
            KeepUnknowBlock(p, pEnd);
            // A "{" inside an unknown block starts another block.
            p += 1;
        }
    }
    if (pHeader != nullptr && !bFileBlock) {
        const char* pEnd = pTailEnd != nullptr && pTailEnd > pHeader ? pTailEnd
                                                                      : pMsg + nTextLen;
        CheckLengthField(pHeader, pEnd);
    }
}

void QORMsg::CheckLengthField(const char* pHeader, const char* pEnd)
{
    const QORHeaderMap* h = reinterpret_cast<const QORHeaderMap*>(pHeader);
    long nActual = static_cast<long>(pEnd - pHeader);
    long nField = 0;
    for (char c : h->mesgLen) {
        if (c < '0' || c > '9')
            RaiseCodec(*m_pDialect, -1, nullptr, "报头中报文长度与报文实际长度不符");
        nField = nField * 10 + (c - '0');
    }
    if (nField != nActual)
        RaiseCodec(*m_pDialect, -1, nullptr, "报头中报文长度与报文实际长度不符");
}

void QORMsg::ProcUnknowBlock(const char* ptr)
{
    const char* pEnd = strchr(ptr, '}');
    if (pEnd == nullptr)
        RaiseCodec(*m_pDialect, -1, nullptr, "一个不能识别的块没有结束符");
    KeepUnknowBlock(ptr, pEnd);
}

void QORMsg::KeepUnknowBlock(const char* ptr, const char* pEnd)
{
    ListAppend(m_UnknowBlocks, new CString(ptr, static_cast<int>(pEnd - ptr + 1)));
}

const CString* QORMsg::GetUnknowBlock(int index) const
{
    return ListAt(const_cast<DList<CString>&>(m_UnknowBlocks), index);
}

QORBusinessData* QORMsg::GetBusinessData(int index)
{
    if (index == GetBusinessDataCnt()) {
        QORBusinessData* p = m_pDialect->NewBusinessData(nullptr);
        ListAppend(m_BusiDatas, p);
        return p;
    }
    return ListAt(m_BusiDatas, index);
}

QORBusinessHeader* QORMsg::GetBusinessHeader(int index)
{
    if (index == GetBusinessHeaderCnt()) {
        QORBusinessHeader* p = new QORBusinessHeader(nullptr, *m_pDialect);
        ListAppend(m_BusiHeaders, p);
        return p;
    }
    return ListAt(m_BusiHeaders, index);
}

int QORMsg::GetBodyFileName(CString& name) const
{
    if (!m_bBodyInFile)
        return 0;
    name = m_strFileName;
    return 1;
}

int QORMsg::SetBodyFileName(const char* name)
{
    m_strFileName = name;
    m_bBodyInFile = 1;
    return 1;
}

int QORMsg::ChangeBodyInFile(CString& strFileName)
{
    // A body already in a file counts as its file block and stays there.
    if (GetBodyLength(0) < BODY_FILE_THRESHOLD)
        return 0;
    CString strBody = GetBody(0);
    CString strGivenName = strFileName;
    if (strFileName.IsEmpty())
        strFileName = m_pDialect->NewBodyFileName();

    CFile file;
    if (!file.OpenPrivate(strFileName, O_RDWR | O_CREAT | O_TRUNC | O_APPEND)) {
        strFileName = strGivenName;
        return 0;
    }
    // A short write would leave a cut body behind a file block that looks
    // whole: the file must hold the entire body.
    if (!file.Write((const char*)strBody, strBody.GetLength()) ||
        file.GetLength() != strBody.GetLength()) {
        file.Close();
        unlink(strFileName);
        strFileName = strGivenName;
        return 0;
    }
    file.Close();

    m_BusiDatas.cleanup();
    m_BusiHeaders.cleanup();
    SetBodyFileName(strFileName);
    printf("报文文件111[%s]", (const char*)strFileName);
    return 1;
}

CString QORMsg::ReadBodyFile()
{
    // Opened once, judged on what was opened: a link, a FIFO or a file
    // outside the dialect's folders is refused, never waited on or read.
    CString strContent;
    if (!ReadOutsideFile(m_strFileName, m_pDialect->IsMessageFile, strContent))
        RaiseCodec(*m_pDialect, -1, nullptr, "打开报文体文件失败");
    return strContent;
}

int QORMsg::GetBodyLength(int bNoFileBlock)
{
    if (!m_strBody.IsEmpty())
        return m_strBody.GetLength();
    if (m_bBodyInFile) {
        if (!bNoFileBlock)
            return m_strFileName.GetLength() + 4;
        return ReadBodyFile().GetLength();
    }
    int nLen = m_BatHeader.m_bUsed ? QORBatHeader::BLOCK_LEN : 0;
    nLen += GetBusinessHeaderCnt() * QORBusinessHeader::BLOCK_LEN;
    if (m_BusiDatas.start()) {
        do {
            nLen += m_BusiDatas.get()->GetLength();
        } while (m_BusiDatas.fwd());
    }
    if (m_UnknowBlocks.start()) {
        do {
            nLen += m_UnknowBlocks.get()->GetLength();
        } while (m_UnknowBlocks.fwd());
    }
    return nLen;
}

CString QORMsg::GetBody(int bNoFileBlock)
{
    if (!m_strBody.IsEmpty())
        return m_strBody;
    if (m_bBodyInFile)
        return bNoFileBlock ? ReadBodyFile() : BuildFileBlock(m_strFileName);
    int nLen = GetBodyLength(bNoFileBlock);
    CString s;
    GetBody(s.GetBufferSetLength(nLen), bNoFileBlock);
    s.ReleaseBuffer(nLen);
    return s;
}

int QORMsg::GetBody(char* buffer, int bNoFileBlock)
{
    if (!m_strBody.IsEmpty() || m_bBodyInFile) {
        CString s = GetBody(bNoFileBlock);
        memcpy(buffer, (const char*)s, static_cast<size_t>(s.GetLength()));
        buffer[s.GetLength()] = '\0';
        return s.GetLength();
    }
    char* p = buffer;
    if (m_BatHeader.m_bUsed) {
        m_BatHeader.ToString(p);
        p += QORBatHeader::BLOCK_LEN;
    }
    // Each business header is followed by the tag block at its position;
    // the tag blocks after those follow, then the unknown blocks.
    int nHeaders = GetBusinessHeaderCnt();
    int nDatas = GetBusinessDataCnt();
    for (int i = 0; i < nHeaders || i < nDatas; ++i) {
        if (i < nHeaders) {
            ListAt(m_BusiHeaders, i)->ToString(p);
            p += QORBusinessHeader::BLOCK_LEN;
        }
        if (i < nDatas) {
            QORBusinessData* pData = ListAt(m_BusiDatas, i);
            pData->ToString(p);
            p += pData->GetLength();
        }
    }
    if (m_UnknowBlocks.start()) {
        do {
            const CString* pBlock = m_UnknowBlocks.get();
            memcpy(p, (const char*)*pBlock, static_cast<size_t>(pBlock->GetLength()));
            p += pBlock->GetLength();
        } while (m_UnknowBlocks.fwd());
    }
    *p = '\0';
    return static_cast<int>(p - buffer);
}

int QORMsg::GetLength(int bNoFileBlock)
{
    return GetBodyLength(bNoFileBlock) + HEAD_TAIL_LEN;
}

int QORMsg::ToString(char* buffer, int bNoFileBlock)
{
    CString strBody = GetBody(bNoFileBlock);
    m_Header.ToString(buffer);
    char* p = buffer + QORMsgHeader::BLOCK_LEN;
    memcpy(p, (const char*)strBody, static_cast<size_t>(strBody.GetLength()));
    p += strBody.GetLength();
    m_Tail.ToString(p);
    return static_cast<int>(p + QORMsgTail::BLOCK_LEN - buffer);
}

CString QORMsg::ToString(int bNoFileBlock)
{
    if (!bNoFileBlock)
        ChangeBodyInFile(m_strFileName);
    // The body is taken once, so a body file read for the text is read once
    // and the length written is that of the text.
    CString strBody = GetBody(bNoFileBlock);
    int nLen = strBody.GetLength() + HEAD_TAIL_LEN;
    CString strText;
    char* p = strText.GetBufferSetLength(nLen);
    m_Header.ToString(p);
    memcpy(p + QORMsgHeader::BLOCK_LEN, (const char*)strBody,
           static_cast<size_t>(strBody.GetLength()));
    m_Tail.ToString(p + QORMsgHeader::BLOCK_LEN + strBody.GetLength());
    char szLen[16];
    snprintf(szLen, sizeof(szLen), "%06d", nLen > MAX_TEXT_LEN ? static_cast<int>(MAX_TEXT_LEN) : nLen);
    memcpy(p + 4, szLen, 6);
    strText.ReleaseBuffer(nLen);
    return strText;
}

int QORMsg::FindMsgHeader(const char* pMsg, int& nStartPos, int& nEndPos)
{
    const char* p = pMsg != nullptr ? strstr(pMsg, "{1:") : nullptr;
    const char* e = p != nullptr ? strchr(p, '}') : nullptr;
    if (e == nullptr)
        return 0;
    nStartPos = static_cast<int>(p - pMsg);
    nEndPos = static_cast<int>(e - pMsg);
    return 1;
}

const QORHeaderMap* QORMsg::FindMsgHeader(const char* pMsg)
{
    const char* p = pMsg != nullptr ? strstr(pMsg, "{1:") : nullptr;
    return reinterpret_cast<const QORHeaderMap*>(p);
}

int QORMsg::FindMsgTail(const char* pMsg, int& nStartPos, int& nEndPos)
{
    const char* p = pMsg != nullptr ? strstr(pMsg, "{C:") : nullptr;
    const char* e = p != nullptr ? strchr(p, '}') : nullptr;
    if (e == nullptr)
        return 0;
    nStartPos = static_cast<int>(p - pMsg);
    nEndPos = static_cast<int>(e - pMsg);
    return 1;
}

const QORTailMap* QORMsg::FindMsgTail(const char* pMsg)
{
    const char* p = pMsg != nullptr ? strstr(pMsg, "{C:") : nullptr;
    return reinterpret_cast<const QORTailMap*>(p);
}

CString QORMsg::BuildFileBlock(const char* name)
{
    return CString("{F:") + name + "}";
}
