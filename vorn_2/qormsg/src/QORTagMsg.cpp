#include "vorn2/QORTagMsg.h"

#include "GbkText.h"
#include "LocalTime.h"
#include "vorn2/QORBodyFile.h"
#include "vorn2/SysRefDataSvr.h"

#include <cstdlib>
#include <fcntl.h>

namespace vorn2 {

int CountValue(const CString& strCount)
{
    return atoi(strCount);
}

CString FitField(const CString& strValue, int nWidth)
{
    if (strValue.GetLength() <= nWidth)
        return strValue;
    return strValue.Left(GbkCutLength(strValue, strValue.GetLength(), nWidth));
}

CString BankField(const CString& strBank)
{
    CString s;
    s.Format("%-14s", (const char*)strBank);
    return s;
}

void QORBodyFile::Fail(const char* szText)
{
    m_strTemp = szText;
    throw CQORSException("2999", m_strTemp);
}

void QORBodyFile::OpenBodyFile(const CString& strName, const char* szDefaultDir)
{
    char szDate[9];
    GetCurrentDate(szDate);
    CString strFile = strName;
    strFile.Trim();
    CString strDir;
    {
        SysRefDataSvr srd(false, 0);
        srd.GetBigMsgPath(strDir);
    }
    if (strDir.IsEmpty()) {
        const char* pEnv = szDefaultDir == nullptr ? getenv("DSFBIGMSGPATH") : szDefaultDir;
        // Without the variable too, the fixed directory of the other types.
        strDir = pEnv != nullptr && *pEnv != '\0' ? pEnv : "/qorsdev/vorn_2/msgBody";
    }
    m_strMsgBodyFilePath.Format("%s/%s/%s", (const char*)strDir, szDate, (const char*)strFile);
    delete m_fpMsg;
    m_fpMsg = new CFile;
    if (!m_fpMsg->OpenPrivate(m_strMsgBodyFilePath, O_RDWR | O_CREAT | O_TRUNC | O_APPEND))
        Fail("打开报文体文件失败");
}

void QORBodyFile::WriteOrFail(const CString& strData, const char* szText)
{
    if (m_fpMsg == nullptr)
        Fail(szText);
    if (!m_fpMsg->Write((const char*)strData, strData.GetLength())) {
        m_fpMsg->Close();
        Fail(szText);
    }
}

void QORBodyFile::WriteHead(std::initializer_list<std::pair<const char*, CString>> tags,
                            const char* szDetailTag)
{
    CString strHead("{2:");
    for (const auto& tag : tags)
        strHead += CString(":") + tag.first + ":" + Encode(tag.second);
    if (szDetailTag != nullptr)
        strHead += CString(":") + szDetailTag + ":";
    WriteOrFail(strHead, m_szWriteFail);
}

void QORBodyFile::WriteRecord(const char* pRecord, int nLen)
{
    WriteOrFail(Encode(CString(pRecord, nLen)), m_szWriteFail);
}

void QORBodyFile::WriteTail()
{
    WriteOrFail(CString("}"), m_szTailFail);
    m_fpMsg->Close();
}

} // namespace vorn2
