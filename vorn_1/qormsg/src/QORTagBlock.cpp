#include "QORTagBlock.h"

#include <cstring>

namespace {

const char* Find(const char* p, const char* pEnd, char c)
{
    return p < pEnd ? static_cast<const char*>(memchr(p, c, static_cast<size_t>(pEnd - p))) : nullptr;
}

} // namespace

const char* TagBlockEnd(const char* pBlock, const char* pTextEnd)
{
    return Find(pBlock + 3, pTextEnd, '}');
}

const char* TagBlockEnd(const char* pBlock)
{
    return strchr(pBlock + 3, '}');
}

QORTagReader::QORTagReader(const char* pBlock, const char* pBlockEnd)
    : m_pOpen(Find(pBlock + 3, pBlockEnd, ':')), m_pEnd(pBlockEnd)
{
}

bool QORTagReader::Next(QORTagSpan& tag)
{
    if (m_pOpen == nullptr || m_pOpen >= m_pEnd)
        return false;
    const char* pName = m_pOpen + 1;
    const char* pNameEnd = Find(pName, m_pEnd, ':');
    if (pNameEnd == nullptr) {
        m_bBroken = true;
        m_pOpen = nullptr;
        return false;
    }
    const char* pValue = pNameEnd + 1;
    const char* pValueEnd = Find(pValue, m_pEnd, ':');
    if (pValueEnd == nullptr)
        pValueEnd = m_pEnd;
    tag = {pName, static_cast<size_t>(pNameEnd - pName), pValue, static_cast<size_t>(pValueEnd - pValue)};
    m_pOpen = pValueEnd;
    return true;
}
