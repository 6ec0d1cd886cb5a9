#include "QORBusinessData.h"

#include "DListOps.h"
#include "QORTagBlock.h"
#include "QORText.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace {

// Tags whose values are bank codes, stored in at least 14 characters.
bool IsBankCodeTag(const QORDialect& d, const char* name)
{
    for (const char* const* pp = d.ppBankTags; *pp != nullptr; ++pp)
        if (strcasecmp(name, *pp) == 0)
            return true;
    return false;
}

bool LimitApplies(const QORDialect& d, int nLimit)
{
    return d.bPositiveLimitsOnly ? nLimit > 0 : nLimit != 0;
}

} // namespace

QORBusinessData::QORBusinessData(const char* lpBlock) : QORBusinessData(FirstTreeDialect(), lpBlock)
{
}

QORBusinessData::QORBusinessData(const QORDialect& d, const char* lpBlock)
    : m_Tags(1), m_pDialect(&d)
{
    if (lpBlock == nullptr)
        return;
    if (strncmp(lpBlock, "{2:", 3) != 0)
        RaiseCodec(d, -1, nullptr, "非正文块");
    const char* pEnd = TagBlockEnd(lpBlock);
    if (pEnd == nullptr)
        RaiseCodec(d, -1, nullptr, "正文块没有结束符");

    // The block is read by the rule the password mask reads it by
    // (QORTagBlock.h). Tags already read are released by the list when the
    // constructor throws (m_Tags is a fully built member).
    QORTagReader reader(lpBlock, pEnd);
    QORTagSpan span;
    while (reader.Next(span)) {
        TagAndValue* pTag = new TagAndValue;
        pTag->tagName = CString(span.pName, static_cast<int>(span.nNameLen));
        pTag->tagValue = Decode(CString(span.pValue, static_cast<int>(span.nValueLen)));
        Append(pTag);
    }
    if (reader.Broken())
        RaiseCodec(d, -1, nullptr, "正文格式错误");
}

QORBusinessData::~QORBusinessData() = default;

void QORBusinessData::Append(TagAndValue* pTag)
{
    ListAppend(m_Tags, pTag);
}

TagAndValue* QORBusinessData::Find(const char* lpName) const
{
    if (lpName == nullptr || !m_Tags.start())
        return nullptr;
    do {
        TagAndValue* pTag = m_Tags.get();
        if (strcmp(pTag->tagName, lpName) == 0)
            return pTag;
    } while (m_Tags.fwd());
    return nullptr;
}

int QORBusinessData::GetLength() const
{
    int nLen = 4;
    if (m_Tags.start()) {
        do {
            TagAndValue* pTag = m_Tags.get();
            nLen += pTag->tagName.GetLength() + 2 + GetEncodedLen(pTag->tagValue);
        } while (m_Tags.fwd());
    }
    return nLen;
}

void QORBusinessData::ToString(char* buffer) const
{
    char* p = buffer;
    memcpy(p, "{2:", 3);
    p += 3;
    if (m_Tags.start()) {
        do {
            TagAndValue* pTag = m_Tags.get();
            *p++ = ':';
            memcpy(p, (const char*)pTag->tagName, pTag->tagName.GetLength());
            p += pTag->tagName.GetLength();
            *p++ = ':';
            CString strEncoded = Encode(pTag->tagValue);
            memcpy(p, (const char*)strEncoded, strEncoded.GetLength());
            p += strEncoded.GetLength();
        } while (m_Tags.fwd());
    }
    *p++ = '}';
    *p = '\0';
}

CString QORBusinessData::ToString() const
{
    int nLen = GetLength();
    CString s;
    ToString(s.GetBufferSetLength(nLen));
    s.ReleaseBuffer(nLen);
    return s;
}

