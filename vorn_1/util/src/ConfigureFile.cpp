#include "ConfigureFile.h"

#include "SafeBuffer.h"

#include <cstring>

ConfigureFile::ConfigureFile() : m_pFile(nullptr)
{
}

ConfigureFile::ConfigureFile(const char* pFileName) : m_pFile(nullptr)
{
    Open(pFileName);
}

ConfigureFile::~ConfigureFile()
{
    if (m_pFile != nullptr)
        fclose(m_pFile);
}

int ConfigureFile::Open(const char* pFileName)
{
    if (pFileName == nullptr)
        return 0;
    FILE* pFile = fopen(pFileName, "r");
    if (pFile == nullptr)
        return 0;
    // A stream already open is replaced (closed, so it does not leak).
    if (m_pFile != nullptr)
        fclose(m_pFile);
    m_pFile = pFile;
    m_strFileName = pFileName;
    return -1;
}

CString ConfigureFile::GetConfigure(const char* pItemName, const char* pDefValue)
{
    CString strValue(pDefValue);
    if (m_pFile == nullptr || pItemName == nullptr)
        return strValue;

    rewind(m_pFile);
    SafeBuffer line(4096);
    while (fgets(line, 4095, m_pFile) != nullptr) {
        if (strstr(line, pItemName) == nullptr)
            continue;
        const char* pEq = strchr(line, '=');
        if (pEq == nullptr)
            continue;
        CString strKey(line.GetBuffer(), static_cast<int>(pEq - line.GetBuffer()));
        strKey.Trim();
        if (strKey != pItemName)
            continue;
        strValue = pEq + 1;
        strValue.Trim();
        break;
    }
    return strValue;
}
