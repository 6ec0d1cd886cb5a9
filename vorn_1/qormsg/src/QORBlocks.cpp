#include "QORBlocks.h"

#include "GbkText.h"
#include "QORText.h"

#include <climits>
#include <cstdio>
#include <cstring>

namespace {

// Whether the text holds at least n bytes before its end.
bool HasLength(const char* p, size_t n) { return strnlen(p, n) == n; }

// Checks the opener and the closing "}" of a fixed-width block; a text that
// ends before the "}" counts as one without it.
void CheckBlock(const QORDialect& d, const char* lpBlock, const char* opener, size_t nLen,
                const char* notBlock, const char* noEnd)
{
    if (strncmp(lpBlock, opener, 3) != 0)
        RaiseCodec(d, -1, nullptr, notBlock);
    if (!HasLength(lpBlock, nLen) || lpBlock[nLen - 1] != '}')
        RaiseCodec(d, -1, nullptr, noEnd);
}

CString Field(const char* p, int nWidth) { return CString(p, nWidth); }

CString TrimmedField(const char* p, int nWidth)
{
    CString s(p, nWidth);
    s.Trim();
    return s;
}

CString RightTrimmedField(const char* p, int nWidth)
{
    CString s(p, nWidth);
    s.TrimRight();
    return s;
}

// Writes value blank-padded into nWidth characters; a longer value is cut
// before any double-byte character that would not fit whole.
void PutField(char* dst, const char* value, int nWidth)
{
    int nLen = value == nullptr ? 0 : static_cast<int>(strlen(value));
    int nKeep = GbkCutLength(value, nLen, nWidth);
    if (nKeep > 0)
        memcpy(dst, value, static_cast<size_t>(nKeep));
    memset(dst + nKeep, ' ', static_cast<size_t>(nWidth - nKeep));
}

// A character field; a NUL would end the text early, so it is written blank.
char CharField(char c) { return c == '\0' ? ' ' : c; }

// A count of the batch block: leading blanks and a sign, then digits up to
// the first other character; no digits read as 0. Clamped to what the
// ten-character field can hold again.
int ReadCount(const char* p)
{
    int i = 0;
    while (i < 10 && p[i] == ' ')
        ++i;
    bool bNeg = false;
    if (i < 10 && (p[i] == '+' || p[i] == '-')) {
        bNeg = p[i] == '-';
        ++i;
    }
    long long n = 0;
    for (; i < 10 && p[i] >= '0' && p[i] <= '9'; ++i)
        n = n * 10 + (p[i] - '0');
    if (bNeg)
        n = -n;
    if (n > INT_MAX)
        n = INT_MAX;
    return static_cast<int>(n);
}

void PutCount(char* dst, int n)
{
    char tmp[32];
    snprintf(tmp, sizeof(tmp), "%010d", n);
    PutField(dst, tmp, 10);
}

template <class Block> CString BlockText(const Block& block, int nLen)
{
    CString s;
    block.ToString(s.GetBufferSetLength(nLen));
    s.ReleaseBuffer(nLen);
    return s;
}

} // namespace

// ---- header --------------------------------------------------------------

QORMsgHeader::QORMsgHeader(const char* lpBlock, const QORDialect& d) : m_pDialect(&d)
{
    Init(lpBlock);
}

void QORMsgHeader::Init(const char* lpBlock)
{
    m_chSubSystemId = ' ';
    m_chDstSubSystemID = ' ';
    m_chOutForm = ' ';
    m_cPriLevel = ' ';
    m_strQORCode.Empty();
    m_strQORCodeExt.Empty();
    m_strSender.Empty();
    m_strReceiver.Empty();
    m_strMsgId.Empty();
    m_strRequestId.Empty();
    m_strValidDate.Empty();
    m_strSendTime.Empty();
    m_strReserve.Empty();
    m_bUsed = 0;
    if (lpBlock == nullptr)
        return;

    CheckBlock(*m_pDialect, lpBlock, "{1:", BLOCK_LEN, "非报头块", m_pDialect->szHeaderNoEnd);
    const QORHeaderMap* h = reinterpret_cast<const QORHeaderMap*>(lpBlock);
    m_chSubSystemId = h->appTradeCode[0];
    m_strQORCode = Field(h->appTradeCode + 1, 3);
    m_chDstSubSystemID = h->appTradeCode[4];
    m_strQORCodeExt = Field(h->appTradeCode + 5, 3);
    m_strSender = TrimmedField(h->startAddr, sizeof(h->startAddr));
    m_strReceiver = TrimmedField(h->destAddr, sizeof(h->destAddr));
    m_chOutForm = h->outForm;
    m_strMsgId = Field(h->mesgID, sizeof(h->mesgID));
    m_strRequestId = Field(h->mesgReqNo, sizeof(h->mesgReqNo));
    m_strValidDate = TrimmedField(h->workDate, sizeof(h->workDate));
    m_strSendTime = Field(h->sentTime, sizeof(h->sentTime));
    m_cPriLevel = h->mesgPRI;
    m_strReserve = RightTrimmedField(h->reserve, sizeof(h->reserve));
    if (!m_strValidDate.IsEmpty() && !m_pDialect->IsDate(m_strValidDate))
        RaiseCodec(*m_pDialect, -1, nullptr, "报头中工作日格式错误");
    m_bUsed = 1;
}