int QORBusinessData::GetTag(const char* lpName, CString& value, int bOptional, int tagType,
                            int nMinLen, int nMaxLen)
{
    TagAndValue* pTag = Find(lpName);
    if (pTag == nullptr || pTag->tagValue.IsEmpty()) {
        if (bOptional)
            return 0;
        RaiseCodec(*m_pDialect, -1, lpName, "缺少TAG");
    }
    const CString& v = pTag->tagValue;
    char szText[64];
    if (LimitApplies(*m_pDialect, nMinLen) && v.GetLength() < nMinLen) {
        snprintf(szText, sizeof(szText), "长度小于%d", nMinLen);
        RaiseCodec(*m_pDialect, -1, lpName, szText);
    }
    if (LimitApplies(*m_pDialect, nMaxLen) && v.GetLength() > nMaxLen) {
        snprintf(szText, sizeof(szText), "长度大于%d", nMaxLen);
        RaiseCodec(*m_pDialect, -1, lpName, szText);
    }
    int bKindOk = 1;
    switch (tagType) {
    case 1: bKindOk = m_pDialect->IsDate(v); break;
    case 2: bKindOk = m_pDialect->IsChinese == nullptr || m_pDialect->IsChinese(v); break;
    case 3: bKindOk = m_pDialect->IsNumber(v); break;
    case 4: bKindOk = m_pDialect->IsBankNo == nullptr || m_pDialect->IsBankNo(v); break;
    default: break;
    }
    if (!bKindOk)
        RaiseCodec(*m_pDialect, -2, lpName, "格式错误");
    value = v;
    return m_pDialect->nTrue;
}

int QORBusinessData::GetTag(const char* lpName, char* value, int bOptional, int tagType,
                            int nMinLen, int nMaxLen)
{
    CString v;
    if (!GetTag(lpName, v, bOptional, tagType, nMinLen, nMaxLen))
        return 0;
    memcpy(value, (const char*)v, static_cast<size_t>(v.GetLength()) + 1);
    return 1;
}

int QORBusinessData::GetTag(const char* lpName, int& value, int bOptional, int nMinLen, int nMaxLen)
{
    CString v;
    if (!GetTag(lpName, v, bOptional, 3, nMinLen, nMaxLen))
        return 0;
    // strtol instead of atoi: a long digit string saturates rather than
    // overflowing.
    long n = strtol(v, nullptr, 10);
    if (n > INT_MAX)
        n = INT_MAX;
    if (n < INT_MIN)
        n = INT_MIN;
    value = static_cast<int>(n);
    return 1;
}

int QORBusinessData::GetTag(const char* lpName, char& value, int bOptional, int nMinLen, int nMaxLen)
{
    CString v;
    if (!GetTag(lpName, v, bOptional, 0, nMinLen, nMaxLen))
        return 0;
    value = static_cast<const char*>(v)[0];
    return 1;
}

int QORBusinessData::GetTag(const char* lpName, AMOUNT& value, int bOptional, int nMinLen,
                            int nMaxLen)
{
    CString v;
    if (!GetTag(lpName, v, bOptional, 3, nMinLen, nMaxLen))
        return 0;
    // Hundredths: pad to three digits, then the point before the last two.
    while (v.GetLength() < 3)
        v = "0" + v;
    CString strNumber = v.Left(v.GetLength() - 2) + "." + v.Right(2);
    value = strtod(strNumber, nullptr);
    return m_pDialect->nTrue;
}

int QORBusinessData::GetTag(int index, CString& name, CString& value)
{
    TagAndValue* pTag = ListAt(m_Tags, index);
    if (pTag == nullptr)
        return 0;
    name = pTag->tagName;
    value = pTag->tagValue;
    return 1;
}

int QORBusinessData::AddTag(const char* name, const char* value)
{
    if (name == nullptr || Find(name) != nullptr)
        return 0;
    if (value == nullptr)
        value = "";
    TagAndValue* pTag = new TagAndValue;
    pTag->tagName = name;
    if (IsBankCodeTag(*m_pDialect, name) && strlen(value) < 14)
        pTag->tagValue.Format("%-14s", value);
    else
        pTag->tagValue = value;
    Append(pTag);
    return m_pDialect->nTrue;
}

int QORBusinessData::AddTag(const char* name, int value)
{
    char sz[32];
    snprintf(sz, sizeof(sz), "%d", value);
    return AddTag(name, sz);
}

int QORBusinessData::AddTag(const char* name, char value)
{
    char sz[2] = {value, '\0'};
    return AddTag(name, sz);
}

int QORBusinessData::AddTag(const char* name, AMOUNT value)
{
    CString s;
    s.Format("%.0f", value * 100);
    return AddTag(name, s);
}

int QORBusinessData::SetTag(const char* name, const char* value)
{
    TagAndValue* pTag = Find(name);
    if (pTag == nullptr)
        return 0;
    pTag->tagValue = value;
    return 1;
}

int QORBusinessData::DeleteTag(const char* name)
{
    if (Find(name) == nullptr)
        return 0;
    delete m_Tags.linkout();
    return 1;
}

int QORBusinessData::GetTagCount() const
{
    return static_cast<int>(m_Tags.size());
}
