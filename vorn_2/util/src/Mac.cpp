#include "vorn2/Mac.h"

#include "GbkText.h"
#include "HexText.h"

#include <cstring>

namespace vorn2 {

CMac::CMac(char* szCheckStr, char* szPayMac)
    : m_szReturn_Code(0), m_szResult(0), m_mainindex(0), m_backupindex(0)
{
    memset(m_szCheckStr, 0, sizeof m_szCheckStr);
    memset(m_szPayMac, 0, sizeof m_szPayMac);
    if (szCheckStr != nullptr && *szCheckStr != '\0') {
        int nLen = static_cast<int>(strlen(szCheckStr));
        nLen = GbkCutLength(szCheckStr, nLen, static_cast<int>(sizeof m_szCheckStr) - 1);
        memcpy(m_szCheckStr, szCheckStr, static_cast<size_t>(nLen));
    }
    if (szPayMac != nullptr && *szPayMac != '\0') {
        // 18 hex digits fill the 9 bytes; more would be written past them.
        unsigned char szHex[19];
        memset(szHex, 0, sizeof szHex);
        strncpy(reinterpret_cast<char*>(szHex), szPayMac, 18);
        hextostr(szHex, reinterpret_cast<unsigned char*>(m_szPayMac));
    }
}

int CMac::SetMainindex(int iMainindex)
{
    m_mainindex = iMainindex;
    return 0;
}

int CMac::SetBackupindex(int iBackupindex)
{
    m_backupindex = iBackupindex;
    return 0;
}

int CheckMacCardLogin()
{
    return 0;
}

} // namespace vorn2