void QORMsgHeader::ToString(char* buffer) const
{
    QORHeaderMap* h = reinterpret_cast<QORHeaderMap*>(buffer);
    memset(buffer, ' ', BLOCK_LEN);
    memcpy(h->blockMark, "{1:", 3);
    h->appTradeCode[0] = CharField(m_chSubSystemId);
    PutField(h->appTradeCode + 1, m_strQORCode, 3);
    h->appTradeCode[4] = CharField(m_chDstSubSystemID);
    PutField(h->appTradeCode + 5, m_strQORCodeExt, 3);
    PutField(h->startAddr, m_strSender, sizeof(h->startAddr));
    PutField(h->destAddr, m_strReceiver, sizeof(h->destAddr));
    h->outForm = m_pDialect->bWriteOutForm ? CharField(m_chOutForm) : ' ';
    PutField(h->mesgID, m_strMsgId, sizeof(h->mesgID));
    PutField(h->mesgReqNo, m_strRequestId, sizeof(h->mesgReqNo));
    PutField(h->workDate, m_strValidDate, sizeof(h->workDate));
    PutField(h->sentTime, m_strSendTime, sizeof(h->sentTime));
    h->mesgPRI = CharField(m_cPriLevel);
    PutField(h->reserve, m_strReserve, sizeof(h->reserve));
    h->finalMark = '}';
    buffer[BLOCK_LEN] = '\0';
}

CString QORMsgHeader::ToString() const
{
    return BlockText(*this, BLOCK_LEN);
}

// ---- batch block ---------------------------------------------------------

QORBatHeader::QORBatHeader(const char* lpBlock, const QORDialect& d) : m_pDialect(&d)
{
    Init(lpBlock);
}

void QORBatHeader::Init(const char* lpBlock)
{
    m_nRDCount = m_nRCCount = m_nSDCount = m_nSCCount = 0;
    m_bUsed = 0;
    if (lpBlock == nullptr)
        return;
    CheckBlock(*m_pDialect, lpBlock, "{B:", BLOCK_LEN, "非批量信息块", "非批量信息块没有结束符");
    m_nRDCount = ReadCount(lpBlock + 3);
    m_nRCCount = ReadCount(lpBlock + 13);
    m_nSDCount = ReadCount(lpBlock + 23);
    m_nSCCount = ReadCount(lpBlock + 33);
    m_bUsed = 1;
}

void QORBatHeader::ToString(char* buffer) const
{
    memcpy(buffer, "{B:", 3);
    PutCount(buffer + 3, m_nRDCount);
    PutCount(buffer + 13, m_nRCCount);
    PutCount(buffer + 23, m_nSDCount);
    PutCount(buffer + 33, m_nSCCount);
    buffer[43] = '}';
    buffer[BLOCK_LEN] = '\0';
}

CString QORBatHeader::ToString() const
{
    return BlockText(*this, BLOCK_LEN);
}

// ---- business header -----------------------------------------------------

QORBusinessHeader::QORBusinessHeader(const char* lpBlock, const QORDialect& d) : m_pDialect(&d)
{
    Init(lpBlock);
}

void QORBusinessHeader::Init(const char* lpBlock)
{
    m_strQORCode.Empty();
    m_chPayPRI = ' ';
    m_strSign.Empty();
    m_strReserved.Empty();
    if (lpBlock == nullptr)
        return;
    CheckBlock(*m_pDialect, lpBlock, "{X:", BLOCK_LEN, "非业务头块", "业务头块没有结束符");
    m_strQORCode = Field(lpBlock + 3, 3);
    m_chPayPRI = lpBlock[6];
    m_strSign = RightTrimmedField(lpBlock + 7, 40);
    m_strReserved = RightTrimmedField(lpBlock + 47, 16);
}

void QORBusinessHeader::ToString(char* buffer) const
{
    memcpy(buffer, "{X:", 3);
    PutField(buffer + 3, m_strQORCode, 3);
    buffer[6] = CharField(m_chPayPRI);
    PutField(buffer + 7, m_strSign, 40);
    PutField(buffer + 47, m_strReserved, 16);
    buffer[63] = '}';
    buffer[BLOCK_LEN] = '\0';
}

CString QORBusinessHeader::ToString() const
{
    return BlockText(*this, BLOCK_LEN);
}

// ---- tail ----------------------------------------------------------------

QORMsgTail::QORMsgTail(const char* lpBlock, const QORDialect& d) : m_pDialect(&d)
{
    Init(lpBlock);
}

void QORMsgTail::Init(const char* lpBlock)
{
    m_strCheckSum.Empty();
    m_bUsed = 0;
    if (lpBlock == nullptr)
        return;
    CheckBlock(*m_pDialect, lpBlock, "{C:", BLOCK_LEN, "非报尾块", "报尾块没有结束符");
    m_strCheckSum = Field(lpBlock + 3, 32);
    m_bUsed = 1;
}

void QORMsgTail::ToString(char* buffer) const
{
    memcpy(buffer, "{C:", 3);
    PutField(buffer + 3, m_strCheckSum, 32);
    buffer[35] = '}';
    buffer[BLOCK_LEN] = '\0';
}

CString QORMsgTail::ToString() const
{
    return BlockText(*this, BLOCK_LEN);
}
