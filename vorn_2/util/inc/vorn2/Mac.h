// The security-module interface of the second tree. In this system it is a
// stub: it keeps what it is given and every operation succeeds doing
// nothing, so a MAC check always passes and an added MAC is the caller's
// buffer as it was. The digest behind the message MACs is the first tree's
// MD5 (md5.h, RFC 1321) with MD5UpdateFile.
#pragma once

#include "md5.h"

namespace vorn2 {

class CMac {
public:
    // Clears both fields and sets the key indexes to 0; copies the check
    // text (at most 1,023 bytes, never cut through a double-byte character,
    // always terminated) and converts a hexadecimal MAC of at most 18 digits
    // into bytes (a longer one is cut to 18 digits).
    CMac(char* szCheckStr, char* szPayMac);

    int SetMainindex(int iMainindex);
    int SetBackupindex(int iBackupindex);
    int Mac_Login() { return 0; }
    int Mac_Logout() { return 0; }
    int AddMac(char* szPayMac, char* szReturn_Code) { return 0; }
    int CheckMac(char* szReturn_Code) { return 0; }

    char m_szCheckStr[1024];
    char m_szReturn_Code;
    char m_szResult;
    char m_szPayMac[9];
    int m_mainindex;
    int m_backupindex;
};

int CheckMacCardLogin();

} // namespace vorn2
