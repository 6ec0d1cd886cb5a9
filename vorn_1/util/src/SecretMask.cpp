#include "SecretMask.h"

namespace {

SecretMasker g_pfnMasker = nullptr;

} // namespace

void SetSecretMasker(SecretMasker pfnMasker)
{
    g_pfnMasker = pfnMasker;
}

CString MaskSecrets(const CString& strText)
{
    CString strMasked(strText);
    if (g_pfnMasker != nullptr)
        g_pfnMasker(strMasked);
    return strMasked;
}
