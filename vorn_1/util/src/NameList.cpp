#include "NameList.h"

NameList::NameList(const char* separator) : m_strSeparator(separator)
{
}

void NameList::Put(const char* name)
{
    m_strList += name;
    m_strList += m_strSeparator;
    m_strListOld = m_strList;
}

CString NameList::Get()
{
    int nPos = m_strSeparator.IsEmpty() ? -1 : m_strList.Find(m_strSeparator);
    if (nPos < 0)
        return CString();
    CString strItem = m_strList.Left(nPos);
    m_strList = m_strList.Mid(nPos + m_strSeparator.GetLength());
    return strItem;
}

int NameList::GetItemCount() const
{
    int nSepLen = m_strSeparator.GetLength();
    if (nSepLen == 0)
        return 0;
    int nCount = 0;
    for (int nPos = m_strList.Find(m_strSeparator); nPos >= 0;
         nPos = m_strList.Find(m_strSeparator, nPos + nSepLen))
        ++nCount;
    return nCount;
}
